#include "StrikePlan.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "automation/Text.h"

namespace fr::walk {

using platform::calls::TFileCall;

const char* StrikeKindName(TStrikeKind kind) {
    switch (kind) {
        case TStrikeKind::Death: return "death";
        case TStrikeKind::Eio: return "EIO";
        case TStrikeKind::Enospc: return "ENOSPC";
        case TStrikeKind::Eacces: return "EACCES";
        case TStrikeKind::Sharing: return "sharing violation";
        case TStrikeKind::Lost: return "lost";
        case TStrikeKind::Down: return "down";
        case TStrikeKind::After: return "after";
    }
    return "?";
}

bool StrikesFileCalls(TStrikeKind kind) { return kind != TStrikeKind::Lost && kind != TStrikeKind::Down && kind != TStrikeKind::After; }
bool StrikesRegisterCalls(TStrikeKind kind) { return kind == TStrikeKind::Death || !StrikesFileCalls(kind); }

bool TStep::ErrorState() const {
    return !File && (What == "LastError" || What == "LastErrorText" || What == "LastErrorExText");
}

bool Strikes(const TStep& step, TStrikeKind kind) {
    if (step.File) return StrikesFileCalls(kind);
    if (step.ErrorState()) return kind == TStrikeKind::Lost || kind == TStrikeKind::Down;
    return StrikesRegisterCalls(kind);
}

TStrikePlan& TStrikePlan::Get() {
    static TStrikePlan plan;
    return plan;
}

void TStrikePlan::Count() {
    FCounting = true;
    FStep = 0;
    FStruck = 0;
    FSteps.clear();
    FViolations.clear();
}

void TStrikePlan::Strike(size_t step, TStrikeKind kind) {
    Count();
    FStruck = step;
    FKind = kind;
}

bool TStrikePlan::Next(bool file, std::string what) {
    if (!FCounting) return false;
    ++FStep;
    FLast = what;
    if (FStruck == 0) FSteps.push_back({file, std::move(what)});
    return FStep == FStruck;
}

namespace {
const char* callName(TFileCall call) {
    switch (call) {
        case TFileCall::Look: return "look";
        case TFileCall::Open: return "open";
        case TFileCall::Read: return "read";
        case TFileCall::Write: return "write";
        case TFileCall::Flush: return "flush";
        case TFileCall::Rename: return "rename";
        case TFileCall::Lock: return "lock";
        case TFileCall::Unlock: return "unlock";
    }
    return "?";
}
}  // namespace

void TStrikePlan::CheckLockHeld(const std::string& path) {
    // flock excludes another open of the file in this process too: taken here, it was not held.
    const std::string lock = path.substr(0, path.rfind('/') + 1) + "money-journal.lock";
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    if (!held)
        FViolations.push_back("step " + std::to_string(FStep) + " (" + FLast +
                              "): the journal replaced while the register's lock was not held");
}

int TStrikePlan::OnFileCall(TFileCall call, const std::string& path) {
    if (FRoot.empty() || path.compare(0, FRoot.size(), FRoot) != 0) return 0;
    const std::string name = path.substr(path.rfind('/') + 1);
    const bool struck = Next(true, std::string(callName(call)) + " " + name);
    // Every version of the journal is written under the register's lock, to its last write.
    if (FCounting && call == TFileCall::Rename && name.rfind("money-journal.json", 0) == 0 &&
        name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
        CheckLockHeld(path);
    if (!struck) return 0;
    switch (FKind) {
        case TStrikeKind::Death: _exit(kStruckDead);
        case TStrikeKind::Eio: return EIO;
        case TStrikeKind::Enospc: return ENOSPC;
        case TStrikeKind::Eacces: return EACCES;
        case TStrikeKind::Sharing: return EBUSY;
        default: return 0;
    }
}

bool TStrikePlan::OnRegisterCall(const std::u16string& method, TStrikeKind& kind) {
    if (!Next(false, utf16ToUtf8(method))) return false;
    kind = FKind;
    return StrikesRegisterCalls(kind);
}

}  // namespace fr::walk
