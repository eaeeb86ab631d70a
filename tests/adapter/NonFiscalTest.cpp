// Free text, template documents and the EGAIS slip over the scripted universal driver.
#include <gtest/gtest.h>

#include "../templates/TemplateBuilder.h"
#include "DriverHost.h"
#include "automation/DateTime.h"
#include "platform/Platform.h"

using namespace fr;
using namespace fr::test;

namespace {
// Records the destination PrintText is given.
class TDestinationRecordingDriver : public TDriverFR {
public:
    // Holds one entry per PrintText call, in call order, so the test can compare the destinations
    // the host passed with those that arrived here.
    std::vector<int32_t> destinations;
    int32_t PrintText(const std::u16string& Text, bool NoCut, int32_t PrintDestination,
                      std::u16string& ResultDescription) override {
        // The destination is stored before delegating, so it is kept even when the base call
        // fails.
        destinations.push_back(PrintDestination);
        return TDriverFR::PrintText(Text, NoCut, PrintDestination, ResultDescription);
    }
};
}  // namespace

// Each case gets a new DriverHost, so one case's scripted errors never reach the next. "\r\n", a
// lone "\r" and a lone "\n" each end a line. A trailing break adds no empty line, while two breaks
// in a row print an empty one. A form feed, or the "\x01" line in one case, ends the document and
// begins another. Empty text sends no calls at all, not even the serial read.
TEST(NonFiscal, PrintTextSplitsLinesAndDocuments) {
    struct Case {
        const char* what;
        std::u16string text;
        int32_t code;
        Seq calls;
        // With no script the fake answers every call with success.
        std::function<void(fr::test::FakeUniversalDriver&)> script = nullptr;
        std::string description = "";
    };
    // Expected descriptions follow the fake's scripted state. For code 10 it is "text [10]", for
    // 3001 the bare text, and for a raised error the raised text with code 1001. When the begin is
    // refused with 25, the scripted error applies to every begin, so the second begin fails too
    // and nothing is printed.
    const Case cases[] = {
        {"a form feed starts a second document", u"A\r\n\f\r\nB", 0,
         kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "endNonFiscal()", "beginNonFiscal()",
                       "printNonFiscalText(&B)", "endNonFiscal()"}},
        {"empty", u"", 0, {}},
        {"an empty line is printed", u"A\r\n\r\nB", 0,
         kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "printNonFiscalText(&)", "printNonFiscalText(&B)",
                       "endNonFiscal()"}},
        {"CR and LF alone, a break at the end", u"A\rB\nC\r\n", 0,
         kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "printNonFiscalText(&B)", "printNonFiscalText(&C)",
                       "endNonFiscal()"}},
        {"no paper: the error, the document still ended", u"A\r\nB", 3001,
         kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "endNonFiscal()"},
         [](auto& f) { f.errors[u"printNonFiscalText"] = {3001, u"Нет бумаги", u""}; }, "Нет бумаги"},
        {"the document cannot begin", u"A", 10, kSerial + Seq{"beginNonFiscal()"},
         [](auto& f) { f.errors[u"beginNonFiscal"] = {10, u"Смена не открыта", u""}; }, "Смена не открыта [10]"},
        // Refused for a document left open: that one is ended and the begin sent once more.
        {"another document open", u"A", 25, kSerial + Seq{"beginNonFiscal()", "endNonFiscal()", "beginNonFiscal()"},
         [](auto& f) { f.errors[u"beginNonFiscal"] = {25, u"Открыт другой документ", u""}; }, "Открыт другой документ [25]"},
        {"the end refused", u"A", 24, kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "endNonFiscal()"},
         [](auto& f) { f.errors[u"endNonFiscal"] = {24, u"Нефискальный документ не открыт", u""}; }},
        {"the second document cannot begin", u"A\r\n\x01\r\nB", 25,
         kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "endNonFiscal()", "beginNonFiscal()"},
         [](auto& f) { f.errorsAt[{u"beginNonFiscal", 2}] = {25, u"Открыт другой документ", u""}; }},
        {"an error escapes", u"A\r\nB", 1001, kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&A)", "endNonFiscal()"},
         [](auto& f) { f.raises[u"printNonFiscalText"] = u"Сбой связи"; }, "Сбой связи"},
    };
    for (const auto& c : cases) {
        DriverHost<> h;
        // The script runs before the call so its errors are in place for the first command.
        if (c.script) c.script(*h.fake);
        EXPECT_EQ(h.call(u"PrintText", inData({Variant(c.text)})), c.code) << c.what;
        // The whole sequence is compared, so an extra call, such as a second end, fails the case
        // as surely as a missing one.
        EXPECT_EQ(h.fake->sequence(), c.calls) << c.what;
        // Only cases that name a description check it. An empty string means "not checked", not
        // "must be empty".
        if (!c.description.empty()) {
            EXPECT_EQ(h.description(), c.description) << c.what;
        }
    }
    // With the library marked not installed, PrintText answers 1006 and the description names the
    // absent library.
    DriverHost<> none;
    none.installed = false;
    EXPECT_EQ(none.call(u"PrintText", inData({Variant(u"A")})), 1006);
    EXPECT_EQ(none.description(), "Библиотека не найдена");
}

