// TDriverFR's money operations under the register's journal: one at a time per register, the
// baseline read before, the record written before the first call that can move money, and any
// answer of the commit call but success settled by asking the register what it did.
// docs/link-loss.md tells integrators what they see.
#include <algorithm>
#include <chrono>
#include <thread>

#include "adapter/uDeviceTime.h"
#include "adapter/uDriver.h"
#include "adapter/uJournalsFolder.h"
#include "automation/DateTime.h"
#include "automation/Errors.h"
#include "automation/FormatSettings.h"
#include "automation/Text.h"
#include "dispatch/uDebugLog.h"
#include "dispatch/uEquipmentErrors.h"
#include "platform/Platform.h"

namespace fr {

namespace {
const char16_t* const kOutcomeUnknown =
    u"Результат операции пока не известен: связь с ККТ прервалась после команды завершения. Повторите "
    u"операцию с теми же данными, когда связь восстановится: драйвер сверит её с ККТ и не проведёт её дважды";
const char16_t* const kEarlierUnknown =
    u"Результат предыдущей операции на этой ККТ пока не известен: нет связи с ККТ, или она ещё печатает тот "
    u"документ. Операция не выполнена; повторите её, когда связь восстановится";
const char16_t* const kRegisterBusy =
    u"Устройство занято: на этой ККТ сейчас печатает другая программа (или другой объект драйвера). Операция не "
    u"выполнена, ничего не напечатано и не аннулировано; повторите её, когда та закончит";
const char16_t* const kRegisterKept =
    u"Устройство занято: журнал денежных операций этой ККТ держит в памяти программа ";
const char16_t* const kRegisterKeptThen =
    u": она не смогла записать его после проведённой на ККТ операции. Операция не выполнена, ничего не напечатано; "
    u"повторите её, когда та программа запишет журнал или будет закрыта";
const char16_t* const kJournalUnavailable =
    u"Устройство занято: журнал денежных операций этой ККТ сейчас недоступен, операция не выполнена и ничего не "
    u"напечатано; повторите её позже. ";
const char16_t* const kJournalNotUnderstood =
    u"Журнал денежных операций этой ККТ не может быть прочитан этой версией драйвера: операция не выполнена, ничего "
    u"не напечатано. Установите ту же или более новую версию драйвера, что и у программы, которая его записала. ";

std::u16string decimal(int64_t v) { return utf8ToUtf16(std::to_string(v)); }

std::u16string describe(const TMoneyRecord& r) {
    return std::u16string(MoneyKindText(r.Kind)) + u" №" + decimal(static_cast<int64_t>(r.Id)) + u" (" +
           utf8ToUtf16(r.Fingerprint) + u")";
}

std::u16string nowText(const char16_t* format) {
    return formatDateTime(format, platform::nowLocal(), TFormatSettings::invariant());
}
}  // namespace

bool IsLinkError(int32_t code) {
    switch (code) {
        case 2:
        case 3:
        case rcDeviceNotResponding:
        case rcPortUnavailable:
        case rcProtocolError:
        case rcPortWriteError:
        case rcPortReadError: return true;
        default: return false;
    }
}

// ---- the journal's place and file ----

std::u16string TDriverFR::JournalRoot() {
    if (!FJournalRoot.empty()) return platform::includeTrailingPathDelimiter(FJournalRoot);
    // One folder for every host on the machine, open to the till's users.
    try {
        return CommonJournalsFolder([this](const std::u16string& text) { JournalLog(text); });
    } catch (const EError& e) {
        JournalLog(u"Папка журналов денежных операций недоступна: " + e.message());
        return {};
    }
}

std::u16string TDriverFR::JournalFolder() {
    const std::u16string root = JournalRoot();
    if (root.empty()) return {};
    // The register, not the host's folder, is what the journal speaks of: every device ID set up
    // on it finds the same one.
    // The device ID only for a register that answered that it has no serial number (a money
    // operation reads it first when it was not answered).
    return platform::includeTrailingPathDelimiter(
        root + (FDeviceSerialNum.empty() ? MoneyJournalFolderOfDevice(FDeviceID) : MoneyJournalFolderOfSerial(FDeviceSerialNum)));
}

void TDriverFR::JournalLog(const std::u16string& Text) { DebugLog(u"JOURNAL", Text); }

int32_t TDriverFR::LockRegister(TMoneyJournal& Journal) {
    std::u16string why;
    switch (Journal.Lock(kJournalLockWaitMs, why)) {
        case platform::FileLock::Result::Locked: return rcOK;
        case platform::FileLock::Result::Busy:
            if (!why.empty()) {
                FOperationText = kRegisterKept + why + kRegisterKeptThen;
                JournalLog(FOperationText);
                return rcDeviceBusy;
            }
            JournalLog(u"Журнал ККТ занят другой операцией дольше " + decimal(kJournalLockWaitMs / 1000) + u" с: операция отклонена");
            FOperationText = kRegisterBusy;
            return rcDeviceBusy;
        case platform::FileLock::Result::Failed: break;
    }
    FOperationText = kJournalUnavailable + why;
    JournalLog(FOperationText);
    return rcDeviceBusy;
}

int32_t TDriverFR::UnderRegisterLock(const std::function<int32_t()>& Document, bool Settle) {
    int32_t code = RequireSerial();
    if (code != rcOK) return code;
    TMoneyJournal journal(JournalFolder());
    code = Settle ? SettleJournal(journal) : LockRegister(journal);
    return code != rcOK ? code : Document();
}

int32_t TDriverFR::OpenJournal(TMoneyJournal& Journal) {
    if (const int32_t code = LockRegister(Journal); code != rcOK) return code;
    try {
        const std::u16string note = Journal.Load();
        if (!note.empty()) JournalLog(note);
    } catch (const EMoneyJournalUnknown& e) {
        // It may hold a newer driver's records awaiting their retry: left as it is.
        FOperationText = kJournalNotUnderstood + e.message();
        JournalLog(FOperationText);
        return rcDeviceBusy;
    } catch (const EError& e) {
        FOperationText = kJournalUnavailable + e.message();
        JournalLog(FOperationText);
        return rcDeviceBusy;
    }
    if (Journal.Adjusted()) SaveJournal(Journal);
    return CarryOverDeviceJournals(Journal);
}

int32_t TDriverFR::CarryOverDeviceJournals(TMoneyJournal& Journal) {
    // Where earlier versions kept it: the device's folder, under the root by device ID, and under
    // the serial number as earlier versions named its folder; and the device ID's journal of this
    // version, kept while the register gave no serial number. In each, the log of this version and
    // the JSON of earlier ones; in the register's own folder, the JSON it had before the log.
    std::vector<std::u16string> earlier{Journal.Folder()};
    if (!FDeviceFolder.empty()) earlier.push_back(FDeviceFolder);
    if (const std::u16string root = JournalRoot(); !root.empty()) {
        earlier.push_back(root + EarlierMoneyJournalFolderName(FDeviceID));
        earlier.push_back(root + MoneyJournalFolderOfDevice(FDeviceID));
        if (!FDeviceSerialNum.empty()) earlier.push_back(root + u"SN-" + EarlierMoneyJournalFolderName(FDeviceSerialNum));
    }
    for (size_t i = 0; i < earlier.size(); ++i) {
        const std::u16string folder = platform::includeTrailingPathDelimiter(earlier[i]);
        const bool own = i == 0;
        if (!own && folder == Journal.Folder()) continue;
        for (const TMoneyJournal::TStore store : {TMoneyJournal::TStore::EarlierJson, TMoneyJournal::TStore::Log}) {
            if (own && store == TMoneyJournal::TStore::Log) continue;
            TMoneyJournal old(folder, store);
            if (!platform::fileExists(old.FileName())) continue;
            // Its own lock too (the register's own is held already), not waited for: two hosts never
            // carry the same records, and one that finds it held carries it at a later operation.
            std::u16string why;
            if (!own && old.Lock(0, why) != platform::FileLock::Result::Locked) {
                JournalLog(u"Журнал денежных операций \"" + old.FileName() + u"\" сейчас занят" + (why.empty() ? u"" : u" (" + why + u")") +
                           u"; он будет перенесён при следующей операции");
                continue;
            }
            try {
                const std::u16string note = old.Load();
                if (!note.empty()) JournalLog(note);
            } catch (const EError& e) {
                // The register's own records, perhaps a newer driver's awaiting their retry: left as
                // they are, and nothing done on the register until they can be read.
                if (own) {
                    const bool unknown = dynamic_cast<const EMoneyJournalUnknown*>(&e) != nullptr;
                    FOperationText = (unknown ? kJournalNotUnderstood : kJournalUnavailable) + e.message();
                    JournalLog(FOperationText);
                    return rcDeviceBusy;
                }
                JournalLog(u"Журнал денежных операций \"" + old.FileName() + u"\" не перенесён сейчас (" + e.message() +
                           u"); он будет перенесён при следующей операции");
                continue;
            }
            // The register's journal remembers how far each file was carried: one whose rename failed
            // before is not carried again.
            const size_t taken = Journal.Take(old);
            if (taken && SaveJournalFirst(Journal) != rcOK) return rcOK;  // read again and carried next time
            old.Close();
            if (!taken && !platform::fileExists(old.FileName())) continue;  // set aside as damaged
            const std::u16string aside = old.FileName() + u".carried-" + nowText(u"yyyymmdd-hhnnss");
            const bool moved = platform::renameFile(old.FileName(), aside);
            JournalLog(u"Журнал денежных операций \"" + old.FileName() + u"\" (записей перенесено сейчас: " +
                       decimal(static_cast<int64_t>(taken)) + u") перенесён в журнал ККТ \"" + Journal.FileName() + u"\"" +
                       (moved ? u"; прежний файл переименован в \"" + aside + u"\""
                              : std::u16string(u"; прежний файл переименовать не удалось, его записи больше не переносятся")));
        }
    }
    return rcOK;
}

void TDriverFR::SaveJournal(TMoneyJournal& Journal, bool Durable) {
    // The register has acted: the file must catch up with it, or a stale record could answer an
    // identical next sale from the one already printed.
    const bool keptAlready = Journal.Unsaved();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSaveAfterActWaitMs);
    for (;;) {
        try {
            Journal.Save(Durable);
            return;
        } catch (const EError& e) {
            if (keptAlready || std::chrono::steady_clock::now() >= until) {
                Journal.KeepUnsaved();
                JournalLog(u"Журнал денежных операций не записан: " + e.message() +
                           u". Он сохранён в памяти программы и будет записан перед следующей операцией на этой ККТ; "
                           u"до тех пор денежные операции на ней отклоняются");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int32_t TDriverFR::SaveJournalFirst(TMoneyJournal& Journal) {
    try {
        Journal.Save();
        return rcOK;
    } catch (const EError& e) {
        // The host is told nothing was done: what the failed write may have left must not say
        // otherwise (a retry answered on disk would never be answered).
        Journal.Revert();
        FOperationText = kJournalUnavailable + e.message();
        JournalLog(FOperationText);
        return rcDeviceBusy;
    }
}

// ---- reading the register ----

int32_t TDriverFR::ReadCounters(TRegisterCounters& Counters) {
    Counters.Shift = Call(u"SmenNum").toInt();
    int32_t code = GetResult();
    if (code != rcOK) return code;
    Counters.Receipt = Call(u"LastReceiptNum").toInt();
    code = GetResult();
    if (code != rcOK) return code;
    Counters.Cash = Call(u"Cash").toCurrency();
    return GetResult();
}

bool TDriverFR::ReadCountersReconnecting(TRegisterCounters& Counters, bool SerialJustRead) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt) {
            Reconnect();
        } else if (!SerialJustRead) {
            // A register swapped on the port since the journal's was read answers with its own
            // counters, which say nothing of this journal's operations.
            try {
                ReadSerialNumber();
            } catch (const EError&) {
                FSerialRead = false;
            }
            if (!FSerialRead) continue;
        }
        // Counters of a register that does not say which it is, or of another one, say nothing of
        // this journal's operations.
        if (!FSerialRead || FDeviceSerialNum != FJournalSerial) {
            JournalLog(FSerialRead ? u"Ответила ККТ с заводским номером " + FDeviceSerialNum + u", а не " + FJournalSerial +
                                         u": её счётчики не сверяются, и ничего не отправлено"
                                   : std::u16string(u"После повторного подключения заводской номер ККТ не прочитан: "
                                                    u"её счётчики не сверяются"));
            return false;
        }
        try {
            if (ReadCounters(Counters) == rcOK) return true;
        } catch (const EError&) {
        }
    }
    return false;
}

void TDriverFR::Reconnect() {
    try {
        Disconnect();
    } catch (const EError&) {
    }
    FSerialRead = false;
    try {
        Connect(GetSettingValueInt(u"ModelIndex"), GetSettingValueInt(u"ConnectionType"),
                GetSettingValueInt(u"PortNumber"), GetSettingValueInt(u"BaudRate"), GetSettingValueStr(u"IPAddress"),
                GetSettingValueInt(u"TCPPort"));
        // Whatever answers now may be another register.
        ReadSerialNumber();
    } catch (const EError&) {
    }
}

int32_t TDriverFR::RequireSerial() {
    // Read again at every operation under the register's lock, not once per connection: a
    // register swapped on the same port is seen at once, and its own journal is used. The
    // journal and the lock belong to the register whose number was read: refused with the link's
    // error (or its exception), and nothing sent.
    static constexpr std::u16string_view kUnread =
        u"Заводской номер ККТ не прочитан: операция не выполнена, ничего не отправлено";
    const std::u16string before = FJournalSerial;
    int32_t code;
    try {
        code = ReadSerialNumber();
    } catch (const EError&) {
        JournalLog(std::u16string(kUnread));
        throw;
    }
    if (code != rcOK) {
        JournalLog(std::u16string(kUnread));
        return code;
    }
    if (!before.empty() && before != FDeviceSerialNum)
        JournalLog(u"На месте ККТ с заводским номером " + before + u" теперь ККТ с номером " +
                   (FDeviceSerialNum.empty() ? std::u16string(u"(не сообщён)") : FDeviceSerialNum) +
                   u": используется её журнал");
    FJournalSerial = FDeviceSerialNum;
    return rcOK;
}

void TDriverFR::ReadDoneNumbers(TFiscalResult& Result) {
    bool shift = false, receipt = false, time = false;
    for (int attempt = 0; attempt < 2 && !(shift && receipt && time); ++attempt) {
        if (attempt) Reconnect();
        try {
            if (!shift) {
                const Variant v = Call(u"SmenNum");
                if (GetResult() == rcOK) Result.DayNum = v.toInt(), shift = true;
            }
            if (!receipt) {
                const Variant v = Call(u"LastReceiptNum");
                if (GetResult() == rcOK) Result.RecNum = v.toInt(), receipt = true;
            }
            if (!time) {
                const Variant v = Call(u"GetTime");
                if (GetResult() == rcOK) Result.RecDate = DeviceTimeToDateTime(v.toText(), platform::nowLocal()), time = true;
            }
        } catch (const EError&) {
        }
    }
    if (!(shift && receipt && time))
        JournalLog(u"Операция проведена, но не все её номера удалось прочитать с ККТ: непрочитанные оставлены "
                   u"по умолчанию (смена " + decimal(Result.DayNum) + u", чек " + decimal(Result.RecNum) + u")");
}

bool TDriverFR::RegisterHas(const TMoneyRecord& Record, const TRegisterCounters& Now) const {
    // Its numbers as read once it was done; those that could not be read, from the counters before.
    const int32_t shift = Record.Answer.DayNum >= 0 ? Record.Answer.DayNum : Record.Baseline.Shift;
    const int32_t receipt = Record.Answer.RecNum >= 0 ? Record.Answer.RecNum
                                                      : Record.Baseline.Receipt + (Record.Kind == TMoneyKind::mkReceipt);
    if (shift < 0 || shift > Now.Shift) return false;
    return shift < Now.Shift || receipt <= Now.Receipt;
}

TMoneyOutcome TDriverFR::OutcomeOf(const TMoneyRecord& Record, const TRegisterCounters& Now) const {
    if (Record.State == TMoneyState::msCommitted) return TMoneyOutcome::moDone;
    // Another shift: its counters start again and say nothing about the old one.
    if (Now.Shift != Record.Baseline.Shift) return TMoneyOutcome::moUndetermined;
    if (Record.Kind == TMoneyKind::mkReceipt) {
        const int64_t moved = static_cast<int64_t>(Now.Receipt) - Record.Baseline.Receipt;
        if (moved == 1) return TMoneyOutcome::moDone;
        if (moved == 0) return TMoneyOutcome::moNotDone;
        return TMoneyOutcome::moUndetermined;
    }
    const int64_t expected = Record.Kind == TMoneyKind::mkDeposit ? Record.Sum : -Record.Sum;
    const int64_t moved = Now.Cash - Record.Baseline.Cash;
    if (expected == 0) return TMoneyOutcome::moUndetermined;  // nothing to see either way
    if (moved == expected) return TMoneyOutcome::moDone;
    if (moved == 0) return TMoneyOutcome::moNotDone;
    return TMoneyOutcome::moUndetermined;
}

TMoneyOutcome TDriverFR::CancelThenDecide(const TMoneyRecord& Record) {
    // Read the other way round, a slow register could end the receipt between the read and the
    // cancel: the cancel refused, the receipt recorded not done, and printed again on the retry.
    int32_t code;
    try {
        Call(u"printRecVoid");
        code = GetResult();
    } catch (const EError&) {
        // Possibly left open; the next command that finds it open cancels it then.
        FOpenReceiptOwner = describe(Record);
        return TMoneyOutcome::moNone;
    }
    if (code == rcOK) return TMoneyOutcome::moNotDone;
    if (code != kVendorReceiptNotOpen) {
        // Busy still printing it, or any refusal but "no receipt open": it may yet be made.
        if (!IsLinkError(code)) {
            FOpenReceiptOwner = describe(Record);
            JournalLog(u"ККТ отказала в аннулировании чека " + describe(Record) + u" (" + decimal(code) + u", " +
                       FDrvResultDescr + u"): проведён ли он, пока неизвестно");
        }
        return TMoneyOutcome::moNone;
    }
    // No receipt open: the counters read now tell whether it ended before the cancel came.
    TRegisterCounters now;
    try {
        if (ReadCounters(now) == rcOK) return OutcomeOf(Record, now);
    } catch (const EError&) {
    }
    return TMoneyOutcome::moNone;
}

TMoneyOutcome TDriverFR::AskRegister(const TMoneyRecord& Record, TRegisterCounters& Now, bool& Reached,
                                      bool SerialJustRead) {
    Reached = ReadCountersReconnecting(Now, SerialJustRead);
    const TMoneyOutcome outcome = Reached ? OutcomeOf(Record, Now) : TMoneyOutcome::moNone;
    // Not ended, or its end never arrived: it may still be open on the register, which would
    // refuse every new receipt.
    if (outcome == TMoneyOutcome::moNotDone && Record.Kind == TMoneyKind::mkReceipt) return CancelThenDecide(Record);
    return outcome;
}

// ---- the operation ----

int32_t TDriverFR::RunMoneyOperation(TMoneyOperation& Op, TFiscalResult& Result) {
    int32_t code = RequireSerial();
    if (code != rcOK) return code;
    TMoneyJournal journal(JournalFolder());
    code = SettleJournal(journal);
    if (code != rcOK) return code;

    const std::string fingerprint = FingerprintText(Op.Prints.ByValue);
    TRegisterCounters baseline;
    code = ReadCounters(baseline);
    if (code != rcOK) return code;
    if (TMoneyRecord* earlier = journal.AwaitingRetry(Op.Kind, fingerprint, FingerprintText(Op.Prints.ByType),
                                                      FDeviceSerialNum, MoneyClockNow())) {
        // Done, and the host never heard: this is its retry. Answered only once the journal says so,
        // or an identical sale later would be answered from it too. A record the register's
        // counters contradict was not made on it as it stands (written by hand, or the register's
        // memory replaced): it answers nothing, now or later, and the sale prints.
        const bool agrees = RegisterHas(*earlier, baseline);
        earlier->Answered = true;
        code = SaveJournalFirst(journal);
        if (code != rcOK) return code;
        if (agrees) {
            Result = earlier->Answer;
            JournalLog(u"Повтор операции " + describe(*earlier) + u", уже проведённой ККТ: ответ с её номерами, ничего не напечатано");
            return rcOK;
        }
        JournalLog(u"ВНИМАНИЕ: запись журнала " + describe(*earlier) + u" (смена " + decimal(earlier->Answer.DayNum) +
                   u", чек " + decimal(earlier->Answer.RecNum) + u") не согласуется со счётчиками ККТ (смена " +
                   decimal(baseline.Shift) + u", последний чек " + decimal(baseline.Receipt) +
                   u"): она не принята как ответ, и операция проводится");
    }
    if (Op.Check) code = Op.Check(baseline);
    if (code != rcOK) return code;

    TMoneyRecord fresh;
    fresh.Kind = Op.Kind;
    fresh.Fingerprint = fingerprint;
    fresh.Sum = Op.Sum;
    fresh.Baseline = baseline;
    fresh.Answered = false;
    fresh.Serial = FDeviceSerialNum;
    fresh.Device = FDeviceID;
    fresh.Begun = utf16ToUtf8(nowText(u"yyyy-mm-dd hh:nn:ss"));
    TMoneyRecord& record = journal.Add(std::move(fresh));
    // Without its record on disk a lost answer could not be settled: nothing is sent.
    code = SaveJournalFirst(journal);
    if (code != rcOK) return code;

    if (Op.Prepare) {
        try {
            code = Op.Prepare();
        } catch (...) {
            CancelFailed(journal, record);
            throw;
        }
        if (code != rcOK) {
            CancelFailed(journal, record);
            return code;
        }
    }

    std::exception_ptr raised;
    try {
        auto commit = [&] {
            std::vector<Arg> args = Op.CommitArgs;
            Call(Op.CommitMethod, args);
            return GetResult();
        };
        code = commit();
        // Cash refused because a receipt or a slip is open: it is no live operation's (the lock is
        // held). Cleared and sent once more, but only once the drawer shows nothing moved.
        if ((code == kVendorReceiptOpen || code == kVendorDocumentOpen) && Op.Kind != TMoneyKind::mkReceipt &&
            NothingMoved(record) && ClearStrayDocument(code, u"команда отправлена снова"))
            code = commit();
    } catch (const EError&) {
        raised = std::current_exception();
    }
    if (raised || code != rcOK) return SettleCommit(journal, record, raised, code, Result);
    record.State = TMoneyState::msCommitted;
    // Not flushed on its own: lost to a power cut, the record is begun and the counters show it
    // done; the settled record after it is flushed before the host is told.
    SaveJournal(journal, false);
    SettleDone(journal, record, Result, true);
    return rcOK;
}

int32_t TDriverFR::SettleJournal(TMoneyJournal& Journal) {
    const int32_t code = OpenJournal(Journal);
    if (code != rcOK) return code;
    while (TMoneyRecord* pending = Journal.Pending()) {
        if (SettlePending(Journal, *pending) == TPending::Unreachable) {
            FOperationText = kEarlierUnknown;
            return rcReceiptResultUnknown;
        }
    }
    return rcOK;
}

bool TDriverFR::NothingMoved(const TMoneyRecord& Record) {
    TRegisterCounters now;
    return ReadCounters(now) == rcOK && OutcomeOf(Record, now) == TMoneyOutcome::moNotDone;
}

bool TDriverFR::ClearStrayDocument(int32_t Refusal, const std::u16string& Then) {
    if (Refusal == kVendorReceiptOpen) {
        JournalLog(u"На ККТ открыт чек, " +
                   (FOpenReceiptOwner.empty()
                        ? std::u16string(u"о котором журнал не знает (программа была прервана, журнал потерян "
                                         u"или чек начат другой программой)")
                        : u"оставленный операцией журнала " + FOpenReceiptOwner) +
                   u": он аннулирован, и " + Then);
        FOpenReceiptOwner.clear();
        // What the command sent again answers tells whether the cancel took.
        Call(u"printRecVoid");
        return true;
    }
    if (Refusal == kVendorDocumentOpen) {
        // A slip holds no money: ending it prints the lines it was sent, which is what they were
        // sent for.
        JournalLog(u"На ККТ открыт нефискальный документ, оставленный прерванной печатью (связь потеряна, "
                   u"программа прервана или завершение документа не прошло): он завершён, напечатано то, что в "
                   u"него было отправлено, и " + Then);
        Call(u"endNonFiscal");
        return true;
    }
    return false;
}

int32_t TDriverFR::CallClearingStray(const std::u16string& Name, const std::u16string& Then,
                                     const std::vector<Arg>& Args) {
    // Sent under the register's lock: an open receipt or slip belongs to no live operation of ours
    // (a killed host, a lost link, a lost journal, another program, a cancel that was refused), and
    // would refuse the command for good.
    int32_t code = CallChecked(Name, Args);
    if (ClearStrayDocument(code, Then)) {
        code = CallChecked(Name, Args);
    } else {
        FOpenReceiptOwner.clear();  // nothing was left open
    }
    return code;
}

void TDriverFR::SettleDone(TMoneyJournal& Journal, TMoneyRecord& Record, TFiscalResult& Result, bool Answered) {
    ReadDoneNumbers(Result);
    Record.State = TMoneyState::msSettled;
    Record.Outcome = TMoneyOutcome::moDone;
    Record.Answer = Result;
    Record.Answered = Answered;
    if (!Answered) {
        // Its retry is awaited from now, however long the register was out of reach; and only on
        // the register whose counters showed it done.
        Record.KnownAt = MoneyClockNow();
        if (Record.LostAt == 0) Record.LostAt = Record.KnownAt;
        if (Record.Serial.empty()) Record.Serial = FDeviceSerialNum;
    }
    SaveJournal(Journal);
}

void TDriverFR::CancelFailed(TMoneyJournal& Journal, TMoneyRecord& Record) {
    if (Record.Kind == TMoneyKind::mkReceipt) {
        try {
            // Its value and error state are not examined: the answer stays the failure's.
            Call(u"printRecVoid");
        } catch (const EError& e) {
            // Possibly left open on the register: the record stays begun, and the next money
            // operation on this register cancels it first.
            JournalLog(u"Чек не аннулирован (" + e.message() + u"); он будет аннулирован перед следующей операцией");
            SaveJournal(Journal);
            return;
        }
    }
    Record.State = TMoneyState::msSettled;
    Record.Outcome = TMoneyOutcome::moNotDone;
    SaveJournal(Journal);
}

int32_t TDriverFR::SettleCommit(TMoneyJournal& Journal, TMoneyRecord& Record, std::exception_ptr Raised, int32_t Code,
                                TFiscalResult& Result) {
    // The commit's error state, for the answer if the operation turns out not done.
    const int32_t commitResult = FDrvResult;
    const std::u16string commitText = FDrvResultDescr;
    // The register answered, with an error: it may still have made the document (paper out while
    // the fiscalized receipt printed, a cover opened, a cutter jammed).
    const bool answered = !Raised && !IsLinkError(Code);
    TRegisterCounters now;
    bool reached = false;
    const TMoneyOutcome outcome = AskRegister(Record, now, reached);
    if (outcome == TMoneyOutcome::moDone) {
        if (answered)
            JournalLog(u"ВНИМАНИЕ: " +
                       std::u16string(Record.Kind == TMoneyKind::mkReceipt   ? u"чек пробит"
                                      : Record.Kind == TMoneyKind::mkDeposit ? u"внесение проведено"
                                                                             : u"выплата проведена") +
                       u", но ККТ сообщила об ошибке " + decimal(commitResult) + u" (" + commitText + u"): " +
                       describe(Record) + u" по счётчикам ККТ проведена, программе сообщено об успехе");
        else
            JournalLog(u"Ответ ККТ на " + describe(Record) + u" потерян; по счётчикам ККТ операция проведена");
        SettleDone(Journal, Record, Result, true);
        return rcOK;
    }
    if (outcome == TMoneyOutcome::moNotDone) {
        if (!answered) JournalLog(u"Ответ ККТ на " + describe(Record) + u" потерян; по счётчикам ККТ операция не проведена");
        Record.State = TMoneyState::msSettled;
        Record.Outcome = TMoneyOutcome::moNotDone;
        SaveJournal(Journal);
        FDrvResult = commitResult;
        FDrvResultDescr = commitText;
        if (Raised) std::rethrow_exception(Raised);
        return Code;
    }
    JournalLog(u"Ответ ККТ на " + describe(Record) +
               (answered ? u": ошибка " + decimal(commitResult) + u" (" + commitText + u")" : std::u16string(u" потерян")) +
               (reached ? u", и счётчики ККТ не позволяют понять, проведена ли операция" : u", и связи с ККТ нет") +
               u": результат будет выяснен при следующей операции");
    Record.State = TMoneyState::msUnknown;
    Record.LostAt = MoneyClockNow();
    SaveJournal(Journal);
    FOperationText = kOutcomeUnknown;
    return rcReceiptResultUnknown;
}

TDriverFR::TPending TDriverFR::SettlePending(TMoneyJournal& Journal, TMoneyRecord& Pending) {
    if (!Pending.Serial.empty() && !FDeviceSerialNum.empty() && Pending.Serial != FDeviceSerialNum) {
        // Another register's counters say nothing of it.
        Pending.State = TMoneyState::msSettled;
        Pending.Outcome = TMoneyOutcome::moUndetermined;
        SaveJournal(Journal);
        JournalLog(u"ВНИМАНИЕ: " + describe(Pending) + u" сделана на ККТ с заводским номером " + Pending.Serial +
                   u", а подключена ККТ " + FDeviceSerialNum +
                   u": сверить её нельзя, проведена ли она, неизвестно. Сверьте с контрольной лентой прежней ККТ");
        return TPending::Settled;
    }
    TRegisterCounters now;
    bool reached = false;
    // The serial number was read at this operation's start.
    const TMoneyOutcome outcome = AskRegister(Pending, now, reached, true);
    if (outcome == TMoneyOutcome::moNone) {
        JournalLog(u"Не выяснено, проведена ли " + describe(Pending) + u": нет связи с ККТ, или она ещё занята ею");
        return TPending::Unreachable;
    }
    if (outcome == TMoneyOutcome::moDone) {
        TFiscalResult numbers = DefaultFiscalResult();
        SettleDone(Journal, Pending, numbers, false);
        JournalLog(u"Прежняя операция " + describe(Pending) +
                   u": проведена; ответ о ней до программы не дошёл, и её повтор с теми же данными в течение суток "
                   u"получит его, ничего не печатая");
        return TPending::Settled;
    }
    Pending.State = TMoneyState::msSettled;
    Pending.Outcome = outcome;
    SaveJournal(Journal);
    if (outcome == TMoneyOutcome::moUndetermined)
        JournalLog(u"ВНИМАНИЕ: не удаётся определить, проведена ли " + describe(Pending) + u" (смена " +
                   decimal(Pending.Baseline.Shift) + u" -> " + decimal(now.Shift) + u", чек " +
                   decimal(Pending.Baseline.Receipt) + u" -> " + decimal(now.Receipt) +
                   u"); она закрыта как неизвестная. Сверьте с контрольной лентой");
    else
        JournalLog(u"Прежняя операция " + describe(Pending) + u": " + MoneyOutcomeText(outcome));
    return TPending::Settled;
}

}  // namespace fr
