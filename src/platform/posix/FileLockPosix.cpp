#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "automation/Text.h"
#include "platform/Platform.h"
#include "platform/posix/FileCalls.h"

namespace fr::platform {

FileLock::~FileLock() {
    // Closing the descriptor lets the lock go.
    if (FHandle != -1) calls::unlock(static_cast<int>(FHandle));
}

namespace {
// Whether the name still stands for the open file: anyone who may write in the folder can rename
// another file over it, or remove it and make a new one, while it is held or waited for.
bool stillNamed(int fd, const char* name) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && calls::lookAtName(name, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}
}  // namespace

FileLock::Result FileLock::Acquire(const std::u16string& fileName, int waitMs, std::u16string& error) {
    if (FHandle != -1) return Result::Locked;
    const std::string name = utf16ToUtf8(fileName);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Never written, so a link planted under the name could do no harm; it is refused all the same.
        const int fd = calls::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) {
            error = utf8ToUtf16(std::strerror(errno));
            return Result::Failed;
        }
        for (;;) {
            if (calls::flock(fd, LOCK_EX | LOCK_NB, name.c_str()) == 0) break;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = utf8ToUtf16(std::strerror(errno));
                ::close(fd);
                return Result::Failed;
            }
            if (std::chrono::steady_clock::now() >= until) {
                ::close(fd);
                return Result::Busy;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (stillNamed(fd, name.c_str())) {
            FHandle = fd;
            return Result::Locked;
        }
        // A file nobody else will ever look for: held, it would exclude no one. The one the name
        // stands for now is taken instead.
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until) return Result::Busy;
    }
}

}  // namespace fr::platform
