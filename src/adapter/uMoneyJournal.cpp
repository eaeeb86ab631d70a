#include "adapter/uMoneyJournal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "automation/DateTime.h"
#include "automation/Errors.h"
#include "automation/FormatSettings.h"
#include "automation/Text.h"
#include "adapter/uMoneyJournalLog.h"
#include "adapter/uMoneyRecordJson.h"
#include "journal/JournalLog.h"
#include "platform/Platform.h"

namespace fr {

namespace {
using json = nlohmann::json;

constexpr int kFormat = 2;

struct TNamed {
    int Value;
    const char* Name;
};
constexpr TNamed kKinds[] = {{int(TMoneyKind::mkReceipt), "receipt"},
                             {int(TMoneyKind::mkDeposit), "deposit"},
                             {int(TMoneyKind::mkWithdrawal), "withdrawal"}};
constexpr TNamed kStates[] = {{int(TMoneyState::msBegun), "begun"},
                              {int(TMoneyState::msCommitted), "committed"},
                              {int(TMoneyState::msUnknown), "unknown"},
                              {int(TMoneyState::msSettled), "settled"}};
constexpr TNamed kOutcomes[] = {{int(TMoneyOutcome::moNone), "none"},
                                {int(TMoneyOutcome::moDone), "done"},
                                {int(TMoneyOutcome::moNotDone), "not done"},
                                {int(TMoneyOutcome::moUndetermined), "undetermined"}};

template <size_t N>
const char* nameOf(const TNamed (&table)[N], int value) {
    for (const TNamed& n : table)
        if (n.Value == value) return n.Name;
    return "?";
}

template <size_t N>
int valueOf(const TNamed (&table)[N], const char* field, const std::string& name) {
    for (const TNamed& n : table)
        if (name == n.Name) return n.Value;
    throw EMoneyJournalUnknown(u"неизвестное этой версии драйвера значение \"" + utf8ToUtf16(name) + u"\" в поле \"" +
                               utf8ToUtf16(field) + u"\"");
}

json countersJson(const TRegisterCounters& c) { return {{"shift", c.Shift}, {"receipt", c.Receipt}, {"cash", c.Cash}}; }

TRegisterCounters countersFrom(const json& j) {
    return {j.at("shift").get<int32_t>(), j.at("receipt").get<int32_t>(), j.at("cash").get<int64_t>()};
}

std::u16string nowStamp() {
    return formatDateTime(u"yyyymmdd-hhnnss", platform::nowLocal(), TFormatSettings::invariant());
}

std::u16string nowText() {
    return formatDateTime(u"yyyy-mm-dd hh:nn:ss", platform::nowLocal(), TFormatSettings::invariant());
}
}  // namespace

const char16_t* MoneyKindText(TMoneyKind kind) {
    switch (kind) {
        case TMoneyKind::mkReceipt: return u"чек";
        case TMoneyKind::mkDeposit: return u"внесение";
        case TMoneyKind::mkWithdrawal: return u"выплата";
    }
    return u"?";
}

const char16_t* MoneyStateText(TMoneyState state) {
    switch (state) {
        case TMoneyState::msBegun: return u"начата";
        case TMoneyState::msCommitted: return u"завершается";
        case TMoneyState::msUnknown: return u"результат не известен";
        case TMoneyState::msSettled: return u"выяснена";
    }
    return u"?";
}

const char16_t* MoneyOutcomeText(TMoneyOutcome outcome) {
    switch (outcome) {
        case TMoneyOutcome::moDone: return u"проведена";
        case TMoneyOutcome::moNotDone: return u"не проведена";
        case TMoneyOutcome::moUndetermined: return u"неизвестно, проведена ли";
        case TMoneyOutcome::moNone: break;
    }
    return u"ещё не выяснено";
}

nlohmann::json MoneyRecordJson(const TMoneyRecord& r) {
    json j = {{"id", r.Id},
              {"kind", nameOf(kKinds, int(r.Kind))},
              {"fingerprint", r.Fingerprint},
              {"fingerprintBy", r.FingerprintByType ? "type" : "value"},
              {"sum", r.Sum},
              {"baseline", countersJson(r.Baseline)},
              {"state", nameOf(kStates, int(r.State))},
              {"outcome", nameOf(kOutcomes, int(r.Outcome))},
              {"answer",
               {{"shift", r.Answer.DayNum},
                {"receipt", r.Answer.RecNum},
                {"document", r.Answer.DocumentNum},
                {"date", std::isfinite(r.Answer.RecDate) ? r.Answer.RecDate : 0.0}}},
              {"answered", r.Answered},
              {"lostAt", r.LostAt},
              {"serial", utf16ToUtf8(r.Serial)},
              {"device", utf16ToUtf8(r.Device)},
              {"begun", r.Begun}};
    // Written only when set: drivers of format 2 that know nothing of it read the file alike.
    if (r.KnownAt) j["knownAt"] = r.KnownAt;
    return j;
}

TMoneyRecord MoneyRecordFromJson(const nlohmann::json& j, int format) {
    TMoneyRecord r;
    r.Id = j.at("id").get<uint64_t>();
    r.Kind = TMoneyKind(valueOf(kKinds, "kind", j.at("kind").get<std::string>()));
    r.Fingerprint = j.at("fingerprint").get<std::string>();
    r.Sum = j.at("sum").get<int64_t>();
    r.Baseline = countersFrom(j.at("baseline"));
    r.State = TMoneyState(valueOf(kStates, "state", j.at("state").get<std::string>()));
    r.Outcome = TMoneyOutcome(valueOf(kOutcomes, "outcome", j.at("outcome").get<std::string>()));
    const json& a = j.at("answer");
    r.Answer = {a.at("shift").get<int32_t>(), a.at("receipt").get<int32_t>(), a.at("document").get<int32_t>(),
                a.at("date").get<double>()};
    r.Begun = j.at("begun").get<std::string>();
    if (format == 1) {
        // Written by a driver that fingerprinted by type and kept no serial number; it
        // answered every retry it settled itself.
        r.FingerprintByType = true;
        return r;
    }
    const std::string by = j.at("fingerprintBy").get<std::string>();
    if (by != "type" && by != "value") throw EMoneyJournalUnknown(u"неизвестный способ отпечатка \"" + utf8ToUtf16(by) + u"\"");
    r.FingerprintByType = by == "type";
    r.Answered = j.at("answered").get<bool>();
    r.LostAt = j.at("lostAt").get<int64_t>();
    r.KnownAt = j.value("knownAt", int64_t{0});
    r.Serial = utf8ToUtf16(j.at("serial").get<std::string>());
    r.Device = utf8ToUtf16(j.at("device").get<std::string>());
    return r;
}

std::string MoneyJournalToText(const TMoneyJournalFile& journal) {
    json list = json::array();
    for (const TMoneyRecord& r : journal.Records) list.push_back(MoneyRecordJson(r));
    json doc = {{"format", kFormat}, {"next", journal.Next}, {"records", list}};
    if (!journal.Carried.empty()) {
        json carried = json::array();
        for (const TCarriedJournal& c : journal.Carried) carried.push_back({{"from", utf16ToUtf8(c.From)}, {"upTo", c.UpTo}});
        doc["carried"] = carried;
    }
    return doc.dump(1) + "\n";
}

TMoneyJournalFile MoneyJournalFromText(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw EError(utf8ToUtf16(e.what()));
    }
    // Anything that parses is left to a person rather than thrown away: a newer driver may have
    // written it.
    try {
        if (!doc.is_object() || !doc.contains("format")) throw EMoneyJournalUnknown(u"нет поля \"format\"");
        const json& f = doc.at("format");
        if (!f.is_number_integer() || (f.get<int64_t>() != 1 && f.get<int64_t>() != kFormat))
            throw EMoneyJournalUnknown(u"формат " + utf8ToUtf16(f.dump()) + u", эта версия драйвера читает форматы 1 и 2");
        const int format = f.get<int>();
        TMoneyJournalFile file;
        file.Next = doc.at("next").get<uint64_t>();
        for (const json& j : doc.at("records")) {
            TMoneyRecord r = MoneyRecordFromJson(j, format);
            if (r.Id >= file.Next) file.Next = r.Id + 1;
            file.Records.push_back(std::move(r));
        }
        if (doc.contains("carried"))
            for (const json& c : doc.at("carried"))
                file.Carried.push_back({utf8ToUtf16(c.at("from").get<std::string>()), c.at("upTo").get<uint64_t>()});
        return file;
    } catch (const json::exception& e) {
        throw EMoneyJournalUnknown(utf8ToUtf16(e.what()));
    }
}

