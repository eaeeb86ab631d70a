/*
 * Process helpers on POSIX: the own process id, whether a process runs and which program it runs
 * (read from /proc/<pid>/exe), and work run on a detached thread.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "automation/Text.h"
#include "platform/Platform.h"

namespace fr::platform {

uint32_t currentProcessId() { return static_cast<uint32_t>(::getpid()); }

ProcessSeen lookAtProcess(uint32_t processId) {
    ProcessSeen seen;
    const pid_t pid = static_cast<pid_t>(processId);
    if (pid <= 0) return seen;
    // Another user's process answers EPERM: it runs all the same.
    if (::kill(pid, 0) != 0 && errno != EPERM) return seen;
    seen.Running = true;
    char buf[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    // readlink adds no closing zero and truncates silently, so a result that fills all 4096 bytes
    // may be cut short and is dropped.
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) seen.Image = utf8ToUtf16(std::string(buf, static_cast<size_t>(n)));
    return seen;
}

void runDetached(std::function<void()> work) { std::thread(std::move(work)).detach(); }

}  // namespace fr::platform
