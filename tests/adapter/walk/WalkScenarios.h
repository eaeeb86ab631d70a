#pragma once
// The money operations the walk strikes, each from a start state of its own.
#include <functional>
#include <string>
#include <vector>

#include "WalkTill.h"
#include "automation/Variant.h"

namespace fr::walk {

struct TWalkOp {
    std::u16string Method;
    Variant InData;
    std::string Key;  // its document on the tape ("sale 1.00"); empty when none is looked for
    std::u16string Device = u"kassa-1";
};

struct TWalkScenario {
    std::string Name;
    // Builds the start state on a fresh register, in a process of its own.
    std::function<void(const TWalkFolders&)> Setup;
    TWalkOp Struck;
    // The struck operation is the retry of one the start state made (its answer lost): it must
    // not be on the tape a second time.
    bool MadeInStart = false;
    // What the till does after the struck operation and its retry: each answered true, each
    // document with a key on the tape exactly once.
    std::vector<TWalkOp> Then;
    // Documents of the start state that must stay on the tape exactly once.
    std::vector<std::string> Kept;
    // The retry of a report the struck till already made may be refused by the register (a Z
    // report of a shift already closed).
    bool RetryMayBeRefused = false;
    // A report or a new shift the register made and then answered a fault of its own for (paper
    // out): that answer stands, as no counter shows a Z report. Only the "after" strike makes it.
    bool ReportFaultStands = false;
    // The frames past which the journal's log is compacted (0: at every save), for the whole walk of
    // the scenario.
    size_t CompactFrames = 256;
};

std::vector<TWalkScenario> WalkScenarios();

}  // namespace fr::walk
