// Shift, report, cash and clock operations over the scripted universal driver, called by name.
#include <gtest/gtest.h>

#include <functional>

#include "DriverHost.h"
#include "adapter/uDeviceTime.h"
#include "automation/DateTime.h"
#include "dispatch/uEquipmentErrors.h"
#include "platform/Platform.h"

using namespace fr;
using namespace fr::test;

namespace {
// Today's date at a time of day, as the computer's clock gives the date.
double todayAt(int h, int m, int s) {
    // The fake's clock gives only a time of day, so expected dates take today's date from the
    // computer. A run that crosses midnight could disagree.
    const DateParts today = decodeDateTime(platform::nowLocal());
    return encodeDateTime(today.year, today.month, today.day, h, m, s, 0);
}
}  // namespace

// Each operation succeeds, then reads the fiscal result with kFiscalParams appended to its own
// command. The host gets four values, checked against what answerFiscalParams scripts.
TEST(DriverOperations, ShiftAndReportsAnswerTheFiscalResult) {
    struct Case {
        const char16_t* method;
        Variant in;
        Seq calls;
    };
    // These dates are sent as ddmmyy text: 1 March 2024 becomes "010324".
    const double march1 = encodeDate(2024, 3, 1), march31 = encodeDate(2024, 3, 31);
    // Report type mapping seen here: type 1 sends a periodic report by dates with kind 0, and type
    // 2 sends one by shift numbers (5 to 12) with kind 2. Types 3, 4, 5 and 8 send printReport
    // with 5, 6, 0 and 3. OpenDay sends only printNullReceipt; its cashier argument does not
    // appear in any call.
    const Case cases[] = {
        {u"OpenDay", inData({Variant(u"1"), Variant(u"Иванова")}), kSerial + Seq{"printNullReceipt()"}},
        {u"PrintXReport", Variant(), kSerial + Seq{"printXReport()"}},
        {u"PrintZReport", Variant(), kSerial + Seq{"printZReport()"}},
        {u"PrintExtReport", inData({Variant(1), Variant::date(march1), Variant::date(march31)}),
         kSerial + Seq{"printPeriodicReport(0,&010324,&310324)"}},
        {u"PrintExtReport", inData({Variant(2), Variant(), Variant(), Variant(5), Variant(12)}),
         kSerial + Seq{"printPeriodicReport(2,5,12)"}},
        {u"PrintExtReport", inData({Variant(3)}), kSerial + Seq{"printReport(5)"}},
        {u"PrintExtReport", inData({Variant(4)}), kSerial + Seq{"printReport(6)"}},
        {u"PrintExtReport", inData({Variant(5)}), kSerial + Seq{"printReport(0)"}},
        {u"PrintExtReport", inData({Variant(8)}), kSerial + Seq{"printReport(3)"}},
    };
    for (const auto& c : cases) {
        DriverHost<> h;
        answerFiscalParams(*h.fake);
        ASSERT_EQ(h.call(c.method, c.in), 0) << u8(c.method);
        EXPECT_EQ(h.fake->sequence(), c.calls + kFiscalParams) << u8(c.method);
        const VariantArray& a = h.out.array();
        ASSERT_EQ(a.size(), 4u);
        EXPECT_EQ(a.at(0), Variant(7));
        EXPECT_EQ(a.at(1), Variant(3));
        EXPECT_EQ(a.at(2), Variant(-1));
        EXPECT_EQ(a.at(3), Variant::date(todayAt(9, 30, 15)));
    }
}

TEST(DriverOperations, UnsupportedReportTypesAnswer1003WithoutACall) {
    // Types 0, 6, 7, 9 and -1 are refused before any call, even the serial number read.
    for (int type : {0, 6, 7, 9, -1}) {
        DriverHost<> h;
        EXPECT_EQ(h.call(u"PrintExtReport", inData({Variant(type)})), 1003) << type;
        EXPECT_EQ(h.description(), "Команда не поддерживается устройством");
        EXPECT_TRUE(h.fake->sequence().empty()) << type;
    }
}

