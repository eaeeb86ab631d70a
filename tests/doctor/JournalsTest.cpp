// The money journals as the doctor reports them: what waits for the host's retry, what was set
// aside, and a folder the user cannot write.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"
#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "journal/JournalFrame.h"
#include "automation/Text.h"
#include "doctor/uDoctorJournals.h"

namespace fr::doctor {
namespace {

using fr::test::TempFolder;
// This fixed "now", in Unix seconds, is passed to CheckJournals so that record ages and the
// printed wait-since time come out the same on every run.
constexpr int64_t kNow = 1800000000;

// Only non-receipt kinds get a sum. The value 1500000 reads as 150,00, so the deposit's finding
// shows "внесение 150"; receipts instead carry their answer's numbers.
TMoneyRecord Record(uint64_t id, TMoneyKind kind, TMoneyState state) {
    TMoneyRecord r;
    r.Id = id;
    r.Kind = kind;
    r.State = state;
    r.Fingerprint = "0123456789abcdef";
    r.Serial = u"0099";
    r.Device = u"Касса 1";
    r.Begun = "2027.01.15 10:00:00";
    if (kind != TMoneyKind::mkReceipt) r.Sum = 1500000;  // 150,00
    return r;
}

// A sale the register made whose answer the host never got, its outcome known `ago` seconds ago.
TMoneyRecord Unanswered(uint64_t id, int64_t ago) {
    // The record is settled and its outcome is Done, but Answered is false, which is what makes it
    // wait for the host's retry. LostAt lies `ago` seconds before kNow, and RecNum 42 is the
    // number the report quotes as "чек 42".
    TMoneyRecord r = Record(id, TMoneyKind::mkReceipt, TMoneyState::msSettled);
    r.Outcome = TMoneyOutcome::moDone;
    r.Answered = false;
    r.LostAt = kNow - ago;
    r.Answer.DayNum = 7;
    r.Answer.RecNum = 42;
    return r;
}

// The register's log holding these records.
void WriteJournal(const TempFolder& root, const char* reg, std::vector<TMoneyRecord> records) {
    // The log is laid out as the file header, then a head frame built from records.size() + 1,
    // then one frame per record in the given order. It is stored in the register's subfolder under
    // TMoneyJournal::kFileName.
    std::string log = journal::FileHeaderBytes() + journal::FrameBytes(MoneyHeadPayload(records.size() + 1, {}, ""));
    for (const TMoneyRecord& r : records) log += journal::FrameBytes(MoneyRecordPayload(r));
    root.write(std::filesystem::path(reg) / u8(TMoneyJournal::kFileName), log);
}

// All lines are joined so that a failing assertion prints the whole report through SCOPED_TRACE.
std::string Report(const TDoctorFindings& findings) {
    std::string s;
    for (const TDoctorFinding& f : findings) s += u8(DoctorLine(f)) + "\n";
    return s;
}

// The findings that name the register, warnings first found.
std::vector<TDoctorFinding> About(const TDoctorFindings& findings, const std::u16string& reg) {
    // rfind at position 0 works as a prefix test. Because the colon is part of the prefix, "SN-1"
    // does not also pick up "SN-10". Findings keep the order CheckJournals gave them.
    std::vector<TDoctorFinding> out;
    for (const TDoctorFinding& f : findings)
        if (f.Text.rfind(u"ККТ " + reg + u":", 0) == 0) out.push_back(f);
    return out;
}

// A journals folder that does not exist yet gives one OK finding saying there are none yet, not an
// error.
TEST(Journals, NoFolderYetIsNoFault) {
    TempFolder root;
    const TDoctorFindings findings = CheckJournals(root.text() + u"/Journals", kNow);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"ещё нет"), std::u16string::npos);
}

// The folder exists and is empty. The first finding must say writing works, and any probe file
// written to find that out must be removed again.
TEST(Journals, AWritableFolderIsLeftAsItWas) {
    TempFolder root;
    const TDoctorFindings findings = CheckJournals(root.text(), kNow);
    SCOPED_TRACE(Report(findings));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"запись доступна"), std::u16string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(root.path)) << "the probe file was left behind";
}

