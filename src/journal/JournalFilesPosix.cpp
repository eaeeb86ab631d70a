/*
 * Implements the journal's file interface on POSIX descriptors. TPosixFiles opens, creates and
 * renames files by their UTF-8 names, and each file it hands out is a TPosixFile that owns one
 * descriptor and closes it on destruction. Reads rewind to the start and loop to end of file, and
 * writes loop until every byte is taken, both retrying on EINTR. Failures throw EJournalError
 * carrying the path and the errno text. SystemJournalFiles returns one shared instance.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "automation/Text.h"
#include "journal/JournalFiles.h"
#include "platform/posix/FileCalls.h"

namespace fr::journal {

namespace calls = platform::calls;

namespace {
// errno is read when raise runs, so it must be called straight after the failing call, before
// anything else can change errno.
[[noreturn]] void raise(const char* what, const std::string& path) {
    throw EJournalError(std::string(what) + " \"" + path + "\": " + std::strerror(errno));
}

class TPosixFile final : public TJournalFile {
public:
    TPosixFile(int fd, std::string path) : FFd(fd), FPath(std::move(path)) {}
    ~TPosixFile() override { ::close(FFd); }
    TPosixFile(const TPosixFile&) = delete;
    TPosixFile& operator=(const TPosixFile&) = delete;

    std::string ReadAll() override {
        std::string bytes;
        // Rewinding first makes ReadAll return the whole file even after appends have moved the
        // offset.
        if (::lseek(FFd, 0, SEEK_SET) < 0) raise("cannot read", FPath);
        char buf[65536];
        for (;;) {
            const ssize_t n = calls::read(FFd, buf, sizeof buf, FPath.c_str());
            // An interrupted read is retried, and a read of 0 bytes is end of file.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) raise("cannot read", FPath);
            if (n == 0) return bytes;
            bytes.append(buf, static_cast<size_t>(n));
        }
    }
    void Append(std::string_view bytes) override {
        while (!bytes.empty()) {
            // A short write is not an error: with 300 bytes asked and 100 written, the loop drops
            // those 100 and writes the remaining 200.
            const ssize_t n = calls::write(FFd, bytes.data(), bytes.size(), FPath.c_str());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) raise("cannot write", FPath);
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }
    void Truncate(uint64_t size) override {
        if (::ftruncate(FFd, static_cast<off_t>(size)) != 0) raise("cannot cut", FPath);
    }
    void Flush() override {
        // fdatasync puts the data and the metadata needed to read it back, such as the size, on
        // the disk.
        if (calls::fdatasync(FFd, FPath.c_str()) != 0) raise("cannot flush", FPath);
    }

private:
    int FFd;
    std::string FPath;
};

class TPosixFiles final : public TJournalFiles {
public:
    std::unique_ptr<TJournalFile> OpenExisting(const std::u16string& fileName, TAccess access) override {
        const std::string name = utf16ToUtf8(fileName);
        // Opening for writing adds O_APPEND so every write lands at the current end, even after
        // Truncate. O_NOFOLLOW refuses a symbolic link as the last path component.
        const int fd = calls::open(name.c_str(), (access == TAccess::Read ? O_RDONLY : O_RDWR | O_APPEND) | O_CLOEXEC | O_NOFOLLOW);
        // A missing file is not an error here: the caller gets null and decides.
        if (fd < 0 && errno == ENOENT) return nullptr;
        if (fd < 0) raise("cannot open", name);
        return std::make_unique<TPosixFile>(fd, name);
    }
    std::unique_ptr<TJournalFile> Create(const std::u16string& fileName) override {
        const std::string name = utf16ToUtf8(fileName);
        const int flags = O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        int fd = calls::open(name.c_str(), flags, 0644);
        // O_EXCL fails on an existing name, so a leftover file there is unlinked and the create is
        // tried once more. If the unlink fails, the EEXIST error is raised.
        if (fd < 0 && errno == EEXIST && ::unlink(name.c_str()) == 0) fd = calls::open(name.c_str(), flags, 0644);
        if (fd < 0) raise("cannot create", name);
        return std::make_unique<TPosixFile>(fd, name);
    }
    void Replace(const std::u16string& fromName, const std::u16string& toName) override {
        const std::string from = utf16ToUtf8(fromName), to = utf16ToUtf8(toName);
        if (calls::rename(from.c_str(), to.c_str()) != 0) raise("cannot rename", from);
        // Without the folder's flush a power cut may bring the old name back.
        const size_t slash = to.rfind('/');
        // Examples: "log" gives ".", "/log" gives "/", and "/a/b/log" gives "/a/b".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
        const int dir = calls::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) raise("cannot open", folder);
        const int r = calls::fsync(dir, folder.c_str());
        // errno is saved around close so the raise reports the fsync's error, not one from close.
        const int saved = errno;
        ::close(dir);
        errno = saved;
        if (r != 0) raise("cannot flush", folder);
    }
};
}  // namespace

TJournalFiles& SystemJournalFiles() {
    // A function-local static is constructed once, on first call, even across threads.
    static TPosixFiles files;
    return files;
}

}  // namespace fr::journal
