/*
 * Checks the money-operation journals folder for fr-doctor. It first tests whether the current
 * user can create a file in the root, then inspects each register's subfolder. CheckJournals runs
 * a write probe on the root and then calls checkRegister on every subfolder in sorted name order.
 * checkRegister reads the log-format journal when it exists; otherwise it reads the earlier JSON
 * journal or that journal's previous version. It passes the records to checkRecords and lists the
 * damaged copies set aside beside them. All findings go into one list in that order, under the
 * "journals" check.
 */
#include "doctor/uDoctorJournals.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "adapter/uReceiptLines.h"
#include "automation/DateTime.h"
#include "automation/Errors.h"
#include "automation/FormatSettings.h"
#include "automation/Text.h"
#include "platform/Platform.h"

namespace fr::doctor {

namespace {
namespace fs = std::filesystem;
const char* kCheck = "journals";

std::u16string utcText(int64_t seconds) {
    // Seconds since 1970 as an OLE serial: days since 1899-12-30.
    const double serial = 25569.0 + static_cast<double>(seconds) / 86400.0;
    return formatDateTime(u"dd.mm.yyyy hh:nn", serial, TFormatSettings::invariant()) + u" UTC";
}

std::u16string operationText(const TMoneyRecord& r) {
    std::u16string s = MoneyKindText(r.Kind);
    // Receipts are shown without a sum; every other kind shows its amount.
    if (r.Kind != TMoneyKind::mkReceipt) s += u" " + AmountText(r.Sum);
    s += u" (запись №" + u16(std::to_string(r.Id)) + u", начата " + u16(r.Begun);
    if (!r.Device.empty()) s += u", устройство «" + r.Device + u"»";
    return s + u")";
}

const std::u16string kRetryAdvice =
    u"повторите в программе 1С ту же операцию прежде любой другой: драйвер сверится с ККТ и не пробьёт её второй раз.";

// The records of one register that wait: their outcome not yet known, or known to be done with
// the host never told.
void checkRecords(const std::u16string& reg, const TMoneyJournalFile& journal, int64_t now, TDoctorFindings& findings) {
    bool waiting = false;
    for (const TMoneyRecord& r : journal.Records) {
        // Every record not yet settled is a warning, whatever else it holds. Its loss time is
        // shown only when LostAt is nonzero.
        if (r.State != TMoneyState::msSettled) {
            waiting = true;
            findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                u"ККТ " + reg + u": " + operationText(r) + u": операция не завершена, её исход ещё не выяснен" +
                                    (r.LostAt ? u" (ответ ККТ потерян " + utcText(r.LostAt) + u")" : u"") + u".",
                                kRetryAdvice});
        } else if (r.Outcome == TMoneyOutcome::moDone && !r.Answered &&
                   now - RetryAwaitedSince(r) < TMoneyJournal::kAnswerKeptSeconds) {
            waiting = true;
            const int64_t since = RetryAwaitedSince(r);
            findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                u"ККТ " + reg + u": " + operationText(r) + u": операция прошла (смена " +
                                    u16(std::to_string(r.Answer.DayNum)) + u", чек " + u16(std::to_string(r.Answer.RecNum)) +
                                    u"), но программа ответа не получила; ждёт повтора с " + utcText(since) + u" до " +
                                    utcText(since + TMoneyJournal::kAnswerKeptSeconds) + u".",
                                kRetryAdvice});
        }
    }
    // The OK line appears only when no record in this journal produced a warning.
    if (!waiting)
        findings.push_back({kCheck, TDoctorLevel::dlOK, u"ККТ " + reg + u": операций, ждущих повтора, нет.", u""});
}

