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

std::string MoneyJournalToText(const TMoneyJournalFile& journal) {
    json list = json::array();
    for (const TMoneyRecord& r : journal.Records) {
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
        list.push_back(std::move(j));
    }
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
            } else {
                const std::string by = j.at("fingerprintBy").get<std::string>();
                if (by != "type" && by != "value")
                    throw EMoneyJournalUnknown(u"неизвестный способ отпечатка \"" + utf8ToUtf16(by) + u"\"");
                r.FingerprintByType = by == "type";
                r.Answered = j.at("answered").get<bool>();
                r.LostAt = j.at("lostAt").get<int64_t>();
                r.KnownAt = j.value("knownAt", int64_t{0});
                r.Serial = utf8ToUtf16(j.at("serial").get<std::string>());
                r.Device = utf8ToUtf16(j.at("device").get<std::string>());
            }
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
    std::string Text;
    std::string Previous;
    platform::FileLock Lock;
};

void writeJournalFiles(const std::u16string& fileName, const std::string& previous, const std::string& text) {
    if (!previous.empty()) platform::writeFileAtomically(fileName + TMoneyJournal::kPreviousSuffix, previous);
    platform::writeFileAtomically(fileName, text);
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
        writeJournalFiles(it->first, it->second.Previous, it->second.Text);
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

// ---- the journal ----

TMoneyJournal::TMoneyJournal(std::u16string folder) : FFolder(std::move(folder)) {}

TMoneyJournal::~TMoneyJournal() {
    if (!FUnsaved) return;
    try {
        unsavedJournals().Keep(FileName(), {std::move(*FUnsaved), std::move(FOnDisk), std::move(FLock)});
    } catch (...) {
        // Out of memory: the lock goes with this object, and the file says what it says.
    }
}

std::u16string TMoneyJournal::FileName() const {
    if (FFolder.empty()) return {};
    return platform::includeTrailingPathDelimiter(FFolder) + kFileName;
}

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
    FRecords.clear();
    FCarried.clear();
    FNextId = 1;
    FOnDisk.clear();
    FAdjusted = false;
}

void TMoneyJournal::Use(TMoneyJournalFile file, std::string bytes) {
    FRecords = std::move(file.Records);
    FCarried = std::move(file.Carried);
    FNextId = file.Next;
    FOnDisk = std::move(bytes);
    // A clock put back must not stretch the time a retry is awaited by as much.
    const int64_t now = MoneyClockNow();
    for (TMoneyRecord& r : FRecords)
        for (int64_t* t : {&r.LostAt, &r.KnownAt})
            if (*t > now) *t = now, FAdjusted = true;
}

std::u16string TMoneyJournal::Load() {
    Clear();
    const std::u16string name = FileName();
    if (name.empty()) return {};
    TJournalVersion newest = readVersion(name, kReadWaitMs);
    const std::u16string foundOther = u"Под именем журнала денежных операций \"" + name + u"\" найдено другое (" + newest.Found;
    if (newest.Foreign) {
        if (newest.State == TJournalVersion::Parsed) {
            Use(std::move(newest.File), std::move(newest.Bytes));
            return foundOther + u"): записи прочитаны, при записи это имя будет заменено собственным файлом журнала, тот файл не тронут";
        }
        if (newest.Unreadable) {
            const std::u16string aside = setAside(name);
            return foundOther + u"): " + (aside.empty() ? u"начат новый журнал" : u"отложено в \"" + aside + u"\", начат новый журнал");
        }
        return foundOther + u"), и это не журнал: начат новый журнал, тот файл не тронут";
    }
    if (newest.State == TJournalVersion::Parsed) {
        Use(std::move(newest.File), std::move(newest.Bytes));
        return {};
    }
    // No journal is an empty one, whatever the previous version holds: the journal is always
    // written after it, so only a person removes it.
    if (newest.State == TJournalVersion::Missing) return {};
    // Damaged: the version before it.
    const std::u16string previousName = PreviousFileName();
    TJournalVersion previous = readVersion(previousName, kReadWaitMs);
    const std::u16string damaged = u"Журнал денежных операций \"" + name + u"\" повреждён (" + newest.Found + u"): ";
    if (previous.State == TJournalVersion::Parsed && !previous.Foreign) {
        // The previous version becomes the journal before anything else happens: a host that dies
        // (or an operation refused) before its next save must not leave no journal behind, which
        // would read as an empty one and forget the records. The damaged text is copied aside first,
        // so a crash in between finds it still in place and falls back again.
        const std::u16string aside = name + u".damaged-" + nowStamp();
        platform::writeFileAtomically(aside, newest.Bytes);
        platform::writeFileAtomically(name, previous.Bytes);
        Use(std::move(previous.File), std::move(previous.Bytes));
        return damaged + u"копия отложена в \"" + aside + u"\"; записи взяты из предыдущей версии \"" + previousName +
               u"\" и будут сверены с ККТ";
    }
    // No version parses: printing goes on with a new journal, the copies kept for a person.
    std::u16string copies = asideText(name, setAside(name));
    if (previous.State != TJournalVersion::Missing && !previous.Foreign)
        copies += u", " + asideText(previousName, setAside(previousName));
    return u"ВНИМАНИЕ: " + damaged + u"предыдущей версии, которую можно прочитать, нет; " + copies +
           u"; начат новый журнал. Записи о денежных операциях, которые в нём были, потеряны: сверьте последние "
           u"операции с контрольной лентой ККТ";
}

void TMoneyJournal::Save() {
    if (FFolder.empty()) throw EInOutError(u"Папка журнала денежных операций не определена");
    if (!platform::forceDirectories(FFolder)) throw EInOutError(u"Не удалось создать папку " + FFolder);
    std::string text = MoneyJournalToText({FNextId, FRecords, FCarried});
    writeJournalFiles(FileName(), FOnDisk, text);
    FOnDisk = std::move(text);
    FUnsaved.reset();
    FAdjusted = false;
}

void TMoneyJournal::KeepUnsaved() { FUnsaved = MoneyJournalToText({FNextId, FRecords, FCarried}); }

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
