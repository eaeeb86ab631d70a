// The debug log's place and size.
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "automation/Text.h"
#include "doctor/uDoctorLog.h"

namespace fr::doctor {
namespace {

// Only the Debug_ day files are counted: two of 3000 bytes give "файлов 2, 6 КБ", and other.log,
// though larger, is left out. The newer day file, Debug_2027.01.15.log, is the one named as the
// last.
TEST(DebugLog, CountsTheDaysFilesAndNamesTheNewest) {
    fr::test::TempFolder folder;
    folder.write("Debug_2027.01.14.log", std::string(3000, 'a'));
    folder.write("Debug_2027.01.15.log", std::string(3000, 'b'));
    folder.write("other.log", std::string(50000, 'c'));
    const TDoctorFindings findings = CheckDebugLog(folder.text());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"файлов 2, 6 КБ, последний Debug_2027.01.15.log"), std::u16string::npos)
        << u8(findings[0].Text);
}

TEST(DebugLog, ALargeLogIsWorthClearing) {
    fr::test::TempFolder folder;
    folder.write("Debug_2027.01.15.log", "x");
    // resize_file grows the one-byte file to exactly kLargeLogBytes without writing data. That
    // size must turn the finding into a warning that quotes "500 МБ".
    std::filesystem::resize_file(folder.path / "Debug_2027.01.15.log", kLargeLogBytes);
    const TDoctorFindings findings = CheckDebugLog(folder.text());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlWarning);
    EXPECT_NE(findings[0].Text.find(u"500 МБ"), std::u16string::npos) << u8(findings[0].Text);
}

// An empty log folder gives one OK finding that says there is no log.
TEST(DebugLog, NoLogIsNoFault) {
    fr::test::TempFolder folder;
    const TDoctorFindings findings = CheckDebugLog(folder.text());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"нет"), std::u16string::npos);
}

}  // namespace
}  // namespace fr::doctor