TEST(DriverOperations, UniversalDriverErrorsReachTheHost) {
    struct Case {
        const char16_t* method;
        Variant in;
        const char16_t* failing;
    };
    const Case cases[] = {
        {u"OpenDay", Variant(), u"printNullReceipt"},
        {u"PrintZReport", Variant(), u"printZReport"},
        {u"PrintExtReport", inData({Variant(3)}), u"printReport"},
        {u"Encash", inData({Variant(1), Variant(10.0)}), u"printRecCash"},
        {u"SetDateTime", inData({Variant::date(encodeDateTime(2024, 3, 1, 18, 5, 9, 0))}), u"SetTime"},
        {u"OpenDrawer", Variant(), u"openCashDrawer"},
    };
    for (const auto& c : cases) {
        DriverHost<> h;
        answerFiscalParams(*h.fake);
        // An error keyed by command name applies to every call of that command, not only the
        // first.
        h.fake->errors[c.failing] = {10, u"Смена не открыта", u""};
        EXPECT_EQ(h.call(c.method, c.in), 10) << u8(c.method);
        EXPECT_EQ(h.description(), "Смена не открыта [10]") << u8(c.method);
        // An empty GetTime list shows the fiscal result is never read after a failed command.
        EXPECT_TRUE(h.fake->callsOf(u"GetTime").empty()) << u8(c.method);  // no fiscal result after a failure
    }
}

// A Z report or a new shift whose command was sent and whose answer was lost may have been made:
// not known yet (3011), never a failure. Once made, a number that cannot be read keeps its preset.
TEST(DriverOperations, AReportOrANewShiftWhoseAnswerIsLostIsNotKnownYet) {
    struct Case {
        const char* what;
        const char16_t* command;
        // Scripts a lost answer for the given command name, either by raising, by an error code,
        // or by failing a later read.
        std::function<void(FakeUniversalDriver&, const std::u16string&)> lose;
        int32_t code;
    };
    // rcDeviceNotResponding counts as a lost link, not as a refusal. In the fourth case the third
    // LastError read, the one after the command, raises. In the last case only the clock read
    // fails after a made report, so the call succeeds with the numbers already read.
    const Case cases[] = {
        {"the command raised", u"printZReport", [](auto& f, auto& c) { f.raises[c] = u"Нет связи с ККТ"; }, 3011},
        {"the command raised", u"printNullReceipt", [](auto& f, auto& c) { f.raises[c] = u"Нет связи с ККТ"; }, 3011},
        {"a link error", u"printZReport", [](auto& f, auto& c) { f.errors[c] = {rcDeviceNotResponding, u"Нет ответа", u""}; }, 3011},
        {"its error state could not be read", u"printNullReceipt",
         [](auto& f, auto& c) { f.raisesAt[{u"LastError", 3}] = u"Нет связи с ККТ"; }, 3011},
        {"the clock could not be read afterwards", u"printZReport", [](auto& f, auto&) { f.raises[u"GetTime"] = u"Нет связи"; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + u8(c.command));
        DriverHost<> h;
        answerFiscalParams(*h.fake);
        h.fake->values[u"SN"] = Variant(u"0012345678");
        c.lose(*h.fake, c.command);
        // The command name picks the host method: printZReport comes from PrintZReport, and
        // printNullReceipt from OpenDay.
        EXPECT_EQ(h.call(c.command == std::u16string(u"printZReport") ? u"PrintZReport" : u"OpenDay"), c.code)
            << (c.code ? h.description() : "");
        // The command is sent exactly once, so an unknown result is never retried.
        EXPECT_EQ(h.fake->callsOf(c.command).size(), 1u);
        if (c.code == 0) {
            EXPECT_EQ(h.out.array().at(0), Variant(7));  // read before the clock failed
            EXPECT_EQ(h.out.array().at(1), Variant(3));
        } else {
            // rfind at 0 checks the description starts with that text, whatever detail follows it.
            EXPECT_EQ(h.description().rfind("Результат команды пока не известен", 0), 0u);
        }
    }
}

TEST(DriverOperations, EncashChecksTheDrawerBeforeAWithdrawal) {
    struct Case {
        int32_t type;
        double sum;
        double cash;
        int32_t code;
        Seq calls;
        // Zero means Cash leaves no error.
        int32_t cashError = 0;  // the error state Cash leaves
    };
    // Type 0 withdraws and type 1 deposits. A withdrawal of 150 from a drawer of 100 stops with
    // 3017 after the serial and counter reads. Exactly 150 is allowed and goes as -150. A deposit
    // goes positive without comparing the drawer. A negative sum is refused with 1004 before any
    // call.
    const Case cases[] = {
        {0, 150.0, 100.0, 3017, kSerial + kCounters},
        {0, 150.0, 100.0, 3, kSerial + kCounters, 3},  // the drawer could not be read: that error, not a shortage
        {0, 150.0, 150.0, 0, kSerial + kCounters + Seq{"printRecCash(-150)"} + kFiscalParams},
        {1, 150.0, 0.0, 0, kSerial + kCounters + Seq{"printRecCash(&150)"} + kFiscalParams},
        {0, -10.0, 100.0, 1004, {}},  // the sign would turn a withdrawal into a deposit
        {1, -10.0, 100.0, 1004, {}},
    };
    for (const auto& c : cases) {
        DriverHost<> h;
        answerFiscalParams(*h.fake);
        // Currency is scaled by 10000, so 150.0 is stored as 1500000.
        h.fake->values[u"Cash"] = Variant::currency(static_cast<int64_t>(c.cash * 10000));
        if (c.cashError) h.fake->errors[u"Cash"] = {c.cashError, u"Связь с ККТ не установлена", u""};
        EXPECT_EQ(h.call(u"Encash", inData({Variant(c.type), Variant(c.sum)})), c.code) << c.type << " " << c.sum;
        EXPECT_EQ(h.fake->sequence(), c.calls) << c.type << " " << c.sum;
        if (c.code == 3017) {
            EXPECT_EQ(h.description(), "Недостаточно наличности в кассе");
        }
        if (c.cashError) {
            EXPECT_EQ(h.description(), "Связь с ККТ не установлена [3]");
        }
        // Every printRecCash call must carry its amount as currency, never as a double.
        for (const auto& call : h.fake->callsOf(u"printRecCash"))
            EXPECT_EQ(call.args.at(0).type(), VarType::CY);  // money goes as currency
    }
}

TEST(DriverOperations, CountersLastDocumentAndDrawer) {
    DriverHost<> h;
    answerFiscalParams(*h.fake);
    h.fake->values[u"Cash"] = Variant::currency(1234500);
    ASSERT_EQ(h.call(u"GetCountersInfo"), 0);
    // Counters are 20 entries. Only the last, the drawer cash from Cash(), is filled, and the
    // other 19 stay empty.
    const VariantArray& counters = h.out.array().at(0).array();
    ASSERT_EQ(counters.size(), 20u);
    for (int i = 0; i < 19; ++i) EXPECT_TRUE(counters.at(i).isEmpty()) << i;
    EXPECT_EQ(counters.at(19), Variant::currency(1234500));
    EXPECT_TRUE(h.out.array().at(1).isEmpty());
    EXPECT_EQ(h.fake->sequence(), Seq{"Cash()"});

    // A drawer that cannot be read is the register's error, not an empty drawer.
    h.fake->errors[u"Cash"] = {3, u"Связь с ККТ не установлена", u""};
    h.fake->values[u"Cash"] = Variant::currency(0);
    EXPECT_EQ(h.call(u"GetCountersInfo"), 3);
    EXPECT_EQ(h.description(), "Связь с ККТ не установлена [3]");
    // The errors are cleared so the calls below succeed.
    h.fake->errors.clear();

    h.fake->calls.clear();
    ASSERT_EQ(h.call(u"GetLastDocInfo"), 0);
    // GetLastDocInfo sends nothing but the fiscal reads and answers six values, two of them empty.
    EXPECT_EQ(h.fake->sequence(), kFiscalParams);
    const VariantArray& last = h.out.array();
    ASSERT_EQ(last.size(), 6u);
    EXPECT_EQ(last.at(0), Variant(7));
    EXPECT_EQ(last.at(2), Variant(-1));
    EXPECT_TRUE(last.at(4).isEmpty());
    EXPECT_TRUE(last.at(5).isEmpty());

    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"OpenDrawer"), 0);
    EXPECT_EQ(h.fake->sequence(), Seq{"openCashDrawer()"});
    EXPECT_TRUE(h.out.isEmpty());
}

