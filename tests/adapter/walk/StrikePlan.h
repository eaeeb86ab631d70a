#pragma once
// The steps of one money operation as the walk sees them, and the one step it strikes: every
// call of the journal's file layer (under the journals' folder) and every call to the universal
// driver, numbered from 1 in the order they are made. One plan per process; the walk sets it in
// the child it forks for each strike.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PowerCut.h"
#include "platform/posix/FileCalls.h"

namespace fr::walk {

enum class TStrikeKind {
    Death,    // _exit at the step: no destructors, no flush (a file call is not made; a register
              // call is made first, so the register has acted)
    Eio,      // the file call fails with EIO, ENOSPC, EACCES, or EBUSY, which is how a sharing
    Enospc,   // violation (another program holds the file) reaches this layer; later calls work
    Eacces,
    Sharing,
    Lost,     // the register acts, its answer is lost
    Down,     // the register acts, then the link is down for the rest of the process
    After,    // the register acts, then answers a fault that is not a link error (3001)
    Power,    // the power goes at a flush or a rename: what was not flushed is lost (PowerCut.h),
              // then the process is gone as at Death
    PowerUnflushedFolders,  // the same on a platform whose folders are never flushed (Wine)
};
bool IsPowerCut(TStrikeKind kind);
const char* StrikeKindName(TStrikeKind kind);
bool StrikesFileCalls(TStrikeKind kind);
bool StrikesRegisterCalls(TStrikeKind kind);
// The exit status of a process struck dead.
constexpr int kStruckDead = 86;

struct TStep {
    bool File = false;
    std::string What;  // "write money-journal.log", "endFiscalReceipt"
    // A read of the register's error state: it changes nothing, so dying there is dying after the
    // call before it, and the register reports no fault of its own there.
    bool ErrorState() const;
};
// Whether the walk strikes the step so.
bool Strikes(const TStep& step, TStrikeKind kind);

class TStrikePlan {
public:
    static TStrikePlan& Get();

    // Only files under this folder are the journal's.
    void SetJournalRoot(std::string folder) { FRoot = std::move(folder); }
    // From now on every step is counted and recorded; nothing is struck.
    void Count();
    // From now on steps are counted and step `step` is struck so.
    void Strike(size_t step, TStrikeKind kind);
    // Steps are no longer counted.
    void Stop() { FCounting = false; }
    const std::vector<TStep>& Steps() const { return FSteps; }
    // What was seen wrong at a step whatever the strike, one line each: a journal replaced while
    // this process did not hold the register's lock.
    const std::vector<std::string>& Violations() const { return FViolations; }
    // Bytes the flushes counted put on the disk: what each file grew by since its last flush (a
    // file made anew, its whole length).
    uint64_t FlushedBytes() const { return FFlushedBytes; }

    // What the seams ask. A file call: the errno to fail with, or 0 (it may not return: death).
    int OnFileCall(platform::calls::TFileCall call, const std::string& path);
    // A register call about to be made: whether it is struck, and how (Death is for the caller,
    // after the call has acted). Error-state reads are never struck with After.
    bool OnRegisterCall(const std::u16string& method, TStrikeKind& kind);

private:
    bool Next(bool file, std::string what);
    void CheckLockHeld(const std::string& path);
    std::string FRoot;
    bool FCounting = false;
    size_t FStep = 0, FStruck = 0;
    TStrikeKind FKind = TStrikeKind::Death;
    std::string FLast;  // the step made last
    std::vector<TStep> FSteps;
    std::vector<std::string> FViolations;
    TPowerCut FPower;
    uint64_t FFlushedBytes = 0;
    std::map<std::pair<dev_t, ino_t>, uint64_t> FFlushedSize;
};

}  // namespace fr::walk
