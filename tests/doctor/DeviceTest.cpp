// fr-doctor --device over a scripted register: what it reads and reports, that it sends nothing
// but read-only calls, and that another program holding the register's lock means "busy" with
// nothing sent (or, when the register is known only once connected, with the port let go at once).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/TempFolder.h"
#include "adapter/uMoneyJournal.h"
#include "automation/DateTime.h"
#include "automation/FormatSettings.h"
#include "automation/Text.h"
#include "doctor/uDoctorDevice.h"
#include "platform/Platform.h"
#include "support/FakeUniversalDriver.h"

namespace fr::doctor {
namespace {

namespace fs = std::filesystem;
using fr::test::TempFolder;

// Answers the doctor's question whether a port is free; free by default.
class FakeOpener : public ui::TPortOpener {
public:
    bool free = true;
    bool IsPortFree(const std::u16string&) override { return free; }
};

// The findings as the doctor prints them, one line each, for searching and for failure messages.
std::string Report(const TDoctorFindings& findings) {
    std::string s;
    for (const TDoctorFinding& f : findings) s += u8(DoctorLine(f)) + "\n";
    return s;
}

// Register 0099 on shift 7, with its journals under a temporary root, behind a hook that counts
// creations and hands out the same fake.
struct Register {
    TempFolder journals;
    std::shared_ptr<fr::test::FakeUniversalDriver> fake = std::make_shared<fr::test::FakeUniversalDriver>();
    int created = 0;
    // created stays 0 when the doctor never creates the universal driver; the busy and no-settings
    // tests check this.
    ScopedOleFactoryHook hook{[this](const std::u16string&) -> std::shared_ptr<AutomationObject> {
        ++created;
        return fake;
    }};
    FakeOpener opener;