TEST(DriverOperations, TheClock) {
    DriverHost<> h;
    // "183005" is read as hhmmss, giving today at 18:30:05.
    h.fake->values[u"GetTime"] = Variant(u"183005");
    ASSERT_EQ(h.call(u"GetDateTime"), 0);
    EXPECT_EQ(h.out.array().at(0), Variant::date(todayAt(18, 30, 5)));

    // A clock that cannot be read is reported, not replaced by the computer's.
    h.fake->errors[u"GetTime"] = {1, u"Ошибка", u"Часы ККТ неисправны"};
    EXPECT_EQ(h.call(u"GetDateTime"), 1);
    EXPECT_EQ(h.description(), "Часы ККТ неисправны [1]");

    // A well-formed answer that does not parse: the computer's time.
    h.fake->errors.clear();
    // "0930" is too short to parse, so the computer's time is used. The result must fall between
    // the two clock readings.
    h.fake->values[u"GetTime"] = Variant(u"0930");
    const double before = platform::nowLocal();
    ASSERT_EQ(h.call(u"GetDateTime"), 0);
    const double got = h.out.array().at(0).rawReal();
    EXPECT_GE(got, before);
    EXPECT_LE(got, platform::nowLocal());

    h.fake->calls.clear();
    // Only the time goes to the register, as hhmmss: 18:05:09 becomes "180509". The date is not
    // sent.
    EXPECT_EQ(h.call(u"SetDateTime", inData({Variant::date(encodeDateTime(2024, 3, 1, 18, 5, 9, 0))})), 0);
    EXPECT_EQ(h.fake->sequence(), Seq{"SetTime(180509)"});
    EXPECT_TRUE(h.out.isEmpty());
}

