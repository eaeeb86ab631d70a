/*
 * A plan shared by the whole process that numbers every file call under the journal root and every
 * register call as a step, and makes the struck step fail in the chosen way. Count starts a
 * counting run that records each step. Strike starts a run in which only step FStruck is acted on,
 * and for a power cut it starts the TPowerCut model. Both OnFileCall and OnRegisterCall pass
 * through Next. OnFileCall also checks that the lock is held and measures the bytes flushed.
 */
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
        case TStrikeKind::Power: return "power cut";
        case TStrikeKind::PowerUnflushedFolders: return "power cut, folders never flushed";
    }
    return "?";
}

bool IsPowerCut(TStrikeKind kind) { return kind == TStrikeKind::Power || kind == TStrikeKind::PowerUnflushedFolders; }

// Lost, Down and After strike only register calls; every other kind, Death included, strikes file
// calls.
bool StrikesFileCalls(TStrikeKind kind) { return kind != TStrikeKind::Lost && kind != TStrikeKind::Down && kind != TStrikeKind::After; }
// Death strikes both kinds of step. Eio, Enospc, Eacces and Sharing strike only file steps.
bool StrikesRegisterCalls(TStrikeKind kind) { return kind == TStrikeKind::Death || !StrikesFileCalls(kind); }

bool TStep::ErrorState() const {
    return !File && (What == "LastError" || What == "LastErrorText" || What == "LastErrorExText");
}

bool Strikes(const TStep& step, TStrikeKind kind) {
    // A cut anywhere else leaves the disk as a cut at the next flush or rename does.
    if (IsPowerCut(kind)) return step.File && (step.What.rfind("flush ", 0) == 0 || step.What.rfind("rename ", 0) == 0);
    if (step.File) return StrikesFileCalls(kind);
    // Queries of the register's error state are struck only by Lost or Down, never by Death or
    // After.
    if (step.ErrorState()) return kind == TStrikeKind::Lost || kind == TStrikeKind::Down;
    return StrikesRegisterCalls(kind);
}

TStrikePlan& TStrikePlan::Get() {
    static TStrikePlan plan;
    return plan;
}

void TStrikePlan::Count() {
    FCounting = true;
    // FFlushedSize is not cleared here, so a file's growth is measured from the last flush seen in
    // any earlier run of this process.
    FStep = 0;
    FStruck = 0;
    FSteps.clear();
    FViolations.clear();
    FFlushedBytes = 0;
}

void TStrikePlan::Strike(size_t step, TStrikeKind kind) {
    Count();
    FStruck = step;
    FKind = kind;
    // Power models folders that flush; PowerUnflushedFolders models folders that never do. FRoot
    // must already be set.
    if (IsPowerCut(kind)) FPower.Start(FRoot, kind == TStrikeKind::Power);
}

bool TStrikePlan::Next(bool file, std::string what) {
    // Before Count or Strike, no step is numbered and nothing is struck.
    if (!FCounting) return false;
    ++FStep;
    FLast = what;
    // Steps are 1-based and are recorded only in a counting run. There FStruck is 0, so no step
    // ever matches.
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
    // A missing lock file counts as not held. The lock counts as held only when this separate open
    // is refused the flock.
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    // Closing the descriptor releases the lock if this check took it.
    if (fd >= 0) ::close(fd);
    if (!held)
        FViolations.push_back("step " + std::to_string(FStep) + " (" + FLast +
                              "): the journal replaced while the register's lock was not held");
}

int TStrikePlan::OnFileCall(TFileCall call, const std::string& path) {
    // Paths outside the root, or every path while the root is empty, are neither numbered nor
    // struck.
    if (FRoot.empty() || path.compare(0, FRoot.size(), FRoot) != 0) return 0;
    const std::string name = path.substr(path.rfind('/') + 1);
    const bool struck = Next(true, std::string(callName(call)) + " " + name);
    // The log is appended to and replaced under the register's lock, to its last write.
    if (FCounting && ((call == TFileCall::Write && name == "money-journal.log") ||
                      (call == TFileCall::Rename && name == "money-journal.log.new")))
        CheckLockHeld(path);
    struct stat st {};
    // A file's size at each flush, counted or not: an appended log flushes only what it grew by.
    if (call == TFileCall::Flush && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        uint64_t& was = FFlushedSize[{st.st_dev, st.st_ino}];
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        // Example: a file flushed at 100 bytes and then at 150 adds 50. If it shrinks to 40, or is
        // a new inode whose stored size starts at 0, its whole size is added.
        if (FCounting) FFlushedBytes += size >= was ? size - was : size;
        was = size;
    }
    if (!struck) {
        // Only successful flushes other than the struck step feed the model, and each is taken
        // before it is made. A struck flush or rename is not taken, so Cut shows the disk as it
        // stood before that call.
        if (FCounting && FStruck && IsPowerCut(FKind) && call == TFileCall::Flush) FPower.Flushing(path);
        return 0;
    }
    switch (FKind) {
        case TStrikeKind::Power:
        // _exit runs no destructors or atexit handlers, so nothing more reaches the disk after the
        // cut.
        case TStrikeKind::PowerUnflushedFolders: FPower.Cut(); _exit(kStruckDead);
        case TStrikeKind::Death: _exit(kStruckDead);
        case TStrikeKind::Eio: return EIO;
        case TStrikeKind::Enospc: return ENOSPC;
        case TStrikeKind::Eacces: return EACCES;
        case TStrikeKind::Sharing: return EBUSY;
        // Lost, Down and After return 0 here, but Strikes never picks them for a file step.
        default: return 0;
    }
}

bool TStrikePlan::OnRegisterCall(const std::u16string& method, TStrikeKind& kind) {
    if (!Next(false, utf16ToUtf8(method))) return false;
    kind = FKind;
    // A matched step still goes unstruck for kinds that strike only file calls.
    return StrikesRegisterCalls(kind);
}

}  // namespace fr::walk
