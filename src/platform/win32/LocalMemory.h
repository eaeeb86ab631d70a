#pragma once
// What the security API hands back in LocalAlloc'ed memory (access lists, descriptors), freed when
// the holder goes.
#include <windows.h>

namespace fr::platform {

struct LocalMemory {
    HLOCAL p = nullptr;
    LocalMemory() = default;
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() {
        if (p) LocalFree(p);
    }
};

}  // namespace fr::platform
