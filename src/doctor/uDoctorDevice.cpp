/*
 * Checks one device: reports its settings, connects the register through the universal driver and
 * reads its serial number, shift number and clock. Before anything is sent, the folder whose money
 * journal last names this device is looked up and its lock taken without waiting; when the serial
 * read after connecting points to another folder, that folder's lock is tried on a second lock
 * object. A busy lock ends the check with a warning, and both lock objects live until CheckDevice
 * returns. Each outcome becomes a finding, appended in order, and a failed serial connection is
 * told apart by whether its port is free.
 */
#include "doctor/uDoctorDevice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "adapter/uDeviceTime.h"
#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "automation/AutomationObject.h"
#include "doctor/uDoctorRegister.h"
#include "automation/Errors.h"
#include "automation/Text.h"
#include "platform/Platform.h"

namespace fr::doctor {

namespace {
namespace fs = std::filesystem;
const char* kCheck = "device";

std::u16string number(int64_t n) { return u16(std::to_string(n)); }

// Advice shared by the busy-lock and busy-port findings.
const std::u16string kTryLater =
    u"подождите, пока другая программа (второй экземпляр 1С, другая касса на этом компьютере) закончит, и повторите "
    u"проверку.";

// connected: the register was known only once connected, and its serial number read.
std::u16string busyText(const std::u16string& device, const std::u16string& folder, bool connected) {
    // connected picks the last sentence: only the serial number was read and the register let go,
    // or nothing was sent at all.
    return u"ККТ устройства «" + device + u"» занята: на ней сейчас работает другая программа (замок " + folder +
           TMoneyJournal::kLockName + u" взят). " +
           (connected ? u"Прочитан только заводской номер, ККТ сразу отпущена." : u"Проверка не проводилась, на ККТ ничего не отправлено.");
}

std::u16string connectionText(const TDeviceSettings& s) {
    TDriverFR& d = *s.Store;
    // A nonzero ConnectionType is shown as address:port; zero as the port name with its baud rate.
    if (d.GetSettingValueInt(u"ConnectionType") != 0)
        return d.GetSettingValueStr(u"IPAddress") + u":" + number(d.GetSettingValueInt(u"TCPPort"));
    return RegisterPortName(s) + u", " + number(d.GetSettingValueInt(u"BaudRate")) + u" бод";
}

TDoctorFinding settingsFinding(const std::u16string& device, const TDeviceSettings& s) {
    std::u16string from;
    // FromOptions and FromLog are used as counts, so a source with zero settings is left out; with
    // both, they are joined by "; ".
    if (s.FromOptions) from = u"из командной строки: " + number(s.FromOptions);
    if (s.FromLog)
        from += (from.empty() ? u"" : u"; ") + std::u16string(u"из заголовка отладочного лога ") + s.LogFile +
                u" (строка " + number(s.LogLine) + u"): " + number(s.FromLog);
    return {kCheck, TDoctorLevel::dlOK,
            u"Устройство «" + device + u"»: настройки " + from + u"; модель " +
                number(s.Store->GetSettingValueInt(u"ModelIndex")) + u", " + connectionText(s) + u".",
            u""};
}

// The lock of the register's folder, taken without waiting; a finding when it is not taken.
std::optional<TDoctorFinding> takeLock(const std::u16string& device, const std::u16string& folder, bool connected,
                                       platform::FileLock& lock) {
    // A register no driver has kept a journal of yet has no folder: nobody holds its lock, and
    // the doctor makes nothing.
    if (!platform::directoryExists(folder)) return std::nullopt;
    std::u16string why;
    // A wait of 0 means no waiting: Locked is success with no finding, Busy means another holder,
    // Failed falls through to a finding with the reason Acquire wrote into why.
    switch (lock.Acquire(folder + TMoneyJournal::kLockName, 0, why)) {
        case platform::FileLock::Result::Locked: return std::nullopt;
        case platform::FileLock::Result::Busy: return TDoctorFinding{kCheck, TDoctorLevel::dlWarning, busyText(device, folder, connected), kTryLater};
        case platform::FileLock::Result::Failed: break;
    }
    return TDoctorFinding{kCheck, TDoctorLevel::dlWarning,
                          u"Замок ККТ " + folder + TMoneyJournal::kLockName + u" не взять: " + why +
                              u". Проверка не проводилась.",
                          u"проверьте права на папку журналов и исключения антивируса (проверка fr-doctor без --device)."};
}

// The register's time of day against the computer's, in seconds, within half a day either way.
int64_t clockDrift(const std::u16string& deviceTime) {
    // The register tells whole seconds: the computer's clock is taken so too.
    const double now = std::floor(platform::nowLocal() * 86400.0) / 86400.0;
    const double device = DeviceTimeToDateTime(deviceTime, now);
    int64_t drift = std::llround((device - now) * 86400.0);
    // A difference beyond half a day is taken across midnight: a raw 86380 s becomes -20 s.
    if (drift > 43200) drift -= 86400;
    if (drift < -43200) drift += 86400;
    return drift;
}

std::u16string durationText(int64_t seconds) {
    // The sign is dropped here; the caller words the direction. Above an hour seconds are dropped:
    // 3725 s gives 1 h 2 min.
    seconds = std::llabs(seconds);
    if (seconds < 60) return number(seconds) + u" с";
    if (seconds < 3600) return number(seconds / 60) + u" мин " + number(seconds % 60) + u" с";
    return number(seconds / 3600) + u" ч " + number(seconds % 3600 / 60) + u" мин";
}

// lock: the one for the register read now, when it is not the one taken before connecting.
void readRegister(const std::u16string& device, const std::u16string& journalsRoot, const std::u16string& knownFolder,
                  TRegister& reg, platform::FileLock& lock, TDoctorFindings& findings) {
    TDrvError e;
    // As the driver reads it: some registers pad it with blanks.
    const std::u16string serial = trim(reg.Read(u"SN", e).toText());
    if (e.Code) {
        findings.push_back({kCheck, TDoctorLevel::dlError, u"ККТ подключена, но заводской номер не прочитан: " + DrvErrorText(e) + u".",
                            u"проверьте модель ККТ в настройках устройства."});
        return;
    }
    const std::u16string name = u"ККТ " + MoneyJournalFolderOfSerial(serial);
    // Ends with a path delimiter, as RegisterFolderOfDevice's result does, so the two compare as
    // strings.
    const std::u16string folder = platform::includeTrailingPathDelimiter(journalsRoot + MoneyJournalFolderOfSerial(serial));
    // When it equals the folder checked before connecting, that check stands and no lock is tried
    // again.
    if (folder != knownFolder) {
        // Known only now (or the device has since been set up on another register): its lock is
        // tried now, and a register another program works on is let go at once.
        if (auto busy = takeLock(device, folder, true, lock)) {
            findings.push_back(std::move(*busy));
            return;
        }
    }
    findings.push_back({kCheck, TDoctorLevel::dlOK, name + u": подключена, заводской номер " + serial + u".", u""});
    // e is reused across reads; each read's Code is checked right after it.
    const int32_t shift = reg.Read(u"SmenNum", e).toInt();
    if (e.Code)
        findings.push_back({kCheck, TDoctorLevel::dlWarning, name + u": номер смены не прочитан: " + DrvErrorText(e) + u".", u""});
    else
        findings.push_back({kCheck, TDoctorLevel::dlOK,
                            name + u": смена №" + number(shift) +
                                u" (текущая или последняя закрытая: открыта ли она, универсальный драйвер не сообщает).",
                            u""});
    const std::u16string time = reg.Read(u"GetTime", e).toText();
    if (e.Code) {
        findings.push_back({kCheck, TDoctorLevel::dlWarning, name + u": время ККТ не прочитано: " + DrvErrorText(e) + u".", u""});
        return;
    }
    const int64_t drift = clockDrift(time);
    // Six or more characters are shown as hh:mm:ss from the first six, e.g. "235950" as 23:59:50;
    // shorter text as it is.
    const std::u16string shown = time.size() >= 6 ? time.substr(0, 2) + u":" + time.substr(2, 2) + u":" + time.substr(4, 2) : time;
    // Only a drift strictly above kClockDriftSeconds warns; the drift is reported either way.
    if (std::llabs(drift) > kClockDriftSeconds)
        findings.push_back({kCheck, TDoctorLevel::dlWarning,
                            name + u": часы ККТ (" + shown + u") " + (drift > 0 ? u"спешат" : u"отстают") + u" на " +
                                durationText(drift) + u" относительно часов компьютера.",
                            u"поставьте время ККТ из программы 1С (установка даты и времени ККТ) или исправьте часы "
                            u"компьютера, если неверны они."});
    else
        findings.push_back({kCheck, TDoctorLevel::dlOK,
                            name + u": часы ККТ (" + shown + u") расходятся с часами компьютера на " + durationText(drift) + u".",
                            u""});
}
}  // namespace

// Each subfolder's journal is read from the current file, else the earlier file, else that file's
// previous copy, and the folder whose records of this device have the latest Begun wins; empty
// when none does.
std::u16string RegisterFolderOfDevice(const std::u16string& journalsRoot, const std::u16string& deviceId) {
    std::u16string found;
    std::string newest;
    std::error_code ec;
    // Errors go into ec, so an unreadable root gives an empty result rather than an exception.
    for (const auto& dir : fs::directory_iterator(fs::path(journalsRoot), ec)) {
        if (!dir.is_directory(ec)) continue;
        TMoneyJournalFile journal;
        try {
            if (fs::exists(dir.path() / TMoneyJournal::kFileName, ec)) {
                journal = ReadMoneyJournalLog((dir.path() / TMoneyJournal::kFileName).u16string()).Journal.File;
            } else {
                const std::u16string file = (dir.path() / TMoneyJournal::kEarlierFileName).u16string();
                platform::FileRead read = platform::readFile(file);
                if (read.State != platform::FileRead::Read) read = platform::readFile(file + TMoneyJournal::kPreviousSuffix);
                if (read.State != platform::FileRead::Read) continue;
                journal = MoneyJournalFromText(read.Bytes);
            }
            for (const TMoneyRecord& r : journal.Records)
                // Begun is the local time "yyyy.mm.dd hh:nn:ss": it sorts as it reads.
                if (r.Device == deviceId && (found.empty() || r.Begun > newest)) {
                    found = platform::includeTrailingPathDelimiter(dir.path().u16string());
                    newest = r.Begun;
                }
        } catch (const EError&) {
            // A journal that does not read names no device here; the check without --device says so.
        }
    }
    return found;
}

TDoctorFindings CheckDevice(const std::u16string& deviceId, const TDeviceSettings& settings,
                            const std::u16string& journalsRoot, ui::TPortOpener& opener) {
    TDoctorFindings findings;
    // Each problem is a warning even when settings were found.
    for (const std::u16string& p : settings.Problems)
        findings.push_back({kCheck, TDoctorLevel::dlWarning, u"Настройка не применена: " + p, u"исправьте значение --setting."});
    // Without settings nothing is locked or sent.
    if (!settings.Found()) {
        findings.push_back(
            {kCheck, TDoctorLevel::dlWarning,
             u"Настроек устройства «" + deviceId +
                 u"» нет: драйвер их не хранит (их передаёт 1С), а в отладочном логе нет его заголовка. ККТ не проверялась.",
             u"укажите их: fr-doctor --device \"" + deviceId +
                 u"\" --setting ModelIndex=… --setting PortNumber=… --setting BaudRate=… (или ConnectionType=1, "
                 u"IPAddress, TCPPort); либо включите в настройках устройства «Отладочный лог», подключите устройство один "
                 u"раз (например, «Тест устройства») и повторите проверку."});
        return findings;
    }
    findings.push_back(settingsFinding(deviceId, settings));
    platform::FileLock lock, readLock;
    // The register this device has worked with, when its journals tell: its lock before anything is sent.
    const std::u16string known = RegisterFolderOfDevice(journalsRoot, deviceId);
    if (!known.empty())
        if (auto busy = takeLock(deviceId, known, false, lock)) {
            findings.push_back(std::move(*busy));
            return findings;
        }
    try {
        TRegister reg(CreateOleObject(kUniversalDriverProgID));
        if (const TDrvError e = reg.Connect(settings); e.Code) {
            const bool serial = settings.Store->GetSettingValueInt(u"ConnectionType") == 0;
            // Only a serial connection consults the opener: a port it reports as not free is a
            // warning, any other connect failure an error.
            if (serial && !opener.IsPortFree(RegisterPortName(settings)))
                findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                    u"ККТ устройства «" + deviceId + u"» не подключена: порт " + RegisterPortName(settings) +
                                        u" занят другой программой или его нет (" + DrvErrorText(e) + u").",
                                    u"если ККТ подключена к этому порту, " + kTryLater});
            else
                findings.push_back({kCheck, TDoctorLevel::dlError,
                                    u"ККТ устройства «" + deviceId + u"» не подключается (" + connectionText(settings) + u"): " +
                                        DrvErrorText(e) + u".",
                                    u"проверьте, что ККТ включена и подключена, и её модель, порт и скорость в настройках устройства."});
            return findings;
        }
        // readLock is separate so a second register's lock does not release the one already held
        // in lock.
        readRegister(deviceId, journalsRoot, known, reg, readLock, findings);
    } catch (const EError& e) {
        // Creation of the universal driver or any of its calls throwing EError ends here, after
        // the findings already made.
        findings.push_back({kCheck, TDoctorLevel::dlError,
                            std::u16string(u"Универсальный драйвер ") + kUniversalDriverProgID + u" не отвечает: " + e.message(),
                            u"исправьте то, что fr-doctor без --device говорит об универсальном драйвере."});
    }
    return findings;
}

}  // namespace fr::doctor