std::u16string MoneyJournalFolderName(const std::u16string& id) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string name;
    for (size_t i = 0; i < id.size(); ++i) {
        const char16_t c = id[i];
        const bool plain = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'_' ||
                           (c == u'.' && i + 1 < id.size());
        if (plain) {
            name += c;
            continue;
        }
        name += u'%';
        for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(c >> shift) & 0xF];
    }
    return name;
}

std::u16string EarlierMoneyJournalFolderName(const std::u16string& id) {
    if (id.empty()) return u"_";
    std::u16string name = id;
    for (char16_t& c : name)
        if (c < 32 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos) c = u'_';
    if (name == u"." || name == u"..") name = u"_";
    return name;
}

int64_t MoneyClockNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ---- journals the register acted on that could not be written ----

namespace {
// Kept with the register's lock held, so that no host, in this process or another, runs a money
// operation against the stale file meanwhile: its "begun" record would be settled as done and
// answer an identical next sale from the receipt already printed.
struct TUnsavedJournal {
    std::vector<std::string> Live;
    platform::FileLock Lock;
};

std::atomic<journal::TJournalFiles*> journalFilesSeam{nullptr};
std::atomic<size_t> compactFrames{TMoneyJournal::kCompactFrames};

journal::TJournalFiles& journalFiles() {
    journal::TJournalFiles* seam = journalFilesSeam.load();
    return seam ? *seam : journal::SystemJournalFiles();
}

std::u16string journalErrorText(const journal::EJournalError& e) { return utf8ToUtf16(e.what()); }

// A kept journal is written whole, as a compaction: what the failed writes left in the log is
// replaced, never appended to.
void writeJournalFiles(const std::u16string& fileName, const std::vector<std::string>& live) {
    try {
        journal::TJournalLog(fileName, journalFiles()).Compact(live);
    } catch (const journal::EJournalError& e) {
        throw EInOutError(journalErrorText(e));
    }
}

// The note beside a kept journal that names this process, for the hosts it keeps off.
std::u16string holderNoteOf(const std::u16string& fileName) {
    return fileName.substr(0, fileName.size() - std::char_traits<char16_t>::length(TMoneyJournal::kFileName)) +
           TMoneyJournal::kHolderName;
}

std::atomic<int> keptRetryMs{TMoneyJournal::kKeptRetryMs};

// The kept journals and the thread that tries them again. Shared with that thread, which nobody
// joins: on Windows the process's end kills it before the module's statics go (joining it then, under
// the loader's lock, would hang), and it holds the module loaded while it runs, so an unload never
// pulls its code away; it ends by itself once nothing is kept.
struct TUnsavedState {
    std::timed_mutex Mutex;
    std::map<std::u16string, TUnsavedJournal> Journals;
    bool Retrying = false;