TEST(NonFiscal, TemplateDocumentInTheReceiptWidth) {
    using namespace fr::templates::test;
    DriverHost<TDestinationRecordingDriver> h;
    std::u16string d;
    // The driver must open before its settings are set. On failure d carries the reason shown in
    // the message.
    ASSERT_TRUE(h.open(d)) << u8(d);
    // Two different widths let the test tell which one the template is laid out in. The line is
    // "ИТОГО: 12.50", which is 7 + 5 = 12 characters, padded with 12 blanks to 24, the receipt
    // width, not 60.
    h.driver->SetSettingValue(u"MaxReceiptRowLength", Variant(24));
    h.driver->SetSettingValue(u"MaxSlipRowLength", Variant(60));
    // One section with one resizable column of length 5. Its single field prints "ИТОГО: " before
    // the value.
    const Variant tmpl = sections({S{u"Итог", {CS{.columns = {CF{.resizable = true, .length = 5, .fields = {
                                                 F{.name = u"Сумма", .prefix = u"ИТОГО: "}}}}}}}});
    // The template is stored under number 41 with the name "итог". DownloadTemplate must then give
    // back both the name and the template unchanged.
    ASSERT_EQ(h.call(u"UploadTemplate", inData({Variant(41), Variant(u"итог"), tmpl})), 0);
    ASSERT_EQ(h.call(u"DownloadTemplate", inData({Variant(41)})), 0);
    EXPECT_EQ(h.out, inData({Variant(u"итог"), tmpl}));
    h.fake->calls.clear();
    // The values use upper-case section and field names yet fill the mixed-case "Итог"/"Сумма" of
    // the template.
    const Variant values = data({{u"ИТОГ", {{u"СУММА", Variant(u"12.50")}}}});
    // Destinations 0 and 1 must give the same calls, so the destination affects neither width nor
    // the printed text.
    for (int destination : {0, 1}) {
        h.fake->calls.clear();
        EXPECT_EQ(h.call(u"PrintTemplateDocument", inData({values, Variant(41), Variant(destination)})), 0);
        EXPECT_EQ(h.fake->sequence(),
                  (kSerial + Seq{"beginNonFiscal()", "printNonFiscalText(&ИТОГО: 12.50" + sp(12) + ")", "endNonFiscal()"}))
            << destination;
    }
    // The host's destination reaches PrintText, though it changes neither the width nor the tape.
    EXPECT_EQ(h.driver->destinations, (std::vector<int32_t>{0, 1}));
    h.fake->calls.clear();
    // An unknown number (42) and number 0 both answer 3007 "Шаблон не найден". Calls were cleared
    // at the line before, and the fake receives no call for either.
    EXPECT_EQ(h.call(u"PrintTemplateDocument", inData({values, Variant(42), Variant(0)})), 3007);
    EXPECT_EQ(h.description(), "Шаблон не найден");
    EXPECT_EQ(h.call(u"PrintTemplateDocument", inData({values, Variant(0), Variant(0)})), 3007);
    EXPECT_TRUE(h.fake->sequence().empty());
}

