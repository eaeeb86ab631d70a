#pragma once
// The journal of money operations of one register: one record per fiscal receipt, deposit or
// withdrawal, kept on disk so that an operation whose answer was lost can be settled with the
// register later, from any host process, driver object or device ID set up on that register.
// docs/money-journal.md describes the file.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/Errors.h"
#include "fiscal/uBaseFR.h"
#include "platform/Platform.h"

namespace fr::journal {
class TJournalFiles;
class TJournalLog;
}  // namespace fr::journal

namespace fr {

enum class TMoneyKind { mkReceipt, mkDeposit, mkWithdrawal };

// begun: written before the first call that can move money; committed: the register accepted the
// commit call; unknown: the commit call's answer was lost and the register could not tell yet;
// settled: the outcome is known (or known to be unknowable) and needs nothing more.
enum class TMoneyState { msBegun, msCommitted, msUnknown, msSettled };

// What settling found: the operation was carried out, was not, or the counters cannot tell.
enum class TMoneyOutcome { moNone, moDone, moNotDone, moUndetermined };

// The register's counters around an operation.
struct TRegisterCounters {
    int32_t Shift = -1;    // SmenNum
    int32_t Receipt = -1;  // LastReceiptNum
    int64_t Cash = 0;      // Cash, scaled by 10 000
};

struct TMoneyRecord {
    uint64_t Id = 0;
    TMoneyKind Kind = TMoneyKind::mkReceipt;
    std::string Fingerprint;      // FingerprintText of the host's input
    bool FingerprintByType = false;  // taken by type, as journals of format 1 hold it
    int64_t Sum = 0;  // a deposit's or withdrawal's amount, scaled by 10 000; 0 for a receipt
    TRegisterCounters Baseline;
    TMoneyState State = TMoneyState::msBegun;
    TMoneyOutcome Outcome = TMoneyOutcome::moNone;
    TFiscalResult Answer;  // the numbers the host was (or is to be) given
    // Whether the host was given the outcome. A done operation it never heard of answers its
    // retry within kAnswerKeptSeconds of LostAt.
    bool Answered = true;
    int64_t LostAt = 0;     // when its answer was lost, seconds since 1970 (UTC); 0: never
    // When settling found it done without the host being told, seconds since 1970 (UTC); 0: at
    // the loss. The retry is awaited from then: a register out of reach for a weekend still has
    // its lost sale answered on Monday.
    int64_t KnownAt = 0;
    std::u16string Serial;  // the register's serial number; empty when it gave none
    std::u16string Device;  // the device ID of the host's driver that made it
    std::string Begun;      // local time it was begun, for people reading the file
};

// A journal of an earlier version carried into the register's: its file, and the highest record
// number taken from it, so that a file whose rename failed is never carried twice.
struct TCarriedJournal {
    std::u16string From;
    uint64_t UpTo = 0;
};

// What the journal's file holds.
struct TMoneyJournalFile {
    uint64_t Next = 1;
    std::vector<TMoneyRecord> Records;
    std::vector<TCarriedJournal> Carried;
};

// A journal this version does not understand: of a newer format, or with a state, kind or value
// it does not know. It may hold a newer driver's records, so it is never set aside or rewritten.
class EMoneyJournalUnknown : public EError {
public:
    explicit EMoneyJournalUnknown(std::u16string message) : EError(std::move(message), "EInOutError") {}
};

// The journal in its file's format, and back. FromText reads formats 1 and 2; it raises
// EMoneyJournalUnknown for a journal it does not understand and EError for text that is no
// journal at all (not JSON, cut short, zeros).
std::string MoneyJournalToText(const TMoneyJournalFile& journal);
TMoneyJournalFile MoneyJournalFromText(const std::string& text);

const char16_t* MoneyKindText(TMoneyKind kind);
const char16_t* MoneyOutcomeText(TMoneyOutcome outcome);
const char16_t* MoneyStateText(TMoneyState state);

// A serial number or device ID as part of a folder name that every file system takes, and that
// no other text gives, even where names differing only in case are one: ASCII digits, capital
// letters, "-" and "_" stand as they are, and so does a "." but the last; every other UTF-16 unit
// (small and non-ASCII letters, blanks, "%", the characters Windows refuses) becomes "%" and its
// four hexadecimal digits.
std::u16string MoneyJournalFolderName(const std::u16string& id);
// The folder a register's journal and lock are kept in under the journals' root: "SN-<serial>";
// the prefix keeps it clear of reserved device names (CON, NUL, COM1).
inline std::u16string MoneyJournalFolderOfSerial(const std::u16string& serial) {
    return u"SN-" + MoneyJournalFolderName(serial);
}
// The folder of a register that gives no serial number, by the device ID: "ID-<device ID>", never
// a name a serial number gives.
inline std::u16string MoneyJournalFolderOfDevice(const std::u16string& deviceId) {
    return u"ID-" + MoneyJournalFolderName(deviceId);
}
// Where earlier versions kept a journal under the journals' root: the serial number after "SN-",
// or the device ID alone, with only the characters Windows refuses replaced by "_". Read to carry
// it over, never written.
std::u16string EarlierMoneyJournalFolderName(const std::u16string& id);

// Whether a journal is kept in this process (KeepUnsaved): the module must stay loaded while one is.
bool MoneyJournalsKept();
// Tries every kept journal now; how many are still kept.
size_t WriteKeptMoneyJournals() noexcept;
// The period of the kept journals' retries (TMoneyJournal::kKeptRetryMs): for tests.
void SetKeptJournalRetryMs(int ms);

// The file calls of every money journal of the process (null: the system's): for tests that count
// or strike them.
void SetMoneyJournalFiles(journal::TJournalFiles* files);
// The frames past which a save compacts the log (TMoneyJournal::kCompactFrames); 0 compacts at every
// save: for tests.
void SetMoneyJournalCompactFrames(size_t frames);

// Seconds since 1970 (UTC): the clock of LostAt and KnownAt.
int64_t MoneyClockNow();
// When the retry of a done record the host never heard of began to be awaited.
inline int64_t RetryAwaitedSince(const TMoneyRecord& r) { return r.KnownAt ? r.KnownAt : r.LostAt; }

class TMoneyJournal {
public:
    // Settled records kept besides those still open or awaiting their retry.
    static constexpr size_t kKeptSettled = 8;
    // How long a done operation whose answer was lost answers its retry.
    static constexpr int64_t kAnswerKeptSeconds = 24 * 60 * 60;
    // How long a journal that cannot be read now (another program holds it) is tried again.
    static constexpr int kReadWaitMs = 2000;
    // The log (format 3), one frame a change of a record.
    static constexpr const char16_t* kFileName = u"money-journal.log";
    // The whole-file journal of formats 1 and 2, and the version before its last save beside it:
    // read only to be carried into the log.
    static constexpr const char16_t* kEarlierFileName = u"money-journal.json";
    static constexpr const char16_t* kPreviousSuffix = u".prev";
    static constexpr const char16_t* kLockName = u"money-journal.lock";
    // Frames past which a save writes the live records to a new log instead of appending.
    static constexpr size_t kCompactFrames = 256;
    // Beside a journal kept in memory (KeepUnsaved): the process that keeps it, "<ID>\n<program>\n".
    static constexpr const char16_t* kHolderName = u"money-journal.holder";
    // How often a journal kept in memory is tried again, on a thread of its own.
    static constexpr int kKeptRetryMs = 3000;