    using Kept = std::map<std::u16string, TUnsavedJournal>::iterator;

    // Under the mutex: writes one kept journal and lets go of its lock and note; the next kept one.
    // Raises, keeping it, while it cannot be written.
    Kept Write(Kept it) {
        writeJournalFiles(it->first, it->second.Live);
        platform::removeFileName(holderNoteOf(it->first));
        return Journals.erase(it);
    }

    // Under the mutex: writes what can be written.
    void WriteAll() {
        for (auto it = Journals.begin(); it != Journals.end();) {
            try {
                it = Write(it);
            } catch (...) {
                ++it;
            }
        }
    }
};

void retryKept(const std::shared_ptr<TUnsavedState>& state) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(keptRetryMs.load()));
        std::lock_guard<std::timed_mutex> guard(state->Mutex);
        state->WriteAll();
        if (state->Journals.empty()) {
            state->Retrying = false;
            return;
        }
    }
}

class TUnsavedJournals {
public:
    ~TUnsavedJournals() {
        // The process ends: one last try, so that what the register did is not left to the counters.
        // On Windows the retry thread is already gone, perhaps while it held the mutex: then there is
        // no last try rather than no end.
        std::unique_lock<std::timed_mutex> guard(FState->Mutex, std::chrono::seconds(2));
        if (guard) FState->WriteAll();
    }
    void Keep(const std::u16string& name, TUnsavedJournal journal) {
        std::lock_guard<std::timed_mutex> guard(FState->Mutex);
        FState->Journals.insert_or_assign(name, std::move(journal));
        NameThisProcess(name);
        if (FState->Retrying) return;
        try {
            platform::runDetached([state = FState] { retryKept(state); });
            FState->Retrying = true;
        } catch (const std::exception&) {
            // No thread: written at the next operation or close, and tried at the next keep.
        }
    }
    // Writes the kept journal of that name, if any, and lets its lock go; false with the reason
    // while it cannot be written.
    bool Flush(const std::u16string& name, std::u16string& error) {
        std::lock_guard<std::timed_mutex> guard(FState->Mutex);
        const auto it = FState->Journals.find(name);
        if (it == FState->Journals.end()) return true;
        try {
            FState->Write(it);
        } catch (const EError& e) {
            error = u"журнал, не записанный после проведённой на ККТ операции, всё ещё не записывается: " + e.message();
            return false;
        }
        return true;
    }
    size_t WriteAll() {
        std::lock_guard<std::timed_mutex> guard(FState->Mutex);
        FState->WriteAll();
        return FState->Journals.size();
    }
    bool Any() {
        std::lock_guard<std::timed_mutex> guard(FState->Mutex);
        return !FState->Journals.empty();
    }

private:
    std::shared_ptr<TUnsavedState> FState = std::make_shared<TUnsavedState>();

