/*
 * Runs a piece of the walk in a forked child and collects what it said and how it ended.
 * StartChild forks with a pipe, and WaitChild reads the pipe to its end before reaping the child.
 * They are split so that several children can be started before any is waited for.
 */
#include "WalkProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include "StrikePlan.h"
#include "automation/Errors.h"
#include "automation/Text.h"

namespace fr::walk {

namespace {
void writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}
}  // namespace

TChild StartChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, -1, "no pipe"};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {-1, -1, "fork failed"};
    }
    if (pid == 0) {
        ::close(fds[0]);
        int status = 0;
        std::string said;
        try {
            // Only these two exception types become text; status 3 tells the parent the body
            // raised rather than returned.
            said = body();
        } catch (const EError& e) {
            said = "raised: " + utf16ToUtf8(e.message());
            status = 3;
        } catch (const std::exception& e) {
            said = std::string("raised: ") + e.what();
            status = 3;
        }
        writeAll(fds[1], said);
        _exit(status);
    }
    ::close(fds[1]);
    return {pid, fds[0], {}};
}

TProcessEnd WaitChild(TChild& child) {
    if (child.Pid < 0) return {false, -1, child.Error};
    TProcessEnd end;
    char buf[4096];
    // The pipe is read to its end before waitpid: a child saying more than the pipe holds would
    // otherwise block on write while the parent blocks on the wait.
    for (ssize_t n; (n = ::read(child.Pipe, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        end.Said.append(buf, static_cast<size_t>(n));
    }
    ::close(child.Pipe);
    int status = 0;
    while (::waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.Pid = -1;
    if (WIFEXITED(status)) {
        end.Dead = WEXITSTATUS(status) == kStruckDead;
        end.Status = end.Dead ? 0 : WEXITSTATUS(status);
    } else {
        // A signal ends as 128 plus its number, as a shell reports it: SIGKILL, 9, gives 137.
        end.Status = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        end.Said += " (killed by a signal)";
    }
    return end;
}

TProcessEnd RunInChild(const std::function<std::string()>& body) {
    TChild child = StartChild(body);
    return WaitChild(child);
}

}  // namespace fr::walk