// One register's folder: its journal (or the previous version the driver would fall back to) and
// the copies set aside beside it.
void checkRegister(const fs::path& folder, int64_t now, TDoctorFindings& findings) {
    const std::u16string reg = folder.filename().u16string();
    // Both lambdas are shared by the log branch and the JSON branch, so the two journal formats
    // report in the same words.
    const auto newer = [&](const EMoneyJournalUnknown& e) {
        findings.push_back({kCheck, TDoctorLevel::dlWarning,
                            u"ККТ " + reg + u": журнал записан более новой версией драйвера (" + e.message() +
                                u"); эта версия не проводит по нему денежных операций.",
                            u"поставьте на этот компьютер ту же версию драйвера, что и на других, работающих с этой ККТ."});
    };
    const auto unreadable = [&](const std::u16string& file, const std::u16string& error) {
        findings.push_back({kCheck, TDoctorLevel::dlWarning,
                            u"ККТ " + reg + u": журнал " + file + u" не читается: " + error +
                                u". Денежные операции на этой ККТ будут отклонены, пока он недоступен.",
                            u"закройте программу, которая держит файл; если это антивирус, добавьте папку журналов в его "
                            u"исключения."});
    };
    const std::u16string log = (folder / TMoneyJournal::kFileName).u16string();
    // Any state other than Missing takes the log branch, and any read error there is reported
    // through the handlers below.
    if (platform::checkOwnFile(log).State != platform::OwnFileCheck::Missing) {
        try {
            const TMoneyJournalLogRead read = ReadMoneyJournalLog((folder / TMoneyJournal::kFileName).u16string());
            checkRecords(reg, read.Journal.File, now, findings);
            // A journal damaged in the middle has still given its readable records to checkRecords
            // above; this finding is added after theirs.
            if (read.Recovery.Damaged())
                findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                    u"ККТ " + reg + u": журнал " + log +
                                        u" повреждён в середине; при следующей операции драйвер отложит его копию и "
                                        u"продолжит с записями, которые читаются.",
                                    u"передайте папку " + folder.u16string() + u" в поддержку."});
        } catch (const EMoneyJournalUnknown& e) {
            newer(e);
        } catch (const EError& e) {
            unreadable(log, e.message());
        }
    } else {
        // Not carried into a log yet: the JSON of an earlier version, or the previous version of it.
        const std::u16string file = (folder / TMoneyJournal::kEarlierFileName).u16string();
        platform::FileRead read = platform::readFile(file);
        // The previous version is tried only when the earlier file is missing. A failed read of
        // the earlier file is reported and not retried.
        if (read.State == platform::FileRead::Missing) read = platform::readFile(file + TMoneyJournal::kPreviousSuffix);
        if (read.State == platform::FileRead::Failed) {
            unreadable(file, read.Error);
        } else if (read.State == platform::FileRead::Read) {
            try {
                checkRecords(reg, MoneyJournalFromText(read.Bytes), now, findings);
            } catch (const EMoneyJournalUnknown& e) {
                newer(e);
            } catch (const EError& e) {
                findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                    u"ККТ " + reg + u": журнал " + file + u" повреждён (" + e.message() +
                                        u"); при следующей операции драйвер отложит его и продолжит по предыдущей версии.",
                                    u"передайте папку " + folder.u16string() + u" в поддержку."});
            }
        }
    }
    std::vector<std::u16string> damaged;
    std::error_code ec;
    // Set-aside copies are names starting with "<journal>.damaged-" or "<journal>.prev.damaged-",
    // for either journal file name. A folder that cannot be listed yields none.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::u16string name = e.path().filename().u16string();
        for (const char16_t* file : {TMoneyJournal::kFileName, TMoneyJournal::kEarlierFileName}) {
            const std::u16string stem = std::u16string(file) + u".";
            if (name.rfind(stem + u"damaged-", 0) == 0 || name.rfind(stem + u"prev.damaged-", 0) == 0) damaged.push_back(name);
        }
    }
    // Sorted so the copies are listed in a stable order from run to run.
    std::sort(damaged.begin(), damaged.end());
    for (const std::u16string& name : damaged)
        findings.push_back({kCheck, TDoctorLevel::dlWarning,
                            u"ККТ " + reg + u": журнал отложен как повреждённый: " + (folder / name).u16string() + u".",
                            u"передайте этот файл в поддержку; драйвер продолжил работу по предыдущей версии журнала. "
                            u"Когда поддержка его разберёт, файл можно удалить."});
}

// Tries to make a file of its own in the folder and removes it: what the driver does there.
std::u16string writeProblem(const std::u16string& root) {
    // The GUID makes the probe name unique, so it does not clash with the driver's files or with
    // another run.
    const std::u16string probe = platform::includeTrailingPathDelimiter(root) + u"fr-doctor-" +
                                 platform::newGuidString() + u".tmp";
    try {
        platform::writeFileAtomically(probe, "fr-doctor");
    } catch (const EError& e) {
        return e.message();
    }
    platform::removeFileName(probe);
    return {};
}
}  // namespace

// Falls back to the user's application data when there is no common folder. The result ends with a
// delimiter so that names can be appended directly, as JournalsFolder does.
std::u16string DriverCommonFolder() {
    std::u16string base = platform::commonAppDataFolder();
    if (base.empty()) base = platform::userAppDataFolder();
    return platform::includeTrailingPathDelimiter(platform::includeTrailingPathDelimiter(base) + u"fr_vornlex");
}

std::u16string JournalsFolder() { return platform::includeTrailingPathDelimiter(DriverCommonFolder() + u"Journals"); }

TDoctorFindings CheckJournals(const std::u16string& root, int64_t now) {
    TDoctorFindings findings;
    // A missing root counts as OK, and no write probe is made, since the folder is created only
    // once money operations happen.
    if (!platform::directoryExists(root)) {
        findings.push_back({kCheck, TDoctorLevel::dlOK,
                            u"Папки журналов денежных операций " + root +
                                u" ещё нет: денежных операций на этом компьютере не было.",
                            u""});
        return findings;
    }
    // Failing the probe is an error, not a warning, because every money operation would then be
    // refused.
    if (const std::u16string problem = writeProblem(root); !problem.empty())
        findings.push_back({kCheck, TDoctorLevel::dlError,
                            u"Текущий пользователь не может писать в папку журналов " + root + u": " + problem +
                                u". Денежные операции будут отклонены.",
                            u"администратор должен дать группе «Все» полный доступ к этой папке (так её создаёт драйвер); "
                            u"проверьте и исключения антивируса."});
    else
        findings.push_back(
            {kCheck, TDoctorLevel::dlOK, u"Папка журналов денежных операций " + root + u": запись доступна.", u""});
    std::vector<fs::path> folders;
    std::error_code ec;
    // Only subdirectories are register folders. Loose files are skipped, and an entry whose type
    // cannot be read counts as not a directory.
    for (const auto& e : fs::directory_iterator(fs::path(root), ec))
        if (e.is_directory(ec)) folders.push_back(e.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& f : folders) checkRegister(f, now, findings);
    return findings;
}

}  // namespace fr::doctor
