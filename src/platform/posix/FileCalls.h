#pragma once
// The system calls the data files, the own-file checks and the file lock make, one wrapper each,
// so that a test can make any one of them fail or stop the process there (tests/adapter/walk).
// Each asks FileCallError first; the product's answers 0 always, and only a test program links
// another in its place: nothing in the product turns it on.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace fr::platform::calls {

enum class TFileCall { Look, Open, Read, Write, Flush, Rename, Lock, Unlock };

// The error (an errno value) the call on that path (or, for Unlock, on that descriptor, the path
// being null) is to fail with instead of being made, or 0.
int FileCallError(TFileCall call, const char* path, int fd);

namespace detail {
inline bool failed(TFileCall call, const char* path, int fd = -1) {
    const int e = FileCallError(call, path, fd);
    if (e) errno = e;
    return e != 0;
}
}  // namespace detail

inline int look(const char* path, struct stat* st) { return detail::failed(TFileCall::Look, path) ? -1 : ::stat(path, st); }
inline int lookAtName(const char* path, struct stat* st) {
    return detail::failed(TFileCall::Look, path) ? -1 : ::lstat(path, st);
}
inline int open(const char* path, int flags, mode_t mode = 0) {
    return detail::failed(TFileCall::Open, path) ? -1 : ::open(path, flags, mode);
}
inline ssize_t read(int fd, void* buf, size_t n, const char* path) {
    return detail::failed(TFileCall::Read, path) ? -1 : ::read(fd, buf, n);
}
inline ssize_t write(int fd, const void* buf, size_t n, const char* path) {
    return detail::failed(TFileCall::Write, path) ? -1 : ::write(fd, buf, n);
}
inline int fsync(int fd, const char* path) { return detail::failed(TFileCall::Flush, path) ? -1 : ::fsync(fd); }
inline int fdatasync(int fd, const char* path) { return detail::failed(TFileCall::Flush, path) ? -1 : ::fdatasync(fd); }
inline int rename(const char* from, const char* to) {
    return detail::failed(TFileCall::Rename, from) ? -1 : ::rename(from, to);
}
inline int flock(int fd, int op, const char* path) {
    return detail::failed(TFileCall::Lock, path) ? -1 : ::flock(fd, op);
}
// Closing a locked file lets the lock go; the descriptor is closed even when the call is made to
// fail, as close does on Linux.
inline int unlock(int fd) {
    const bool fail = detail::failed(TFileCall::Unlock, nullptr, fd);
    const int saved = errno;
    const int r = ::close(fd);
    if (fail) errno = saved;
    return fail ? -1 : r;
}

}  // namespace fr::platform::calls
