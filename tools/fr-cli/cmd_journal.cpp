// fr-cli journal [--dir=FOLDER] [SERIAL]: the money journals as support reads them: one line per
// record with its kind, sum, state and verdict, the numbers the host got, when, and which device
// ID made it; of the log, the frames recovery would set aside and its last compaction; for an
// earlier version's JSON not carried into a log yet, the previous version the driver falls back to
// when it is damaged; and the copies set aside. Only reads: nothing is set aside or rewritten.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "adapter/uReceiptLines.h"
#include "automation/DateTime.h"
#include "automation/Errors.h"
#include "automation/FormatSettings.h"
#include "automation/Text.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using fr::u8;

// Where the driver keeps them: Journals under the common data folder, in its own folder.
fs::path defaultFolder() {
    return fs::path(fr::platform::commonAppDataFolder()) / "fr_vornlex" / "Journals";
}

std::string utcText(int64_t seconds) {
    // Seconds since 1970 as an OLE serial: days since 1899-12-30.
    const double serial = 25569.0 + static_cast<double>(seconds) / 86400.0;
    return u8(fr::formatDateTime(u"yyyy-mm-dd hh:nn", serial, fr::TFormatSettings::invariant())) + " UTC";
}

std::string line(const fr::TMoneyRecord& r, int64_t now) {
    std::string s = "№" + std::to_string(r.Id) + "  " + u8(fr::MoneyKindText(r.Kind));
    if (r.Kind != fr::TMoneyKind::mkReceipt) s += " " + u8(fr::AmountText(r.Sum));
    s += "  " + u8(fr::MoneyStateText(r.State));
    if (r.State == fr::TMoneyState::msSettled) s += ": " + u8(fr::MoneyOutcomeText(r.Outcome));
    s += "  до: смена " + std::to_string(r.Baseline.Shift) + ", чек " + std::to_string(r.Baseline.Receipt) + ", в кассе " +
         u8(fr::AmountText(r.Baseline.Cash));
    if (r.Outcome == fr::TMoneyOutcome::moDone)
        s += "  ответ: смена " + std::to_string(r.Answer.DayNum) + ", чек " + std::to_string(r.Answer.RecNum);
    s += "  начата " + r.Begun + "  устройство \"" + u8(r.Device) + "\"";
    if (r.LostAt) s += "  ответ потерян " + utcText(r.LostAt);
    if (r.KnownAt) s += ", результат выяснен " + utcText(r.KnownAt);
    const int64_t since = fr::RetryAwaitedSince(r);
    if (r.State == fr::TMoneyState::msSettled && r.Outcome == fr::TMoneyOutcome::moDone && !r.Answered)
        s += now - since < fr::TMoneyJournal::kAnswerKeptSeconds
                 ? "  программа ответа не получила: повтор до " + utcText(since + fr::TMoneyJournal::kAnswerKeptSeconds) +
                       " на ККТ " + u8(r.Serial) + " получит его без печати"
                 : "  программа ответа не получила, срок повтора истёк";
    s += "  (" + r.Fingerprint + (r.FingerprintByType ? ", по типам" : "") + ")";
    return s;
}

void showRecords(const fr::TMoneyJournalFile& journal) {
    if (journal.Records.empty()) std::printf("  записей нет\n");
    const int64_t now = fr::MoneyClockNow();
    for (const fr::TMoneyRecord& r : journal.Records) std::printf("  %s\n", line(r, now).c_str());
    for (const fr::TCarriedJournal& c : journal.Carried)
        std::printf("  перенесён журнал прежней версии %s (записи до №%llu)\n", u8(c.From).c_str(),
                    static_cast<unsigned long long>(c.UpTo));
}

// The log: its records, what recovery would drop or set aside, its last compaction.
bool showLog(const fs::path& file) {
    fr::TMoneyJournalLogRead read;
    try {
        read = fr::ReadMoneyJournalLog(file.u16string());
    } catch (const fr::EMoneyJournalUnknown& e) {
        std::fprintf(stderr, "fr-cli journal: %s: не понятен этой версии (%s); драйвер этой версии его не тронет\n",
                     u8(file.u16string()).c_str(), u8(e.message()).c_str());
        return false;
    } catch (const fr::EError& e) {
        std::fprintf(stderr, "fr-cli journal: %s: %s\n", u8(file.u16string()).c_str(), u8(e.message()).c_str());
        return false;
    }
    const fr::journal::TRecovery& r = read.Recovery;
    if (r.Missing) {
        std::fprintf(stderr, "fr-cli journal: %s: журнала нет\n", u8(file.u16string()).c_str());
        return false;
    }
    showRecords(read.Journal.File);
    std::printf("  кадров: %llu; последнее сжатие: %s\n", static_cast<unsigned long long>(r.Frames),
                read.Journal.Compacted.empty() ? "не записано" : read.Journal.Compacted.c_str());
    if (r.TornTail)
        std::printf("  недописанный конец: %llu байт (прерванная запись), драйвер его отбросит\n",
                    static_cast<unsigned long long>(r.TornTail));
    for (const fr::journal::TRecovery::TDamage& d : r.Damage)
        std::printf("  повреждено: %llu байт с %llu; драйвер отложит копию журнала и продолжит с записями, которые читаются\n",
                    static_cast<unsigned long long>(d.Length), static_cast<unsigned long long>(d.Offset));
    return true;
}

