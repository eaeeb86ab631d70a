// The walk's own FileCallError, linked in place of the product's (which makes every call): the
// plan decides.
#include <limits.h>
#include <unistd.h>

#include <string>

#include "StrikePlan.h"

namespace fr::platform::calls {

int FileCallError(TFileCall call, const char* path, int fd) {
    if (path) return walk::TStrikePlan::Get().OnFileCall(call, path);
    // A descriptor's file, for the unlock of the lock file.
    char name[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), name, sizeof name - 1);
    return n > 0 ? walk::TStrikePlan::Get().OnFileCall(call, std::string(name, static_cast<size_t>(n))) : 0;
}

}  // namespace fr::platform::calls