    // Which file of the folder it is: the log, or an earlier version's JSON (read, never written).
    enum class TStore { Log, EarlierJson };

    explicit TMoneyJournal(std::u16string folder, TStore store = TStore::Log);
    TMoneyJournal(const TMoneyJournal&) = delete;
    TMoneyJournal& operator=(const TMoneyJournal&) = delete;
    // A journal the register acted on but that could not be written is handed to the process,
    // with the register's lock (KeepUnsaved).
    ~TMoneyJournal();

    const std::u16string& Folder() const { return FFolder; }
    std::u16string FileName() const;
    std::u16string PreviousFileName() const { return FileName() + kPreviousSuffix; }
    // The file let go of, so that it can be renamed aside.
    void Close();

    // Takes the register's lock beside the journal (the folder made first), waiting up to waitMs:
    // one money operation at a time on a register, across driver objects and processes. Held
    // until the journal object goes. A journal this process could not write after the register
    // had acted (KeepUnsaved) is written first; Failed, with the reason, while it still cannot be.
    // Busy at once when another process keeps the journal in memory; error then names that
    // process ("<program>" (процесс N)), and is empty when the lock is held by an operation.
    platform::FileLock::Result Lock(int waitMs, std::u16string& error);

    // Reads the log, which is recovery: frames are replayed up to the first that does not check, a
    // torn or zero-filled tail is dropped; damage with good frames after it is copied aside
    // (FileName + ".damaged-<time>"), the records that check are kept and the log compacted. No log:
    // an empty one is made. A link (or a file with further names) under the log's name is read,
    // never written through: the next Save replaces the name with a file of our own.
    // An earlier JSON journal (TStore::EarlierJson) is read as before: one that does not parse is
    // copied aside and its previous version (PreviousFileName) put in its place and read.
    // Times recorded ahead of the computer's clock (the clock was put back) are taken as now.
    // Returns what was done, for the debug log; empty when nothing was. Raises EInOutError when a
    // file is there but cannot be opened or read for kReadWaitMs (the records in it must not be
    // lost), and EMoneyJournalUnknown for a journal this version does not understand (a
    // well-formed log of another format, a record it does not know).
    std::u16string Load();
    // Appends what changed since the last save, a frame a record; durable: flushed with whatever
    // was appended before it (the step after it must find it after a power cut). Past
    // kCompactFrames frames, and after a failed write, the live records are written to a new log
    // that replaces this one instead. Raises EInOutError.
    void Save(bool durable = true);
    // Keeps what Save could not write in the process, with the register's lock, when this object
    // goes: the next Lock of this journal in the process writes it first, and refuses until it can.
    // A later successful Save drops it. Kept, it is also tried every kKeptRetryMs and when a
    // driver object closes (WriteKeptMoneyJournals), and a note beside it names this process.
    void KeepUnsaved();
    // After a Save that failed before anything was acted on: a failed flush or a folder's flush may
    // still leave the change on disk (a record answered while the host is told 1009), so the log is
    // written back whole as it stood before that save; when even that fails, that version is kept
    // as KeepUnsaved keeps one, with the lock.
    void Revert();
    bool Unsaved() const { return FUnsaved.has_value(); }
    // Whether Load changed something the file should be written with (a time taken as now).
    bool Adjusted() const { return FAdjusted; }

