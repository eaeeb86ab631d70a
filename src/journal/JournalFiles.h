#pragma once
// The file operations the journal makes, behind one interface: the system's (posix through
// platform/posix/FileCalls.h, so the walk strikes them as it strikes every data file; Win32 on
// Windows), or a test's that counts or strikes them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fr::journal {

// A file operation that failed; the message names the file and the system's reason.
class EJournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TJournalFile {
public:
    virtual ~TJournalFile() = default;
    virtual std::string ReadAll() = 0;
    // Written at the file's end; on the disk only after Flush.
    virtual void Append(std::string_view bytes) = 0;
    // The file cut to `size` bytes.
    virtual void Truncate(uint64_t size) = 0;
    // The file's bytes (and its length) on the disk: fdatasync, FlushFileBuffers.
    virtual void Flush() = 0;
};

// Read: only read (a reader beside the writer, fr-doctor); Append: read and appended to, by the one
// writer the register's lock lets in.
enum class TAccess { Read, Append };

class TJournalFiles {
public:
    virtual ~TJournalFiles() = default;
    // The file; null when there is none. File names are UTF-16, as the platform's are: a path type
    // would bring the runtime's locale machinery into the driver on Windows.
    virtual std::unique_ptr<TJournalFile> OpenExisting(const std::u16string& fileName, TAccess access) = 0;
    // A new empty file of its own under the name: a stale one (or a link) there is removed first,
    // never written through.
    virtual std::unique_ptr<TJournalFile> Create(const std::u16string& fileName) = 0;
    // `from` renamed over `to`, and the rename on the disk: the folder flushed (posix), the move
    // made write-through (Windows).
    virtual void Replace(const std::u16string& from, const std::u16string& to) = 0;
};

// A file name as UTF-8, for messages.
std::string PathText(const std::u16string& fileName);

// The system's file calls.
TJournalFiles& SystemJournalFiles();

}  // namespace fr::journal
