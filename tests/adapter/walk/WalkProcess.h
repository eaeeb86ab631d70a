#pragma once
// A piece of the walk run in a process of its own (fork): what it says comes back through a
// pipe, and how it ended (its exit status, or death by a strike).
#include <functional>
#include <string>

namespace fr::walk {

struct TProcessEnd {
    bool Dead = false;   // ended by a strike (_exit(kStruckDead))
    int Status = 0;      // the exit status otherwise; 0 when the body returned
    std::string Said;    // what the body returned, or why it failed
};

// A child started and not yet waited for.
struct TChild {
    int Pid = -1;
    int Pipe = -1;
    std::string Error;  // why it could not be started
};

// Starts body in a forked child. The child ends with _exit: nothing of the parent's (the test
// framework's) runs at its end.
TChild StartChild(const std::function<std::string()>& body);
// Reads what the child says until it ends, and how it ended.
TProcessEnd WaitChild(TChild& child);
// Both: runs body in a forked child and waits for it.
TProcessEnd RunInChild(const std::function<std::string()>& body);

}  // namespace fr::walk