    // Hosts of other processes find the lock held for as long as the journal is kept: the note
    // tells them who holds it. A disk that refuses the journal may refuse the note too: they are
    // then told only that the register is busy.
    static void NameThisProcess(const std::u16string& name) {
        const uint32_t pid = platform::currentProcessId();
        const std::u16string image = platform::lookAtProcess(pid).Image;
        try {
            platform::writeFileAtomically(holderNoteOf(name), std::to_string(pid) + "\n" + utf16ToUtf8(image) + "\n");
        } catch (const EError&) {
        }
    }
};

TUnsavedJournals& unsavedJournals() {
    static TUnsavedJournals journals;
    return journals;
}

// Who keeps the register's journal in memory, from the note beside it: "<program>" (процесс N);
// empty when nobody does, or the note names a process that is gone (or another program that now
// has its number).
std::u16string keptBy(const std::u16string& folder) {
    const platform::FileRead note =
        platform::readFile(platform::includeTrailingPathDelimiter(folder) + TMoneyJournal::kHolderName);
    if (note.State != platform::FileRead::Read) return {};
    const size_t end = note.Bytes.find('\n');
    if (end == std::string::npos) return {};
    uint32_t pid = 0;
    try {
        pid = static_cast<uint32_t>(std::stoul(note.Bytes.substr(0, end)));
    } catch (const std::exception&) {
        return {};
    }
    std::string image = note.Bytes.substr(end + 1);
    if (!image.empty() && image.back() == '\n') image.pop_back();
    const platform::ProcessSeen seen = platform::lookAtProcess(pid);
    if (!seen.Running || (!seen.Image.empty() && !image.empty() && utf16ToUtf8(seen.Image) != image)) return {};
    return u"\"" + utf8ToUtf16(image) + u"\" (процесс " + utf8ToUtf16(std::to_string(pid)) + u")";
}
}  // namespace

bool MoneyJournalsKept() {
    try {
        return unsavedJournals().Any();
    } catch (...) {
        return true;
    }
}

size_t WriteKeptMoneyJournals() noexcept {
    try {
        return unsavedJournals().WriteAll();
    } catch (...) {
        return 1;
    }
}

void SetKeptJournalRetryMs(int ms) { keptRetryMs = ms; }

void SetMoneyJournalFiles(journal::TJournalFiles* files) { journalFilesSeam = files; }

void SetMoneyJournalCompactFrames(size_t frames) { compactFrames = frames; }

// ---- the journal ----

TMoneyJournal::TMoneyJournal(std::u16string folder, TStore store) : FFolder(std::move(folder)), FStore(store) {}

TMoneyJournal::~TMoneyJournal() {
    FLog.reset();
    if (!FUnsaved) return;
    try {
        unsavedJournals().Keep(FileName(), {std::move(*FUnsaved), std::move(FLock)});
    } catch (...) {
        // Out of memory: the lock goes with this object, and the file says what it says.
    }
}

std::u16string TMoneyJournal::FileName() const {
    if (FFolder.empty()) return {};
    return platform::includeTrailingPathDelimiter(FFolder) + (FStore == TStore::Log ? kFileName : kEarlierFileName);
}

void TMoneyJournal::Close() { FLog.reset(); }

