#pragma once
// One strike of the walk: the scenario's operation run from its start state in a process struck
// at one step, the till coming back in a fresh process, and the register and the journal checked.
#include <filesystem>
#include <string>
#include <vector>

#include "RegisterCensus.h"
#include "StrikePlan.h"
#include "WalkScenarios.h"

namespace fr::walk {

struct TWalkStart {
    std::filesystem::path Folder;  // the start state, copied into the work folders for each run
    TRegisterCensus Census;        // what the register held then
};

// Makes the scenario's start state on a fresh register in the work folders (in a child) and keeps
// a copy in `folder`; the error, when it cannot be made, in `error`.
TWalkStart MakeStart(const TWalkScenario& s, const TWalkFolders& work, const std::filesystem::path& folder,
                     std::string& error);

// Copies the start state into the work folders, replacing what they held.
void RestoreStart(const TWalkStart& start, const TWalkFolders& work);

// The steps of the scenario's operation from its start state (run in a child, nothing struck), and
// what was seen wrong at them (TStrikePlan::Violations).
std::vector<TStep> CountSteps(const TWalkScenario& s, const TWalkStart& start, const TWalkFolders& work,
                              std::vector<std::string>& violations, std::string& error);

// The first step after the operation's last journal write when only file calls follow it (the
// folder flushed, the lock let go), or 0. The driver has recorded the host's answer by then: a host
// that dies there is one that dies after its answer, as far as anything can tell, and its retry
// is a new operation.
size_t AnsweredFrom(const std::vector<TStep>& steps);

// Strikes step `step` (from 1) so and checks everything after the till came back; what went
// wrong, one line each. `answeredFrom` as AnsweredFrom gives it.
std::vector<std::string> StrikeOnce(const TWalkScenario& s, const TWalkStart& start, const TWalkFolders& work,
                                    size_t step, TStrikeKind kind, size_t answeredFrom);

struct TStrikeFaults {
    size_t Step = 0;
    std::vector<std::string> Faults;
};
class TWalkRoot;

// StrikeOnce for each of the steps, shared among a few worker processes, each with work folders
// of its own under the root; the strikes that found something, by step.
std::vector<TStrikeFaults> StrikeAll(const TWalkScenario& s, const TWalkStart& start, const TWalkRoot& root,
                                     const std::vector<size_t>& steps, TStrikeKind kind, size_t answeredFrom);

}  // namespace fr::walk
