/*
 * Starts a program with its standard output on an anonymous pipe and collects that output until
 * the program ends or the wait runs out. The parent polls, draining whatever the pipe holds and
 * then waiting 50 ms on the process, so a child that fills the pipe is never stuck for long.
 * Handles sit in an owning wrapper that closes them on every return path.
 */
#include <windows.h>

#include "platform/win32/Process.h"
#include "platform/win32/SystemMessage.h"

namespace fr::platform {

namespace {
class Handle {
public:
    Handle() = default;
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE* put() {
        reset();
        return &FHandle;
    }
    HANDLE get() const { return FHandle; }
    void reset() {
        if (FHandle) CloseHandle(FHandle);
        FHandle = nullptr;
    }

private:
    HANDLE FHandle = nullptr;
};

// Whatever the pipe holds now, without waiting.
void drain(HANDLE pipe, std::string& out) {
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buf[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buf, available < sizeof buf ? available : sizeof buf, &got, nullptr) || got == 0) return;
        out.append(buf, got);
    }
}
}  // namespace

ProgramRun runProgram(const std::u16string& program, const std::u16string& arguments, unsigned long waitMs) {
    ProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) {
        run.Error = systemMessage(GetLastError());
        return run;
    }
    // Only the write end goes to the child; the read end stays the parent's alone.
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd.get();
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // The program path is quoted as the command line's first word, and the arguments follow as
    // given.
    std::u16string line = u"\"" + program + u"\" " + arguments;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(reinterpret_cast<const wchar_t*>(program.c_str()), reinterpret_cast<wchar_t*>(line.data()),
                        nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        run.Error = systemMessage(GetLastError());
        return run;
    }
    Handle process, thread;
    *process.put() = pi.hProcess;
    *thread.put() = pi.hThread;
    // Only the child holds the write end now: the pipe breaks when it ends.
    writeEnd.reset();
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        drain(readEnd.get(), run.Output);
        // The 50 ms wait per round bounds both how late the deadline is noticed and how long
        // output sits in the pipe.
        if (WaitForSingleObject(process.get(), 50) == WAIT_OBJECT_0) break;
        if (GetTickCount64() >= deadline) {
            // On overrun the program is killed with exit code 1 and given up to 5 s to go; the
            // output read so far stays in Output.
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 5000);
            run.State = ProgramRun::TimedOut;
            return run;
        }
    }
    // The last drain takes what the program wrote between the previous read and its exit.
    drain(readEnd.get(), run.Output);
    GetExitCodeProcess(process.get(), &run.ExitCode);
    run.State = ProgramRun::Ended;
    return run;
}

}  // namespace fr::platform