platform::FileLock::Result TMoneyJournal::Lock(int waitMs, std::u16string& error) {
    if (FFolder.empty()) {
        error = u"папка журнала денежных операций не определена";
        return platform::FileLock::Result::Failed;
    }
    if (!unsavedJournals().Flush(FileName(), error)) return platform::FileLock::Result::Failed;
    if (!platform::forceDirectories(FFolder)) {
        error = u"не удалось создать папку \"" + FFolder + u"\"";
        return platform::FileLock::Result::Failed;
    }
    const std::u16string name = platform::includeTrailingPathDelimiter(FFolder) + kLockName;
    platform::FileLock::Result r = FLock.Acquire(name, 0, error);
    // A host of another process that keeps the journal in memory holds the lock until it can write
    // it: refused at once, naming it, rather than after every wait.
    if (r == platform::FileLock::Result::Busy && (error = keptBy(FFolder)).empty()) {
        r = FLock.Acquire(name, waitMs, error);
        if (r == platform::FileLock::Result::Busy) error = keptBy(FFolder);
    }
    if (r == platform::FileLock::Result::Failed) error = u"\"" + name + u"\": " + error;
    return r;
}

namespace {
// One version of the journal as found on disk.
struct TJournalVersion {
    enum Kind { Missing, Parsed, Damaged } State = Missing;
    bool Foreign = false;          // a link or a file with further names stands under the name
    std::u16string Found;          // what stands there instead of a file of ours, or why it is damaged
    bool Unreadable = false;       // a foreign name that holds nothing readable (a folder, a device)
    std::string Bytes;
    TMoneyJournalFile File;
};

// Reads and parses one version. An antivirus, an indexer or a backup tool may hold the file, or
// even keep it from being looked at, for a moment: tried again for the wait, then EInOutError.
TJournalVersion readVersion(const std::u16string& name, int waitMs) {
    TJournalVersion v;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const platform::OwnFileCheck own = platform::checkOwnFile(name);
        if (own.State == platform::OwnFileCheck::Missing) return v;
        std::u16string error = own.Found;
        if (own.State != platform::OwnFileCheck::Unavailable) {
            v.Foreign = own.State == platform::OwnFileCheck::Foreign;
            v.Found = own.Found;
            platform::FileRead read = platform::readFile(name);
            if (read.State == platform::FileRead::Missing) return v;
            if (read.State == platform::FileRead::Read) {
                v.Bytes = std::move(read.Bytes);
                break;
            }
            // A name that holds no file at all (a folder, a device) can never be read.
            if (v.Foreign) {
                v.Unreadable = true;
                v.Found += u"), оно не читается (" + read.Error;
                return v;
            }
            error = read.Error;
        }
        if (std::chrono::steady_clock::now() >= until)
            throw EInOutError(u"Не удалось прочитать журнал денежных операций \"" + name + u"\": " + error);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    try {
        v.File = MoneyJournalFromText(v.Bytes);
        v.State = TJournalVersion::Parsed;
    } catch (const EMoneyJournalUnknown& e) {
        throw EMoneyJournalUnknown(u"Журнал денежных операций \"" + name +
                                   u"\" записан более новой версией драйвера или содержит то, чего эта версия не знает (" +
                                   e.message() + u"); он оставлен как есть");
    } catch (const EError& e) {
        v.State = TJournalVersion::Damaged;
        if (!v.Foreign) v.Found = e.message();
    }
    return v;
}

// Renames a file aside for a person to look at; the new name, or empty when it could not be done.
std::u16string setAside(const std::u16string& name) {
    const std::u16string aside = name + u".damaged-" + nowStamp();
    return platform::renameFile(name, aside) ? aside : std::u16string();
}

std::u16string asideText(const std::u16string& name, const std::u16string& aside) {
    return aside.empty() ? u"\"" + name + u"\" отложить не удалось" : u"\"" + name + u"\" отложен в \"" + aside + u"\"";
}
}  // namespace

void TMoneyJournal::Clear() {
    FLog.reset();
    FRecords.clear();
    FCarried.clear();
    FNextId = 1;
    FWritten.clear();
    FWrittenCarried.clear();
    FCarriedWritten.clear();
    FDropped.clear();
    FUnflushed = FRewrite = false;
    FCompacted.clear();
    FAdjusted = false;
}

void TMoneyJournal::Use(TMoneyJournalFile file) {
    FRecords = std::move(file.Records);
    FCarried = std::move(file.Carried);
    FNextId = file.Next;
    // A clock put back must not stretch the time a retry is awaited by as much.
    const int64_t now = MoneyClockNow();
    for (TMoneyRecord& r : FRecords)
        for (int64_t* t : {&r.LostAt, &r.KnownAt})
            if (*t > now) *t = now, FAdjusted = true;
}

