// The report's line, its exit code, and the JSON the other bitness answers with.
#include <gtest/gtest.h>

#include "automation/Errors.h"
#include "doctor/uDoctorFinding.h"

namespace fr::doctor {
namespace {

// DoctorExitCode takes the highest level among the findings, whatever their order: 0 when the list
// is empty or every finding is OK, 1 once a warning is present, and 2 once an error is present,
// even when a warning comes first.
TEST(Finding, ExitCodeIsTheWorstLevel) {
    const TDoctorFinding ok{"a", TDoctorLevel::dlOK, u"x", u""};
    const TDoctorFinding warn{"a", TDoctorLevel::dlWarning, u"x", u"y"};
    const TDoctorFinding error{"a", TDoctorLevel::dlError, u"x", u"y"};
    EXPECT_EQ(DoctorExitCode({}), 0);
    EXPECT_EQ(DoctorExitCode({ok, ok}), 0);
    EXPECT_EQ(DoctorExitCode({ok, warn, ok}), 1);
    EXPECT_EQ(DoctorExitCode({error, warn}), 2);
    EXPECT_EQ(DoctorExitCode({warn, ok, error}), 2);
}

// Each level word plus its padding takes nine columns so the texts line up: "ОК" gets seven
// spaces, "ОШИБКА" three and "ВНИМАНИЕ" one. The advice is joined with " Что делать: " only when
// it is not empty, as the OK case shows.
TEST(Finding, LineStartsWithTheLevelAndEndsWithTheAdvice) {
    EXPECT_EQ(DoctorLine({"a", TDoctorLevel::dlOK, u"Порт COM1 свободен.", u""}), u"ОК       Порт COM1 свободен.");
    EXPECT_EQ(DoctorLine({"a", TDoctorLevel::dlError, u"Нет драйвера.", u"установите его."}),
              u"ОШИБКА   Нет драйвера. Что делать: установите его.");
    EXPECT_EQ(DoctorLine({"a", TDoctorLevel::dlWarning, u"Т.", u"с."}), u"ВНИМАНИЕ Т. Что делать: с.");
}

TEST(Finding, JsonComesBackAsItWent) {
    // The first text holds quotes and a trailing newline, and two findings have empty advice, so
    // the round trip has to escape and restore special characters and keep empty strings empty.
    const TDoctorFindings findings{{"creation", TDoctorLevel::dlError, u"Драйвер не создаётся: \"кавычки\"\n", u"совет"},
                                   {"ports", TDoctorLevel::dlWarning, u"Порт COM3", u""},
                                   {"log", TDoctorLevel::dlOK, u"Лог", u""}};
    // The bitness passed in is written as a plain number, and each level is written as a lowercase
    // word.
    const std::string json = DoctorJson(findings, 32);
    EXPECT_NE(json.find("\"bitness\": 32"), std::string::npos) << json;
    EXPECT_NE(json.find("\"level\": \"warning\""), std::string::npos) << json;
    const TDoctorFindings back = DoctorFindingsFromJson(json);
    ASSERT_EQ(back.size(), findings.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Check, findings[i].Check);
        EXPECT_EQ(back[i].Level, findings[i].Level);
        EXPECT_EQ(back[i].Text, findings[i].Text);
        EXPECT_EQ(back[i].Advice, findings[i].Advice);
    }
}

// Each input must throw EError: an empty string, plain text of the kind a process that failed to
// start prints, a finding with an unknown level, and a well-formed object with no findings array.
TEST(Finding, AnythingButAReportIsRefused) {
    for (const char* text : {"", "Exec format error", "{\"findings\": [{\"check\": \"a\", \"level\": \"bad\", \"text\": \"\"}]}",
                             "{\"bitness\": 32}"})
        EXPECT_THROW(DoctorFindingsFromJson(text), EError) << text;
}

}  // namespace
}  // namespace fr::doctor