// Record 1 (outcome unknown) and record 2 (unanswered for an hour) must be reported. Record 3,
// older than kAnswerKeptSeconds, and record 4, with no pending answer, must not be. So the
// register gets exactly two warnings in record order, each advising a retry, and the exit code is
// 1.
TEST(Journals, RecordsWaitingForTheRetryAreNamedWithTheAdviceToRetry) {
    TempFolder root;
    WriteJournal(root, "SN-0099",
                 {Record(1, TMoneyKind::mkDeposit, TMoneyState::msUnknown),   // its outcome not known yet
                  Unanswered(2, 3600),                                        // done, the host not told
                  Unanswered(3, TMoneyJournal::kAnswerKeptSeconds + 60),      // its retry no longer answered
                  [] {
                      TMoneyRecord r = Record(4, TMoneyKind::mkReceipt, TMoneyState::msSettled);
                      r.Outcome = TMoneyOutcome::moDone;
                      return r;
                  }()});
    const TDoctorFindings findings = CheckJournals(root.text(), kNow);
    SCOPED_TRACE(Report(findings));
    const std::vector<TDoctorFinding> reg = About(findings, u"SN-0099");
    ASSERT_EQ(reg.size(), 2u);
    EXPECT_EQ(reg[0].Level, TDoctorLevel::dlWarning);
    EXPECT_NE(reg[0].Text.find(u"внесение 150"), std::u16string::npos);
    EXPECT_NE(reg[0].Text.find(u"запись №1"), std::u16string::npos);
    EXPECT_NE(reg[0].Text.find(u"исход ещё не выяснен"), std::u16string::npos);
    EXPECT_EQ(reg[1].Level, TDoctorLevel::dlWarning);
    EXPECT_NE(reg[1].Text.find(u"запись №2"), std::u16string::npos);
    EXPECT_NE(reg[1].Text.find(u"чек 42"), std::u16string::npos);
    // The wait-since time is kNow minus the 3600 seconds given to Unanswered, printed in UTC to
    // the minute.
    EXPECT_NE(reg[1].Text.find(u"ждёт повтора с 15.01.2027 07:00 UTC"), std::u16string::npos);
    for (const TDoctorFinding& f : reg) EXPECT_NE(f.Advice.find(u"повторите"), std::u16string::npos);
    EXPECT_EQ(DoctorExitCode(findings), 1);
}

// The one record has been waiting one second longer than its answer is kept, so no retry can still
// get it. The register therefore gets a single OK finding.
TEST(Journals, ARegisterWithNothingWaitingIsOK) {
    TempFolder root;
    WriteJournal(root, "SN-0100", {Unanswered(1, TMoneyJournal::kAnswerKeptSeconds + 1)});
    const TDoctorFindings findings = CheckJournals(root.text(), kNow);
    SCOPED_TRACE(Report(findings));
    const std::vector<TDoctorFinding> reg = About(findings, u"SN-0100");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0].Level, TDoctorLevel::dlOK);
    EXPECT_EQ(DoctorExitCode(findings), 0);
}

// Four register folders are set up. SN-1 has a JSON journal of zeros beside a copy already set
// aside as damaged. SN-2 has a JSON journal of format 99. SN-3 has a log whose first frame is
// damaged but followed by a good one. SN-4 has a log holding only a header of a newer format.
TEST(Journals, DamagedJournalsAreReported) {
    TempFolder root;
    root.write("SN-1/money-journal.json", std::string(64, '\0'));  // torn: zeros
    root.write("SN-1/money-journal.json.damaged-20270115-100000", "{");
    root.write("SN-2/money-journal.json", "{\"format\": 99, \"records\": []}");  // a newer driver's
    // Logs: a frame damaged with a good one after it; a well-formed header of a newer format.
    const std::string frame = journal::FrameBytes(MoneyRecordPayload(Record(1, TMoneyKind::mkReceipt, TMoneyState::msSettled)));
    std::string flipped = frame;
    // Flipping one bit two bytes into the payload, past the frame header, spoils only the first
    // frame. The intact copy appended after it makes this damage in the middle rather than a torn
    // tail.
    flipped[journal::kFrameHeaderSize + 2] ^= 1;
    root.write("SN-3/money-journal.log", journal::FileHeaderBytes() + flipped + frame);
    root.write("SN-4/money-journal.log", journal::FileHeaderBytes(4));
    const TDoctorFindings findings = CheckJournals(root.text(), kNow);
    SCOPED_TRACE(Report(findings));
    const std::vector<TDoctorFinding> one = About(findings, u"SN-1");
    // For SN-1, the damaged journal comes first, then the set-aside copy named by its full file
    // name.
    ASSERT_EQ(one.size(), 2u);
    EXPECT_NE(one[0].Text.find(u"повреждён"), std::u16string::npos);
    EXPECT_NE(one[1].Text.find(u"отложен как повреждённый"), std::u16string::npos);
    EXPECT_NE(one[1].Text.find(u"money-journal.json.damaged-20270115-100000"), std::u16string::npos);
    const std::vector<TDoctorFinding> two = About(findings, u"SN-2");
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].Level, TDoctorLevel::dlWarning);
    EXPECT_NE(two[0].Text.find(u"более новой версией"), std::u16string::npos);
    const std::vector<TDoctorFinding> three = About(findings, u"SN-3");
    ASSERT_FALSE(three.empty());
    // Only SN-3's last finding is checked: the damage warning must come last, whatever is reported
    // before it.
    EXPECT_EQ(three.back().Level, TDoctorLevel::dlWarning);
    EXPECT_NE(three.back().Text.find(u"повреждён в середине"), std::u16string::npos);
    const std::vector<TDoctorFinding> four = About(findings, u"SN-4");
    ASSERT_EQ(four.size(), 1u);
    EXPECT_NE(four[0].Text.find(u"более новой версией"), std::u16string::npos);
}

// The journals folder must lie inside the driver's common folder, which is checked by prefix, and
// that common folder's path must contain "fr_vornlex".
TEST(Journals, TheDriversFoldersAreUnderItsCommonFolder) {
    EXPECT_EQ(JournalsFolder().rfind(DriverCommonFolder(), 0), 0u);
    const std::u16string common = DriverCommonFolder();
    EXPECT_NE(common.find(u"fr_vornlex"), std::u16string::npos);
}

}  // namespace
}  // namespace fr::doctor
