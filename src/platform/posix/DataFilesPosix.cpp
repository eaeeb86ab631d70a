/*
 * POSIX forms of the durable data-file calls: the environment lookup, the local data folder, an
 * atomic whole-file replace, a flushed append, a read that tells a missing file from an unreadable
 * one, rename and an existence test. Most system calls go through the calls:: wrappers, so a test
 * can make any one of them fail. Failures raise EInOutError, built from a Russian message, the
 * file name and the text for the errno that is current at the throw.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "automation/Errors.h"
#include "automation/Text.h"
#include "platform/Platform.h"
#include "platform/posix/FileCalls.h"

namespace fr::platform {

namespace {
// The text comes from errno at the moment of the throw, so callers that close or unlink before
// raising save errno first and put it back.
[[noreturn]] void raiseIo(const std::u16string& what, const std::string& fileName) {
    throw EInOutError(what + u" \"" + utf8ToUtf16(fileName) + u"\": " + utf8ToUtf16(std::strerror(errno)));
}

// Writes everything, resuming after partial writes and signals.
bool writeAll(int fd, std::string_view bytes, const char* path) {
    // For example, 100 bytes where write returns 60: the first 60 are dropped and the loop sends
    // the other 40. EINTR retries the same bytes, and any other error stops the loop at once.
    while (!bytes.empty()) {
        ssize_t n = calls::write(fd, bytes.data(), bytes.size(), path);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the folder can always be opened
// for the fsync below.
std::string folderOf(const std::string& fileName) {
    auto slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}
}  // namespace

std::u16string environmentVariable(const std::u16string& name) {
    const char* v = std::getenv(utf16ToUtf8(name).c_str());
    return v ? utf8ToUtf16(v) : std::u16string();
}

std::u16string localUserDataFolder() {
    // An empty XDG_DATA_HOME counts as unset and falls through to HOME.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return utf8ToUtf16(x);
    if (const char* h = std::getenv("HOME"); h && *h) return utf8ToUtf16(h) + u"/.local/share";
    return {};
}

void writeFileAtomically(const std::u16string& fileName, std::string_view bytes) {
    const std::string target = utf16ToUtf8(fileName);
    // The temporary name is always target plus ".tmp", so a file left over from a failed earlier
    // call sits under the same name.
    const std::string temp = target + ".tmp";
    // Made exclusively: a name left by a crash, or a link planted under it, is removed first and
    // never written through.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = calls::open(temp.c_str(), flags, 0644);
    // Only EEXIST leads to a retry: the stale name is unlinked once and the open is tried again.
    // Any other error, or a second failure, raises.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = calls::open(temp.c_str(), flags, 0644);
    if (fd < 0) raiseIo(u"Не удалось создать файл", temp);
    // The data is flushed before the rename, so the name never points to content that is not on
    // disk yet.
    if (!writeAll(fd, bytes, temp.c_str()) || calls::fsync(fd, temp.c_str()) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        // close and unlink may change errno; it is put back so raiseIo reports the write or flush
        // error.
        errno = saved;
        raiseIo(u"Не удалось записать файл", temp);
    }
    ::close(fd);
    // If the rename fails, the temporary file stays behind; the next call clears it through the
    // EEXIST path.
    if (calls::rename(temp.c_str(), target.c_str()) != 0) raiseIo(u"Не удалось заменить файл", target);
    // The rename itself must reach the disk too, or a crash could bring the old name back.
    const std::string folder = folderOf(target);
    int dir = calls::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed is passed over: the file is already in place.
    if (dir >= 0) {
        calls::fsync(dir, folder.c_str());
        ::close(dir);
    }
}

void appendFileDurably(const std::u16string& fileName, std::string_view bytes) {
    const std::string target = utf16ToUtf8(fileName);
    // O_APPEND puts each write at the current end; O_CREAT makes the file on the first append.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) raiseIo(u"Не удалось открыть файл", target);
    if (!writeAll(fd, bytes, target.c_str()) || calls::fsync(fd, target.c_str()) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        raiseIo(u"Не удалось дописать файл", target);
    }
    ::close(fd);
}

}  // namespace fr::platform

namespace fr::platform {

// A missing file gives State Missing with empty Bytes. A failure gives Failed with the errno text
// and no partial bytes.
FileRead readFile(const std::u16string& fileName) {
    FileRead r;
    const std::string name = utf16ToUtf8(fileName);
    auto failed = [&] {
        r.State = FileRead::Failed;
        r.Error = utf8ToUtf16(std::strerror(errno));
        r.Bytes.clear();
        return r;
    };
    // O_NONBLOCK keeps a FIFO under the name from blocking the open while it waits for a writer.
    int fd = calls::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        return failed();
    }
    // Closes the descriptor on every return below, including a failed read.
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    char buf[65536];
    for (;;) {
        ssize_t n = calls::read(fd, buf, sizeof buf, name.c_str());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed();
        if (n == 0) break;
        r.Bytes.append(buf, static_cast<size_t>(n));
    }
    r.State = FileRead::Read;
    return r;
}

bool renameFile(const std::u16string& from, const std::u16string& to) {
    return calls::rename(utf16ToUtf8(from).c_str(), utf16ToUtf8(to).c_str()) == 0;
}

// stat follows links, so a link to a regular file counts as existing. A folder does not.
bool fileExists(const std::u16string& fileName) {
    struct stat st {};
    return calls::look(utf16ToUtf8(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace fr::platform
