#include <windows.h>

#include <memory>
#include <system_error>

#include "platform/Platform.h"

namespace fr::platform {

uint32_t currentProcessId() { return GetCurrentProcessId(); }

ProcessSeen lookAtProcess(uint32_t processId) {
    ProcessSeen seen;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!h) {
        // One we may not look at runs all the same.
        seen.Running = GetLastError() == ERROR_ACCESS_DENIED;
        return seen;
    }
    DWORD code = 0;
    seen.Running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    wchar_t name[MAX_PATH * 4];
    DWORD size = sizeof name / sizeof name[0];
    if (seen.Running && QueryFullProcessImageNameW(h, 0, name, &size))
        seen.Image.assign(reinterpret_cast<const char16_t*>(name), size);
    CloseHandle(h);
    return seen;
}

namespace {
struct TDetachedWork {
    std::function<void()> Work;
    HMODULE Module = nullptr;  // a reference to this module, held while the thread runs
};

DWORD WINAPI runWork(LPVOID param) {
    HMODULE module;
    {
        std::unique_ptr<TDetachedWork> work(static_cast<TDetachedWork*>(param));
        module = work->Module;
        try {
            work->Work();
        } catch (...) {
        }
    }
    // The module's code may go as soon as the reference does: released by the call that ends
    // the thread, never before it.
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}
}  // namespace

void runDetached(std::function<void()> work) {
    auto detached = std::make_unique<TDetachedWork>();
    detached->Work = std::move(work);
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&runWork),
                            &detached->Module))
        detached->Module = nullptr;
    const HMODULE module = detached->Module;
    HANDLE thread = CreateThread(nullptr, 0, runWork, detached.get(), 0, nullptr);
    if (!thread) {
        const DWORD e = GetLastError();
        if (module) FreeLibrary(module);
        throw std::system_error(static_cast<int>(e), std::system_category(), "CreateThread");
    }
    static_cast<void>(detached.release());  // the thread's now
    CloseHandle(thread);
}

}  // namespace fr::platform