// The records of one version of an earlier JSON journal; false with the reason on stderr when there
// are none to show: it is missing, cannot be read, does not parse or is not understood.
bool showFile(const fs::path& file) {
    const fr::platform::FileRead read = fr::platform::readFile(file.u16string());
    if (read.State != fr::platform::FileRead::Read) {
        std::fprintf(stderr, "fr-cli journal: %s: %s\n", u8(file.u16string()).c_str(),
                     read.State == fr::platform::FileRead::Missing ? "журнала нет" : u8(read.Error).c_str());
        return false;
    }
    fr::TMoneyJournalFile journal;
    try {
        journal = fr::MoneyJournalFromText(read.Bytes);
    } catch (const fr::EMoneyJournalUnknown& e) {
        std::fprintf(stderr, "fr-cli journal: %s: не понятен этой версии (%s); драйвер этой версии его не тронет\n",
                     u8(file.u16string()).c_str(), u8(e.message()).c_str());
        return false;
    } catch (const fr::EError& e) {
        std::fprintf(stderr, "fr-cli journal: %s: повреждён (%s)\n", u8(file.u16string()).c_str(), u8(e.message()).c_str());
        return false;
    }
    showRecords(journal);
    return true;
}

bool hasJournal(const fs::path& folder) {
    return fs::exists(folder / fr::TMoneyJournal::kFileName) || fs::exists(folder / fr::TMoneyJournal::kEarlierFileName) ||
           fs::exists(folder / (std::u16string(fr::TMoneyJournal::kEarlierFileName) + fr::TMoneyJournal::kPreviousSuffix));
}

// One register's journal: the log, or the earlier JSON the driver will carry into it (and the
// previous version it falls back to when that is damaged); and the copies set aside or carried over
// beside it.
bool show(const fs::path& folder) {
    const fs::path log = folder / fr::TMoneyJournal::kFileName;
    bool shown;
    if (fs::exists(log) || !hasJournal(folder)) {
        std::printf("%s (%s)\n", u8(folder.filename().u16string()).c_str(), u8(log.u16string()).c_str());
        shown = showLog(log);
    } else {
        const fs::path file = folder / fr::TMoneyJournal::kEarlierFileName;
        std::printf("%s (%s, прежний формат: будет перенесён в журнал ККТ)\n", u8(folder.filename().u16string()).c_str(),
                    u8(file.u16string()).c_str());
        shown = showFile(file);
        if (!shown) {
            const fs::path previous = fs::path(file.u16string() + fr::TMoneyJournal::kPreviousSuffix);
            std::printf("  предыдущая версия (%s), по которой драйвер продолжит:\n", u8(previous.u16string()).c_str());
            shown = showFile(previous);
        }
    }
    std::vector<std::string> copies;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = u8(e.path().filename().u16string());
        for (const char16_t* journal : {fr::TMoneyJournal::kFileName, fr::TMoneyJournal::kEarlierFileName}) {
            const std::string stem = u8(journal) + ".";
            if (name.rfind(stem + "damaged-", 0) == 0 || name.rfind(stem + "prev.damaged-", 0) == 0)
                copies.push_back("  отложен как повреждённый: " + name);
            else if (name.rfind(stem + "carried-", 0) == 0)
                copies.push_back("  перенесён в журнал ККТ: " + name);
        }
    }
    std::sort(copies.begin(), copies.end());
    for (const std::string& c : copies) std::printf("%s\n", c.c_str());
    return shown;
}

int Journal(const fs::path& root, const std::string& serial) {
    if (!serial.empty()) {
        // By serial number, or by device ID for a register that gives none; then as earlier
        // versions named the folders.
        const std::u16string id = fr::utf8ToUtf16(serial);
        const std::u16string names[] = {fr::MoneyJournalFolderOfSerial(id), fr::MoneyJournalFolderOfDevice(id),
                                        u"SN-" + fr::EarlierMoneyJournalFolderName(id), fr::EarlierMoneyJournalFolderName(id)};
        for (const std::u16string& name : names)
            if (fs::exists(root / name)) return show(root / name) ? 0 : 1;
        return show(root / names[0]) ? 0 : 1;
    }
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (hasJournal(e.path())) folders.push_back(e.path());
    if (folders.empty()) {
        std::fprintf(stderr, "fr-cli journal: в \"%s\" журналов нет\n", u8(root.u16string()).c_str());
        return 1;
    }
    std::sort(folders.begin(), folders.end());
    bool all = true;
    for (const fs::path& f : folders) all = show(f) && all;
    return all ? 0 : 1;
}

fr::cli::CliRun Setup(CLI::App& c) {
    struct Options {
        std::string dir, serial;
    };
    auto o = std::make_shared<Options>();
    c.add_option("--dir", o->dir, "the journals' folder (default: fr_vornlex/Journals under the common data folder)");
    c.add_option("SERIAL", o->serial, "the register's serial number (or the device ID of one that gives none)");
    fr::cli::setExamples(c, {"fr-cli journal 9912345678"});
    return [o] { return Journal(o->dir.empty() ? defaultFolder() : fs::path(fr::u16(o->dir)), o->serial); };
}

const fr::cli::CliCommandRegistration registration("journal", "print the money journals readably", Setup);

}  // namespace