    Register() {
        fake->values[u"SN"] = Variant(u"0099");
        fake->values[u"SmenNum"] = Variant(7);
        clockAhead(0);
    }
    // The register's clock this many seconds ahead of the computer's.
    void clockAhead(int64_t seconds) {
        // Date-times count in days, so seconds are divided by 86400. For example, 390 s ahead adds
        // about 0.0045.
        const double at = platform::nowLocal() + static_cast<double>(seconds) / 86400.0;
        // The fake answers GetTime with six digits hhnnss in invariant format.
        fake->values[u"GetTime"] = Variant(formatDateTime(u"hhnnss", at, TFormatSettings::invariant()));
    }
    std::u16string root() const { return platform::includeTrailingPathDelimiter(journals.text()); }
    // The lock file sits in the register's journal folder, named SN- plus the serial.
    std::u16string lockFile() const { return (journals.path / "SN-0099" / u8(TMoneyJournal::kLockName)).u16string(); }
    // A journal of register 0099 with a sale made by the device.
    void journalNamesDevice() const {
        TMoneyJournalFile file;
        TMoneyRecord r;
        r.Id = 1;
        r.State = TMoneyState::msSettled;
        r.Outcome = TMoneyOutcome::moDone;
        r.Serial = u"0099";
        r.Device = u"Касса 1";
        r.Begun = "2026.12.01 10:00:00";
        file.Records.push_back(r);
        file.Next = 2;
        // The record ties device «Касса 1» to serial 0099, so the doctor can find the register's
        // lock before creating anything.
        journals.write(fs::path("SN-0099") / u8(TMoneyJournal::kEarlierFileName), MoneyJournalToText(file));  // not carried yet
    }
    TDoctorFindings check(std::vector<TSettingOption> options = {{u"ModelIndex", u"8"}, {u"PortNumber", u"3"}}) {
        // Settings come from the options alone, with no log folder. By default this is model 8 on
        // COM3, and the speed stays at 115200.
        return CheckDevice(u"Касса 1", MergeDeviceSettings(options, nullptr, u""), root(), opener);
    }
};

// A whole read-only check: start, open COM3, three reads, then close and stop.
const std::vector<std::string> kReadOnly = {"start(100)", "OpenPort(COM3,6)", "SN()", "SmenNum()", "GetTime()",
                                            "closePort()", "stop()"};

TEST(DeviceCheck, ReadsTheSerialShiftAndClockSendingNothingElse) {
    Register r;
    const TDoctorFindings f = r.check();
    const std::string report = Report(f);
    EXPECT_EQ(DoctorExitCode(f), 0) << report;
    EXPECT_NE(report.find("ОК       Устройство «Касса 1»: настройки из командной строки: 2; модель 8, COM3, 115200 бод."),
              std::string::npos) << report;
    EXPECT_NE(report.find("ОК       ККТ SN-0099: подключена, заводской номер 0099."), std::string::npos) << report;
    EXPECT_NE(report.find("ОК       ККТ SN-0099: смена №7"), std::string::npos) << report;
    EXPECT_NE(report.find("ОК       ККТ SN-0099: часы ККТ ("), std::string::npos) << report;
    // The exact sequence is compared, so any extra call sent to the register fails here.
    EXPECT_EQ(r.fake->sequence(), kReadOnly);
}

TEST(DeviceCheck, WarnsOfAClockPastFiveMinutes) {
    const struct {
        int64_t ahead;
        int exit;
        const char* line;
    } cases[] = {
        // Half a minute off whole minutes: a second ticking between setting the register's clock
        // and reading it changes no line.
        {0, 0, "ОК       ККТ SN-0099: часы ККТ ("},
        {-4 * 60 - 30, 0, "расходятся с часами компьютера на 4 мин "},
        {6 * 60 + 30, 1, "спешат на 6 мин "},
        {-2 * 3600 - 30, 1, "отстают на 2 ч 0 мин относительно часов компьютера. Что делать: поставьте время ККТ"},
    };
    // 4 min 30 s behind still exits 0 with a note. 6 min 30 s ahead exits 1, showing 6 whole
    // minutes. Two hours behind exits 1 with advice to set the register's time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        Register r;
        r.clockAhead(c.ahead);
        const TDoctorFindings f = r.check();
        const std::string report = Report(f);
        EXPECT_EQ(DoctorExitCode(f), c.exit) << report;
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
    }
}

TEST(DeviceCheck, ARegisterLockedByAnotherProgramIsBusyAndNothingIsSent) {
    Register r;
    // With the register known from the journal, the doctor can test its lock before connecting.
    r.journalNamesDevice();
    platform::FileLock other;
    std::u16string why;
    // Locked means this probe took the lock, playing the other program.
    ASSERT_EQ(other.Acquire(r.lockFile(), 0, why), platform::FileLock::Result::Locked) << u8(why);
    const TDoctorFindings f = r.check();
    const std::string report = Report(f);
    EXPECT_EQ(DoctorExitCode(f), 1) << report;
    EXPECT_NE(report.find("ВНИМАНИЕ ККТ устройства «Касса 1» занята: на ней сейчас работает другая программа"),
              std::string::npos) << report;
    EXPECT_NE(report.find("Проверка не проводилась, на ККТ ничего не отправлено."), std::string::npos) << report;
    // No creation and no call at all: nothing reached the register.
    EXPECT_EQ(r.created, 0) << "the universal driver was created";
    EXPECT_TRUE(r.fake->calls.empty());
}

TEST(DeviceCheck, ARegisterFoundBusyOnceConnectedIsLetGoAtOnce) {
    Register r;
    // The folder exists but no journal names the device, so the serial is learnt only after
    // connecting.
    fs::create_directories(r.journals.path / "SN-0099");  // a register whose journal no record of the device names
    platform::FileLock other;
    std::u16string why;
    ASSERT_EQ(other.Acquire(r.lockFile(), 0, why), platform::FileLock::Result::Locked) << u8(why);
    const TDoctorFindings f = r.check();
    const std::string report = Report(f);
    EXPECT_EQ(DoctorExitCode(f), 1) << report;
    EXPECT_NE(report.find("занята: на ней сейчас работает другая программа"), std::string::npos) << report;
    EXPECT_NE(report.find("Прочитан только заводской номер, ККТ сразу отпущена."), std::string::npos) << report;
    // Only SN is read before the port is closed. SmenNum and GetTime are never sent.
    EXPECT_EQ(r.fake->sequence(), (std::vector<std::string>{"start(100)", "OpenPort(COM3,6)", "SN()", "closePort()", "stop()"}));
}

TEST(DeviceCheck, HoldsTheRegistersLockWhileItTalksToItAndLetsItGoAfter) {
    // Both ways of learning which register the device uses.
    for (const bool journal : {true, false}) {
        SCOPED_TRACE(journal ? "known from the journal" : "known once connected");
        Register r;
        if (journal) r.journalNamesDevice();
        else fs::create_directories(r.journals.path / "SN-0099");
        std::vector<platform::FileLock::Result> tried;
        // While SmenNum is being answered, a second lock attempt must find the lock held by the
        // doctor.
        r.fake->onCall = [&](const fr::test::RecordedCall& c) {
            if (c.name != u"SmenNum") return;
            platform::FileLock probe;
            std::u16string why;
            tried.push_back(probe.Acquire(r.lockFile(), 0, why));
        };
        const TDoctorFindings f = r.check();
        EXPECT_EQ(DoctorExitCode(f), 0) << Report(f);
        // Exactly one probe, since SmenNum is called once, and it found Busy.
        EXPECT_EQ(tried, std::vector<platform::FileLock::Result>{platform::FileLock::Result::Busy});
        platform::FileLock after;
        std::u16string why;
        // After the check the lock can be taken again, so the doctor let it go.
        EXPECT_EQ(after.Acquire(r.lockFile(), 0, why), platform::FileLock::Result::Locked);
    }
}

TEST(DeviceCheck, WithoutSettingsSaysHowToGiveThem) {
    Register r;
    // No options and no log leave nothing to connect with. The result is exit 1 with hints at
    // --setting and the debug log, and no creation.
    const TDoctorFindings f = r.check({});
    const std::string report = Report(f);
    EXPECT_EQ(DoctorExitCode(f), 1) << report;
    EXPECT_NE(report.find("ВНИМАНИЕ Настроек устройства «Касса 1» нет"), std::string::npos) << report;
    EXPECT_NE(report.find("--setting ModelIndex="), std::string::npos) << report;
    EXPECT_NE(report.find("«Отладочный лог»"), std::string::npos) << report;
    EXPECT_EQ(r.created, 0);
}

TEST(DeviceCheck, APortThatDoesNotOpenIsBusyWhenThePickerCannotOpenItEither) {
    const struct {
        bool free;
        int exit;
        const char* line;
    } cases[] = {
        {false, 1, "ВНИМАНИЕ ККТ устройства «Касса 1» не подключена: порт COM3 занят другой программой или его нет (Порт недоступен [-1])."},
        {true, 2, "ОШИБКА   ККТ устройства «Касса 1» не подключается (COM3, 115200 бод): Порт недоступен [-1]."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        Register r;
        r.opener.free = c.free;
        // OpenPort fails with -1. A port the opener calls not free is a busy warning (exit 1); a
        // free one is an error (exit 2).
        r.fake->errors[u"OpenPort"] = {-1, u"Порт недоступен", u""};
        const TDoctorFindings f = r.check();
        const std::string report = Report(f);
        EXPECT_EQ(DoctorExitCode(f), c.exit) << report;
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        // closePort and stop are still sent after the failed open.
        EXPECT_EQ(r.fake->sequence(), (std::vector<std::string>{"start(100)", "OpenPort(COM3,6)", "closePort()", "stop()"}));
    }
}

}  // namespace
}  // namespace fr::doctor
