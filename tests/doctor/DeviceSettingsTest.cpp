// Where fr-doctor --device takes a device's settings: the command line over the newest debug-log
// header of the device, the header written by the driver itself as Enable writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "../device/FakeEquipmentManager.h"
#include "support/TempFolder.h"
#include "adapter/uDriver.h"
#include "automation/Errors.h"
#include "automation/Text.h"
#include "doctor/uDoctorDeviceSettings.h"
#include "support/FakeUniversalDriver.h"

namespace fr::doctor {
namespace {

namespace fs = std::filesystem;
using fr::test::TempFolder;
using Values = std::vector<std::pair<std::u16string, Variant>>;

// A driver opened on the device inside `devices` (1C's devices folder) and enabled with these
// settings and its debug log on: Enable writes the log's header there.
void WriteHeader(const TempFolder& devices, const std::u16string& deviceId, const Values& values) {
    // The device's own folder under the devices folder, where Enable writes the debug log.
    fs::create_directories(devices.path / fs::path(deviceId));
    // Every creation gets a fresh fake universal driver, so Enable succeeds without a register.
    ScopedOleFactoryHook hook{[](const std::u16string&) { return std::make_shared<fr::test::FakeUniversalDriver>(); }};
    auto manager = std::make_shared<fr::test::FakeEquipmentManager>();
    // Init takes DevicesFolder from the manager, so the log lands in devices/deviceId.
    manager->properties[u"DevicesFolder"] = devices.text();
    auto driver = TBaseObject::create<TDriverFR>();
    DispatchObject obj{driver};
    std::vector<Arg> init{Arg(Variant(std::shared_ptr<AutomationObject>(manager))), Arg(Variant(), true)};
    obj.call(u"Init", init);
    std::vector<Arg> open{Arg(Variant(deviceId)), Arg(Variant(), true)};
    obj.call(u"Open", open);
    // The case's values go in first, then the log is switched on, so the header Enable writes
    // carries them.
    for (const auto& [id, value] : values) driver->SetSettingValue(id, value);
    driver->SetSettingValue(u"DebugLogEnabled", Variant(true));
    // Enable writes the header and Disable closes the session. A false answer from either fails
    // with the method's name.
    for (const char16_t* method : {u"Enable", u"Disable"}) {
        std::vector<Arg> args{Arg(Variant()), Arg(Variant(), true), Arg(Variant(0))};
        ASSERT_TRUE(obj.call(method, args).toBool()) << u8(method);
    }
}

// The day's log file of the device moved back to an earlier day.
void MakeOlderDay(const TempFolder& devices, const std::u16string& deviceId) {
    // Only files named Debug_2… are renamed, to a fixed day in 2000. A header written afterwards
    // goes to today's file and is the newer one.
    for (const auto& e : fs::directory_iterator(devices.path / fs::path(deviceId)))
        if (e.path().filename().string().starts_with("Debug_2"))
            fs::rename(e.path(), e.path().parent_path() / "Debug_2000.01.01.log");
}

// The device's log files, for a failure's message.
std::string LogText(const TempFolder& devices, const std::u16string& deviceId) {
    std::string text;
    std::error_code ec;
    // The error_code form: a device folder that was never made gives empty text instead of
    // throwing.
    for (const auto& e : fs::directory_iterator(devices.path / fs::path(deviceId), ec)) {
        std::ifstream in(e.path(), std::ios::binary);
        text += e.path().filename().string() + ":\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

struct Case {
    const char* name;
    std::u16string device = u"Касса №1";       // the device the doctor is asked about
    std::u16string logged = u"Касса №1";       // the device whose header is in the log
    Values olderDay;                             // a header on an earlier day; none when empty
    Values header;                               // today's header; none when empty
    Values secondHeader;                         // a later header the same day; none when empty
    // Raw "id=value" texts, each parsed by ParseSettingOption before the search.
    std::vector<std::u16string> options;
    // Expected
    bool found = true;
    // Expected store values. Where no source sets them, they are what an empty store holds, as
    // nothing_at_all shows.
    int32_t port = 1, baud = 115200, model = 0, connection = 0;
    std::u16string ip = u"0.0.0.0";
    // How many settings came from options and from the log. An option that overrides a header
    // value takes it out of fromLog.
    int fromOptions = 0, fromLog = 0;
    // Options that could not be used, one problem each.
    size_t problems = 0;
};

// A serial connection: model 8 on COM3 at 9600 baud.
const Values kSerial3 = {{u"ModelIndex", Variant(8)}, {u"PortNumber", Variant(3)}, {u"BaudRate", Variant(9600)}};

// gtest names a failing case by its name field instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DeviceSettings : public ::testing::TestWithParam<Case> {};

TEST_P(DeviceSettings, OptionsOverTheNewestHeaderOfTheDevice) {
    const Case& c = GetParam();
    TempFolder devices;
    // The older header is written and renamed first, because every WriteHeader call writes to
    // today's file.
    if (!c.olderDay.empty()) {
        WriteHeader(devices, c.logged, c.olderDay);
        MakeOlderDay(devices, c.logged);
    }
    if (!c.header.empty()) WriteHeader(devices, c.logged, c.header);
    if (!c.secondHeader.empty()) WriteHeader(devices, c.logged, c.secondHeader);
    std::vector<TSettingOption> options;
    for (const std::u16string& o : c.options) options.push_back(ParseSettingOption(o));
    // The log folder is that of the logged device, while the device asked about may differ. The
    // Касса №2 cases show that a header of another device gives no values.
    const TDeviceSettings s = FindDeviceSettings(options, (devices.path / fs::path(c.logged)).u16string(), c.device);
    EXPECT_EQ(s.Found(), c.found);
    // LogText is attached to the first value check, so a mismatch shows what the log held.
    EXPECT_EQ(s.Store->GetSettingValueInt(u"PortNumber"), c.port) << LogText(devices, c.logged);
    EXPECT_EQ(s.Store->GetSettingValueInt(u"BaudRate"), c.baud);
    EXPECT_EQ(s.Store->GetSettingValueInt(u"ModelIndex"), c.model);
    EXPECT_EQ(s.Store->GetSettingValueInt(u"ConnectionType"), c.connection);
    EXPECT_EQ(u8(s.Store->GetSettingValueStr(u"IPAddress")), u8(c.ip));
    EXPECT_EQ(s.FromOptions, c.fromOptions);
    EXPECT_EQ(s.FromLog, c.fromLog);
    // LogFile names the log that was used; it must be empty exactly when nothing came from a log.
    EXPECT_EQ(s.LogFile.empty(), c.fromLog == 0);
    EXPECT_EQ(s.Problems.size(), c.problems);
}

// Every header lists all the driver's settings: fromLog counts them all.
const int kAll = TBaseObject::create<TDriverFR>()->SettingsCount();

// In ids_without_case, ids match without regard to case and the later option wins (7). Both
// options count in fromOptions, yet fromLog loses only the one setting. In unusable_options_named,
// an unknown id and a non-number make two problems, and the header stays whole.
INSTANTIATE_TEST_SUITE_P(
    Sources, DeviceSettings,
    ::testing::Values(
        Case{.name = "header_only", .header = kSerial3, .port = 3, .baud = 9600, .model = 8, .fromLog = kAll},
        Case{.name = "option_over_header", .header = kSerial3, .options = {u"PortNumber=5"},
             .port = 5, .baud = 9600, .model = 8, .fromOptions = 1, .fromLog = kAll - 1},
        Case{.name = "ids_without_case", .header = kSerial3, .options = {u"portnumber=6", u"PORTNUMBER=7"},
             .port = 7, .baud = 9600, .model = 8, .fromOptions = 2, .fromLog = kAll - 1},
        Case{.name = "options_only_when_the_log_has_another_device", .logged = u"Касса №2", .header = kSerial3,
             .options = {u"ModelIndex=8", u"PortNumber=4"}, .port = 4, .model = 8, .fromOptions = 2},
        Case{.name = "nothing_when_the_log_has_another_device", .logged = u"Касса №2", .header = kSerial3,
             .found = false},
        Case{.name = "nothing_at_all", .found = false},
        Case{.name = "the_later_header_of_the_day", .header = kSerial3,
             .secondHeader = {{u"ModelIndex", Variant(8)}, {u"PortNumber", Variant(9)}, {u"BaudRate", Variant(9600)}},
             .port = 9, .baud = 9600, .model = 8, .fromLog = kAll},
        Case{.name = "today_over_an_earlier_day",
             .olderDay = {{u"ModelIndex", Variant(2)}, {u"PortNumber", Variant(2)}}, .header = kSerial3,
             .port = 3, .baud = 9600, .model = 8, .fromLog = kAll},
        Case{.name = "an_earlier_day_when_today_has_none", .olderDay = kSerial3, .port = 3, .baud = 9600,
             .model = 8, .fromLog = kAll},
        Case{.name = "a_text_setting_without_its_quotes",
             .header = {{u"ConnectionType", Variant(1)}, {u"IPAddress", Variant(u"192.168.0.7")}, {u"ModelIndex", Variant(8)}},
             .model = 8, .connection = 1, .ip = u"192.168.0.7", .fromLog = kAll},
        Case{.name = "unusable_options_named", .header = kSerial3, .options = {u"Frobnicator=1", u"PortNumber=abc"},
             .port = 3, .baud = 9600, .model = 8, .fromLog = kAll, .problems = 2}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The value is everything after the first '=', so "a=b" survives. A missing '=' or an empty id
// throws EError.
TEST(SettingOption, TakesIdEqualsValue) {
    EXPECT_EQ(u8(ParseSettingOption(u"IPAddress=10.0.0.1").Value), "10.0.0.1");
    EXPECT_EQ(u8(ParseSettingOption(u"DefCashierName=a=b").Value), "a=b");
    EXPECT_THROW(ParseSettingOption(u"PortNumber"), EError);
    EXPECT_THROW(ParseSettingOption(u"=3"), EError);
}

}  // namespace
}  // namespace fr::doctor