    // Earlier journals carried into this one.
    const std::vector<TCarriedJournal>& Carried() const { return FCarried; }
    // When the log was last compacted (local time), as it says; empty when it does not.
    const std::string& Compacted() const { return FCompacted; }

    // The oldest record not settled, or null.
    TMoneyRecord* Pending();
    // A done operation of this kind and fingerprint, made on the register of this serial number,
    // whose answer never reached the host, its outcome known less than kAnswerKeptSeconds before
    // `now`; the oldest, or null.
    TMoneyRecord* AwaitingRetry(TMoneyKind kind, const std::string& fingerprint, const std::string& byType,
                                const std::u16string& serial, int64_t now);
    // Appends a record with the next number; drops the oldest settled records beyond
    // kKeptSettled first (never one that still awaits its retry). The reference holds until the
    // next Add, Load or Take.
    TMoneyRecord& Add(TMoneyRecord record);
    // Appends the other journal's records not carried from it before, numbered on from this
    // one's, and remembers how far it was carried; the number of records taken.
    size_t Take(const TMoneyJournal& other);
    const std::vector<TMoneyRecord>& Records() const { return FRecords; }

private:
    bool AwaitsRetry(const TMoneyRecord& r, int64_t now) const;
    void Clear();
    void Use(TMoneyJournalFile file);
    std::u16string LoadLog();
    std::u16string LoadEarlier();
    // The payloads of a compacted log: the journal's own fields, then every record.
    std::vector<std::string> LivePayloads() const;
    void Compact();

    std::u16string FFolder;
    TStore FStore;
    std::vector<TMoneyRecord> FRecords;
    std::vector<TCarriedJournal> FCarried;
    uint64_t FNextId = 1;
    std::unique_ptr<journal::TJournalLog> FLog;
    // What the log holds of each record and of the carried journals, to append only changes.
    std::map<uint64_t, std::string> FWritten;
    std::string FWrittenCarried;
    std::vector<TCarriedJournal> FCarriedWritten;
    std::vector<uint64_t> FDropped;  // dropped by Add since the last save
    bool FUnflushed = false;         // appended, not flushed yet
    bool FRewrite = false;           // a write failed, or the name is not ours: the next save compacts
    std::string FCompacted;
    std::optional<std::vector<std::string>> FUnsaved;
    bool FAdjusted = false;
    platform::FileLock FLock;
};

}  // namespace fr