// DeviceTimeToDateTime puts a six-digit hhmmss on the date of its second argument. Any other
// input, whether short, empty, out of range or non-numeric, returns that argument unchanged.
TEST(DriverOperations, DeviceTimeWithTheComputersDate) {
    const double now = encodeDateTime(2024, 3, 1, 12, 0, 0, 0);
    struct Case {
        const char16_t* t;
        double expected;
    };
    const Case cases[] = {
        {u"093015", encodeDateTime(2024, 3, 1, 9, 30, 15, 0)},
        {u"000000", encodeDate(2024, 3, 1)},
        {u"235959", encodeDateTime(2024, 3, 1, 23, 59, 59, 0)},
        {u"0930", now},      // too short
        {u"", now},
        {u"2430 0", now},    // hour out of range
        {u"096015", now},    // minutes out of range
        {u"0930x5", now},    // not a number
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceTimeToDateTime(c.t, now), c.expected) << u8(c.t);
}

TEST(DriverOperations, MethodsTheDriverDoesNotImplementAnswer1003) {
    const std::pair<const char16_t*, Variant> cases[] = {
        {u"GetFPStateInfo", Variant()},
        {u"PrintSettlementsCurrentStatus", Variant()},
        {u"CheckUnsentDocuments", Variant()},
        {u"PrintCorrectionReceipt", inData({Variant(0), Variant(1.5), Variant(0)})},
        {u"PrintDocumentCopy", inData({Variant(3)})},
    };
    // Each unimplemented method answers 1003 without a single call to the fake.
    for (const auto& [method, in] : cases) {
        DriverHost<> h;
        EXPECT_EQ(h.call(method, in), 1003) << u8(method);
        EXPECT_EQ(h.description(), "Команда не поддерживается устройством");
        EXPECT_TRUE(h.fake->sequence().empty());
    }
}

namespace {
// Records every conversion, so a test sees it made also when an error escapes.
class TConvertRecordingDriver : public TDriverFR {
public:
    // Codes given to ConvertDrvError, in order, including calls made while an escaped error is
    // handled.
    std::vector<int32_t> converted;
    int32_t ConvertDrvError(int32_t code, std::u16string& d) override {
        converted.push_back(code);
        return TDriverFR::ConvertDrvError(code, d);
    }
};
}  // namespace

// An exception from any call, before, during or after the command, gives 1001 with the raised
// text. The conversion runs exactly once, with code 0.
TEST(DriverOperations, AnErrorEscapingACallStillGoesThroughTheConversion) {
    struct Case {
        const char16_t* method;
        Variant in;
        const char16_t* raising;
    };
    const Case cases[] = {
        {u"OpenDay", Variant(), u"SN"},  // before the command: nothing was made
        {u"PrintXReport", Variant(), u"SmenNum"},
        {u"PrintExtReport", inData({Variant(4)}), u"LastError"},
        {u"Encash", inData({Variant(0), Variant(1.0)}), u"Cash"},
        {u"GetCountersInfo", Variant(), u"Cash"},
        {u"GetLastDocInfo", Variant(), u"GetTime"},
        {u"OpenDrawer", Variant(), u"openCashDrawer"},
    };
    for (const auto& c : cases) {
        DriverHost<TConvertRecordingDriver> h;
        answerFiscalParams(*h.fake);
        h.fake->values[u"Cash"] = Variant::currency(1000000);
        h.fake->raises[c.raising] = u"Сбой вызова";
        EXPECT_EQ(h.call(c.method, c.in), 1001) << u8(c.method);
        EXPECT_EQ(h.description(), "Сбой вызова") << u8(c.method);
        EXPECT_EQ(h.driver->converted, std::vector<int32_t>{0}) << u8(c.method);
    }
    // Enable: a serial number that cannot be read (it is asked again before money moves) leaves
    // the code Connect gave, and its text.
    DriverHost<TConvertRecordingDriver> h;
    // Connect fails with 25 and the serial read then raises. EnableDevice keeps 25 and its text
    // rather than reporting the exception.
    h.fake->errors[u"start"] = {25, u"T", u""};
    h.fake->raises[u"SN"] = u"Сбой вызова";
    std::u16string d;
    EXPECT_EQ(h.driver->EnableDevice(d), 25);
    EXPECT_EQ(u8(d), "T [25]");
}