std::u16string TMoneyJournal::Load() {
    Clear();
    if (FileName().empty()) return {};
    return FStore == TStore::Log ? LoadLog() : LoadEarlier();
}

std::u16string TMoneyJournal::LoadLog() {
    const std::u16string name = FileName();
    const auto newer = [&](const std::u16string& what) {
        return EMoneyJournalUnknown(u"Журнал денежных операций \"" + name +
                                    u"\" записан более новой версией драйвера или содержит то, чего эта версия не знает (" +
                                    what + u"); он оставлен как есть");
    };
    const auto replayed = [&](const std::vector<std::string>& payloads) {
        try {
            return MoneyJournalFromPayloads(payloads);
        } catch (const EMoneyJournalUnknown& e) {
            FLog.reset();
            throw newer(e.message());
        }
    };
    const auto formatText = [](const journal::TRecovery& r) {
        return u"формат " + utf8ToUtf16(std::to_string(r.Header.Format)) + u", эта версия драйвера читает формат 3";
    };
    FLog = std::make_unique<journal::TJournalLog>(name, journalFiles());
    std::vector<std::string> payloads;

    const platform::OwnFileCheck own = platform::checkOwnFile(name);
    if (own.State == platform::OwnFileCheck::Foreign) {
        // Read through whatever stands there, never written through: the next save puts a log of
        // our own under the name.
        FRewrite = true;
        const std::u16string foundOther = u"Под именем журнала денежных операций \"" + name + u"\" найдено другое (" + own.Found;
        const platform::FileRead read = platform::readFile(name);
        if (read.State != platform::FileRead::Read && read.State != platform::FileRead::Missing) {
            const std::u16string aside = setAside(name);
            return foundOther + u"), оно не читается (" + read.Error + u"): " +
                   (aside.empty() ? u"начат новый журнал" : u"отложено в \"" + aside + u"\", начат новый журнал");
        }
        const journal::TRecovery r = journal::TJournalLog::Replay(read.Bytes, payloads);
        if (r.NewerFormat()) throw newer(formatText(r));
        if (r.Header.State != journal::TFileHeader::TState::Known)
            return foundOther + u"), и это не журнал: начат новый журнал, тот файл не тронут";
        const TMoneyJournalReplayed j = replayed(payloads);
        Use(j.File);
        return foundOther + u"): записи прочитаны, при записи это имя будет заменено собственным файлом журнала, тот файл не тронут";
    }

    // An antivirus, an indexer or a backup tool may hold the file for a moment: tried again for
    // the wait, then EInOutError.
    journal::TRecovery r;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadWaitMs);
    for (;;) {
        try {
            payloads.clear();
            r = FLog->Open(payloads);
            break;
        } catch (const journal::EJournalError& e) {
            if (std::chrono::steady_clock::now() >= until)
                throw EInOutError(u"Не удалось прочитать журнал денежных операций \"" + name + u"\": " + journalErrorText(e));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (r.NewerFormat()) {
        FLog.reset();
        throw newer(formatText(r));
    }
    TMoneyJournalReplayed j = replayed(payloads);
    FCompacted = j.Compacted;
    Use(std::move(j.File));
    for (const TMoneyRecord& rec : FRecords) FWritten[rec.Id] = MoneyRecordPayload(rec);
    FWrittenCarried = MoneyHeadPayload(0, FCarried, {});
    FCarriedWritten = FCarried;
    std::u16string note;
    if (r.TornTail)
        note = u"Журнал денежных операций \"" + name + u"\": недописанный конец (" + utf8ToUtf16(std::to_string(r.TornTail)) +
               u" байт, прерванная запись) отброшен";
    if (!r.Damaged()) return note;
    // Damage with good frames after it: the file kept for a person, the records that check used, and
    // the damage compacted away so that it is reported once.
    const std::u16string aside = name + u".damaged-" + nowStamp();
    std::u16string copied;
    try {
        FLog->CopyAside(aside);
        copied = u"копия отложена в \"" + aside + u"\"";
    } catch (const journal::EJournalError& e) {
        copied = u"копию отложить не удалось (" + journalErrorText(e) + u")";
    }
    FRewrite = true;
    try {
        Save();
    } catch (const EError&) {
        // Compacted at the next save.
    }
    return u"ВНИМАНИЕ: Журнал денежных операций \"" + name + u"\" повреждён (не читается мест: " +
           utf8ToUtf16(std::to_string(r.Damage.size())) + u"): " + copied + u"; записи, которые читаются (" +
           utf8ToUtf16(std::to_string(FRecords.size())) +
           u"), сохранены и будут сверены с ККТ. Сверьте последние операции с контрольной лентой ККТ";
}

std::u16string TMoneyJournal::LoadEarlier() {
    const std::u16string name = FileName();
    TJournalVersion newest = readVersion(name, kReadWaitMs);
    const std::u16string foundOther = u"Под именем журнала денежных операций \"" + name + u"\" найдено другое (" + newest.Found;
    if (newest.Foreign) {
        if (newest.State == TJournalVersion::Parsed) {
            Use(std::move(newest.File));
            return foundOther + u"): записи прочитаны, тот файл не тронут";
        }
        if (newest.Unreadable) {
            const std::u16string aside = setAside(name);
            return foundOther + u"): " + (aside.empty() ? u"не перенесено" : u"отложено в \"" + aside + u"\"");
        }
        return foundOther + u"), и это не журнал: тот файл не тронут";
    }
    if (newest.State == TJournalVersion::Parsed) {
        Use(std::move(newest.File));
        return {};
    }
    if (newest.State == TJournalVersion::Missing) return {};
    // Damaged: the version before it.
    const std::u16string previousName = PreviousFileName();
    TJournalVersion previous = readVersion(previousName, kReadWaitMs);
    const std::u16string damaged = u"Журнал денежных операций \"" + name + u"\" повреждён (" + newest.Found + u"): ";
    if (previous.State == TJournalVersion::Parsed && !previous.Foreign) {
        // The previous version takes its place before it is carried: a host that dies before the
        // log holds its records finds it again. The damaged text is copied aside first, so a crash in
        // between finds it still in place and falls back again.
        const std::u16string aside = name + u".damaged-" + nowStamp();
        platform::writeFileAtomically(aside, newest.Bytes);
        platform::writeFileAtomically(name, previous.Bytes);
        Use(std::move(previous.File));
        return damaged + u"копия отложена в \"" + aside + u"\"; записи взяты из предыдущей версии \"" + previousName +
               u"\" и будут сверены с ККТ";
    }
    std::u16string copies = asideText(name, setAside(name));
    if (previous.State != TJournalVersion::Missing && !previous.Foreign)
        copies += u", " + asideText(previousName, setAside(previousName));
    return u"ВНИМАНИЕ: " + damaged + u"предыдущей версии, которую можно прочитать, нет; " + copies +
           u"; записи о денежных операциях, которые в нём были, потеряны: сверьте последние операции с контрольной "
           u"лентой ККТ";
}

std::vector<std::string> TMoneyJournal::LivePayloads() const {
    std::vector<std::string> live{MoneyHeadPayload(FNextId, FCarried, utf16ToUtf8(nowText()))};
    for (const TMoneyRecord& r : FRecords) live.push_back(MoneyRecordPayload(r));
    return live;
}

void TMoneyJournal::Compact() {
    const std::vector<std::string> live = LivePayloads();
    FLog->Compact(live);
    FCompacted = utf16ToUtf8(nowText());
}

void TMoneyJournal::Save(bool durable) {
    if (FFolder.empty()) throw EInOutError(u"Папка журнала денежных операций не определена");
    if (FStore != TStore::Log) throw EInOutError(u"Журнал прежнего формата \"" + FileName() + u"\" не записывается");
    if (!platform::forceDirectories(FFolder)) throw EInOutError(u"Не удалось создать папку " + FFolder);
    std::vector<std::string> changes;
    const std::string carried = MoneyHeadPayload(0, FCarried, {});
    if (carried != FWrittenCarried) changes.push_back(MoneyHeadPayload(FNextId, FCarried, {}));
    if (!FDropped.empty()) changes.push_back(MoneyDropPayload(FDropped));
    std::map<uint64_t, std::string> written;
    for (const TMoneyRecord& r : FRecords) {
        std::string p = MoneyRecordPayload(r);
        const auto was = FWritten.find(r.Id);
        if (was == FWritten.end() || was->second != p) changes.push_back(p);
        written.emplace(r.Id, std::move(p));
    }
    try {
        if (!FLog) FLog = std::make_unique<journal::TJournalLog>(FileName(), journalFiles());
        if (FRewrite || !FLog->IsOpen() || FLog->Frames() + changes.size() > compactFrames.load()) {
            Compact();
            FUnflushed = false;
        } else {
            for (const std::string& c : changes) FLog->Append(c);
            FUnflushed = FUnflushed || !changes.empty();
            if (durable && FUnflushed) FLog->Flush(), FUnflushed = false;
        }
    } catch (const journal::EJournalError& e) {
        // What reached the file is not known: the next save writes it whole.
        FRewrite = true;
        throw EInOutError(u"Не удалось записать журнал денежных операций \"" + FileName() + u"\": " + journalErrorText(e));
    }
    FRewrite = false;
    FWritten = std::move(written);
    FWrittenCarried = carried;
    FCarriedWritten = FCarried;
    FDropped.clear();
    FUnsaved.reset();
    FAdjusted = false;
}

void TMoneyJournal::KeepUnsaved() { FUnsaved = LivePayloads(); }

void TMoneyJournal::Revert() {
    // What the log says now: when it is what it was before, the failed write left nothing.
    try {
        std::vector<std::string> payloads;
        const journal::TRecovery r = journal::TJournalLog::Read(FileName(), payloads, journalFiles());
        const TMoneyJournalReplayed now = MoneyJournalFromPayloads(payloads);
        bool same = !r.Damaged() && !r.NewerFormat() && now.File.Records.size() == FWritten.size() &&
                    MoneyHeadPayload(0, now.File.Carried, {}) == FWrittenCarried;
        for (const TMoneyRecord& rec : now.File.Records) {
            const auto was = FWritten.find(rec.Id);
            same = same && was != FWritten.end() && was->second == MoneyRecordPayload(rec);
        }
        if (same) return;
    } catch (const std::exception&) {
        // Not known: written back.
    }
    std::vector<std::string> before{MoneyHeadPayload(FNextId, FCarriedWritten, utf16ToUtf8(nowText()))};
    for (const auto& [id, payload] : FWritten) before.push_back(payload);
    try {
        if (!FLog) FLog = std::make_unique<journal::TJournalLog>(FileName(), journalFiles());
        FLog->Compact(before);
        FRewrite = FUnflushed = false;
        return;
    } catch (const journal::EJournalError&) {
    }
    // Kept with the lock, as a journal the register acted on: no host reads the refused change.
    FUnsaved = std::move(before);
}

TMoneyRecord* TMoneyJournal::Pending() {
    for (TMoneyRecord& r : FRecords)
        if (r.State != TMoneyState::msSettled) return &r;
    return nullptr;
}

bool TMoneyJournal::AwaitsRetry(const TMoneyRecord& r, int64_t now) const {
    const int64_t since = RetryAwaitedSince(r);
    return r.State == TMoneyState::msSettled && r.Outcome == TMoneyOutcome::moDone && !r.Answered &&
           now - since < kAnswerKeptSeconds;
}

TMoneyRecord* TMoneyJournal::AwaitingRetry(TMoneyKind kind, const std::string& fingerprint, const std::string& byType,
                                           const std::u16string& serial, int64_t now) {
    for (TMoneyRecord& r : FRecords)
        if (AwaitsRetry(r, now) && r.Kind == kind && r.Serial == serial &&
            r.Fingerprint == (r.FingerprintByType ? byType : fingerprint))
            return &r;
    return nullptr;
}

TMoneyRecord& TMoneyJournal::Add(TMoneyRecord record) {
    const int64_t now = MoneyClockNow();
    auto prunable = [&](const TMoneyRecord& r) { return r.State == TMoneyState::msSettled && !AwaitsRetry(r, now); };
    size_t settled = 0;
    for (const TMoneyRecord& r : FRecords) settled += prunable(r);
    for (auto it = FRecords.begin(); settled >= kKeptSettled && it != FRecords.end();) {
        if (prunable(*it)) {
            FDropped.push_back(it->Id);
            it = FRecords.erase(it);
            --settled;
        } else {
            ++it;
        }
    }
    record.Id = FNextId++;
    FRecords.push_back(std::move(record));
    return FRecords.back();
}

size_t TMoneyJournal::Take(const TMoneyJournal& other) {
    const std::u16string from = other.FileName();
    auto carried = std::find_if(FCarried.begin(), FCarried.end(), [&](const TCarriedJournal& c) { return c.From == from; });
    if (carried == FCarried.end()) carried = FCarried.insert(FCarried.end(), {from, 0});
    size_t taken = 0;
    for (TMoneyRecord r : other.FRecords) {
        if (r.Id <= carried->UpTo) continue;
        carried->UpTo = r.Id;
        r.Id = FNextId++;
        FRecords.push_back(std::move(r));
        ++taken;
    }
    return taken;
}

}  // namespace fr