TEST(NonFiscal, EGAISSlip) {
    DriverHost<> h;
    // Scripted answers: the serial number, shift 12, last receipt 26 and the clock. Enable runs
    // first and the calls are then cleared, so only the slip's calls are counted.
    h.fake->values[u"SN"] = Variant(u"9900012345");
    h.fake->values[u"SmenNum"] = Variant(12);
    h.fake->values[u"LastReceiptNum"] = Variant(26);
    h.fake->values[u"GetTime"] = Variant(u"093015");
    ASSERT_EQ(h.call(u"Enable"), 0);
    h.fake->calls.clear();
    // A 100-character code is printed as rows of 40, 40 and 20 characters.
    const std::u16string qr(100, u'q');
    // The time is taken before the call so the printed minute can be matched against either bound.
    const double before = platform::nowLocal();
    ASSERT_EQ(h.call(u"PrintEGAISSubReport", inData({Variant(u"7701234567"), Variant(u"770101001"), Variant(25),
                                                   Variant(qr), Variant(u"подпись")})),
              0);
    const Seq calls = h.fake->sequence();
    // 17 calls: SmenNum, SN, begin, 11 rows, end, and then kFiscalParams.
    ASSERT_EQ(calls.size(), 17u);
    // The slip's date is when it was made, to the minute.
    const std::string date = calls[5].substr(calls[5].find("ДАТА:") + std::string("ДАТА:").size(), 14);
    EXPECT_TRUE(date == u8(formatDateTime(u"dd.mm.yy hh:nn", before, processFormatSettings())) ||
                date == u8(formatDateTime(u"dd.mm.yy hh:nn", platform::nowLocal(), processFormatSettings())))
        << date;
    auto line = [](const std::string& s) { return "printNonFiscalText(" + s + ")"; };
    // Each two-value row is 40 wide, with the right value at the edge. "ИНН:7701234567" (14) + 13
    // blanks + "КПП:770101001" (13) = 40. Shift 12 prints as "0012" and receipt 25 as "0025",
    // zero-padded to four digits. The empty rows are a single blank.
    const Seq expected = Seq{"SmenNum()",
                             "SN()",
                             "beginNonFiscal()",
                             line("ИНН:7701234567" + sp(13) + "КПП:770101001"),
                             line("КАССА:9900012345" + sp(14) + "СМЕНА:0012"),
                             line("ЧЕК:0025" + sp(13) + "ДАТА:" + date),
                             line(" "),
                             line(std::string(40, 'q')),
                             line(std::string(40, 'q')),
                             line(std::string(20, 'q')),
                             line(" "),
                             line("подпись"),
                             line(" "),
                             "endNonFiscal()"} +
                         kFiscalParams;
    EXPECT_EQ(calls, expected);
    // The fiscal result read back after printing: the last receipt's number replaces the host's.
    EXPECT_EQ(h.out.array().at(0), Variant(12));
    EXPECT_EQ(h.out.array().at(1), Variant(26));

    // A line refused: the document is ended, the error answered, nothing read back.
    DriverHost<> f;
    // Only the third printNonFiscalText call is refused, which is the third row of the slip.
    f.fake->errorsAt[{u"printNonFiscalText", 3}] = {3001, u"Нет бумаги", u""};
    EXPECT_EQ(f.call(u"PrintEGAISSubReport", inData({Variant(u"1"), Variant(u"2"), Variant(3), Variant(u"q"),
                                                   Variant(u"f")})),
              3001);
    EXPECT_EQ(f.description(), "Нет бумаги");
    const Seq failed = f.fake->sequence();
    EXPECT_EQ(failed.back(), "endNonFiscal()");
    // The end still follows the refused row, and the fiscal parameters are not read, so the count
    // stops at 7.
    EXPECT_EQ(failed.size(), 7u);  // SmenNum, SN, begin, three lines (the third refused), end
}

TEST(NonFiscal, EGAISSlipIsPrintedWhateverTheShiftNumberLeaves) {
    struct Case {
        const char* what;
        Variant shift;
        FakeUniversalDriver::ErrorState state;
        std::string shown;
    };
    // A leftover error code 61 in SmenNum's state does not stop the slip, and 12 still prints as
    // "0012". An empty shift value prints "СМЕНА:" with nothing after it.
    const Case cases[] = {
        {"an older error still in the state", Variant(12), {61, u"Смена превысила 24 часа", u""}, "СМЕНА:0012"},
        {"no number: the shift printed empty", Variant(), {}, "СМЕНА:"},
    };
    for (const auto& c : cases) {
        DriverHost<> h;
        h.fake->values[u"SmenNum"] = c.shift;
        h.fake->errors[u"SmenNum"] = c.state;
        EXPECT_EQ(h.call(u"PrintEGAISSubReport", inData({Variant(u"1"), Variant(u"2"), Variant(3), Variant(u"q"),
                                                       Variant(u"f")})),
                  0)
            << c.what;
        const Seq calls = h.fake->sequence();
        // The guard keeps calls[4] from indexing past a short sequence.
        ASSERT_GT(calls.size(), 4u) << c.what;
        // SmenNum and SN are read first, so the begin is the third call.
        EXPECT_EQ(calls[2], "beginNonFiscal()") << c.what;
        // The second line: the till at the left, the shift at the right edge.
        EXPECT_EQ(calls[4].rfind("printNonFiscalText(КАССА:", 0), 0u) << calls[4];
        // The last shown.size() + 1 characters include the closing parenthesis, so the shift must
        // end exactly at the line's right edge.
        EXPECT_EQ(calls[4].substr(calls[4].size() - c.shown.size() - 1), c.shown + ")") << calls[4];
    }
}
