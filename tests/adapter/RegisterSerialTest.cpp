// The register is known by the serial number it answers, never by one assumed: a money operation
// finds its journal and lock by a number read with success, and a record answers a retry only on
// the register that made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "ScriptedRegister.h"
#include "adapter/uInDataFingerprint.h"
#include "adapter/uMoneyJournal.h"
#include "dispatch/uEquipmentErrors.h"

using namespace fr;
using namespace fr::test;
namespace fs = std::filesystem;

namespace {
using Host = DriverHost<TLogRecordingDriver>;
const auto kEnd = u"endFiscalReceipt";

void enable(Host& h) {
    std::u16string d;
    ASSERT_TRUE(h.open(d)) << u8(d);
    ASSERT_EQ(h.call(u"Enable"), 0) << h.description();
}

// SN answers this error, and the empty text a failed call gives.
void silentSerial(FakeUniversalDriver& f) {
    f.errors[u"SN"] = {rcDeviceNotResponding, u"Устройство не отвечает", u""};
    f.values[u"SN"] = Variant(u"");
}
}  // namespace

// A sale's answer is lost; the host disables and enables the device while the register opens but
// does not answer its serial number; the operations meanwhile are refused with that error and send
// nothing; once it answers again the retry is answered from the register's own journal.
TEST(RegisterSerial, ANumberNotReadIsReadAgainAndNothingRunsWithoutIt) {
    Host h;
    ScriptedRegister reg(*h.fake);
    enable(h);
    reg.downAfter = {kEnd};
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
    reg.down = false;
    const int32_t lostReceipt = reg.last;

    ASSERT_EQ(h.call(u"Disable"), 0);
    silentSerial(*h.fake);
    ASSERT_EQ(h.call(u"Enable"), 0) << h.description();  // the port opened: Connect's answer stands
    h.fake->calls.clear();
    for (const char16_t* method : {u"PrintReceipt", u"Encash", u"PrintZReport", u"OpenDay"}) {
        const Variant in = std::u16string(method) == u"PrintReceipt" ? saleInData(10)
                           : std::u16string(method) == u"Encash" ? cashInData(1, 5)
                                                                  : Variant();
        EXPECT_EQ(h.call(method, in), rcDeviceNotResponding) << u8(method);
    }
    EXPECT_EQ(moneyCalls(*h.fake), 0);
    EXPECT_EQ(countCalls(h.fake->sequence(), "SmenNum"), 0);  // no journal, no baseline
    EXPECT_TRUE(h.driver->logged("Заводской номер ККТ не прочитан"));
    EXPECT_FALSE(fs::exists(h.journal.path / "dev-1"));

    h.fake->errors.erase(u"SN");
    h.fake->values[u"SN"] = Variant(u"0012345678");
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 1);
    EXPECT_EQ(h.out.array().at(1), Variant(lostReceipt));
}

// The link drops after a sale's end; connecting again inside the operation reaches a register of
// another serial number (the cable moved to another till's register): its counters are not
// believed, and the outcome stays to be settled on the register that made it.
TEST(RegisterSerial, AReconnectThatReachesAnotherRegisterSettlesNothing) {
    Host h;
    ScriptedRegister reg(*h.fake);
    enable(h);
    reg.downAfter = {kEnd};
    reg.startRestores = true;
    h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& c) {
        if (c.name == u"start") h.fake->values[u"SN"] = Variant(u"9900000002");
        inner(c);
    };
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
    EXPECT_TRUE(h.driver->logged("Ответила ККТ с заводским номером 9900000002"));
    TMoneyJournal journal((h.journal.path / "SN-0012345678").u16string());
    journal.Load();
    ASSERT_EQ(journal.Records().size(), 1u);
    EXPECT_EQ(journal.Records()[0].State, TMoneyState::msUnknown);
}

// A done operation whose answer was lost answers a retry only on its own register: not through a
// device-ID journal after the register was swapped for one that gives no serial number, nor from
// a journal restored from another register's backup.
TEST(RegisterSerial, ARecordAnswersOnlyOnItsOwnRegister) {
    struct Case {
        const char* what;
        std::u16string connected;  // the serial number the register answers
        std::string folder;        // the journal the record is found in
    };
    const Case cases[] = {
        {"a device-ID journal after a swap", u"", u8(MoneyJournalFolderOfDevice(u"dev-1"))},
        {"a journal restored from another register's backup", u"0012345678", "SN-0012345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        h.fake->values[u"SN"] = Variant(c.connected);
        const Variant sale = saleInData(10);
        const TMoneyRecord done = unansweredSale(sale, 7, 2, u"9900000001");
        {
            TMoneyJournal journal((h.journal.path / c.folder).u16string());
            journal.Add(done);
            journal.Save();
        }
        enable(h);
        EXPECT_EQ(h.call(u"PrintReceipt", sale), 0) << h.description();
        EXPECT_EQ(reg.printed, 1);
        EXPECT_EQ(h.out.array().at(1), Variant(reg.last));
        TMoneyJournal journal((h.journal.path / c.folder).u16string());
        journal.Load();
        EXPECT_FALSE(journal.Records().front().Answered);  // still its own register's
    }
}

// A register swapped on the same port between two operations, without the host connecting again:
// the next operation reads the number again and works in the new register's journal. Swapped
// while a lost answer is being settled: its counters say nothing of the first register's sale, so
// the outcome stays unknown on the first register's journal, and nothing is sent.
TEST(RegisterSerial, ARegisterSwappedOnThePortIsSeenAtOnce) {
    Host h;
    ScriptedRegister reg(*h.fake);
    enable(h);
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    h.fake->values[u"SN"] = Variant(u"9900000002");
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
    EXPECT_TRUE(fs::exists(h.journal.path / "SN-9900000002" / "money-journal.log"));
    EXPECT_TRUE(h.driver->logged("теперь ККТ с номером 9900000002")) << h.driver->log();

    // The end is carried out, its answer lost, and the register swapped at that moment.
    h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& c) {
        if (c.name == kEnd) h.fake->values[u"SN"] = Variant(u"9900000003");
        inner(c);
    };
    reg.lostAfter = {kEnd};
    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(30)), 3011) << h.description();
    const Seq calls = h.fake->sequence();
    const auto end = std::find(calls.begin(), calls.end(), "endFiscalReceipt()");
    ASSERT_NE(end, calls.end());
    EXPECT_EQ(Seq(end + 1, calls.end()), Seq{"SN()"});  // nothing read of, or sent to, the other one
    TMoneyJournal first((h.journal.path / "SN-9900000002").u16string());
    first.Load();
    EXPECT_EQ(first.Records().back().State, TMoneyState::msUnknown);
    EXPECT_FALSE(fs::exists(h.journal.path / "SN-9900000003" / "money-journal.log"));
}

// Any answer to SN makes a folder every file system takes, of that number alone; one that is
// blank is no number, and the device ID's folder, which no serial number can name, is used.
TEST(RegisterSerial, AnySerialNumberMakesAFolderOfItsOwn) {
    const std::string device = u8(MoneyJournalFolderOfDevice(u"dev-1"));
    const std::pair<std::u16string, std::string> cases[] = {
        {u"0012345678      ", "SN-0012345678"},  // padded to a fixed width
        {u"  0012345678", "SN-0012345678"},
        {u"AB/12", "SN-AB%002F12"},
        {u"AB:12", "SN-AB%003A12"},
        {u"CON", "SN-CON"},
        {u"12.", "SN-12%002E"},
        {u"ab12", "SN-%0061%006212"},
        {u"ЗН 77", "SN-%0417%041D%002077"},
        {u"    ", device},
        {u"", device},
    };
    for (const auto& [answered, folder] : cases) {
        SCOPED_TRACE(u8(answered));
        Host h;
        ScriptedRegister reg(*h.fake);
        h.fake->values[u"SN"] = Variant(answered);
        enable(h);
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
        EXPECT_TRUE(fs::exists(h.journal.path / folder / "money-journal.log")) << folder;
        for (char c : folder) EXPECT_TRUE(c > ' ' && std::string("<>:\"/\\|?*").find(c) == std::string::npos) << folder;
        EXPECT_NE(folder.back(), '.');
    }
    // Distinct numbers never share a folder, not even where names differing in case are one; and
    // no serial number names a device ID's folder.
    const std::u16string ids[] = {u"abc", u"ABC", u"Abc", u"%0061bc", u"a_b", u"a/b", u"a:b", u"a.", u"a", u"ID-1", u"1"};
    std::set<std::string> names;
    for (const auto& id : ids) {
        for (const std::u16string& name : {MoneyJournalFolderOfSerial(id), MoneyJournalFolderOfDevice(id)}) {
            std::string folded = u8(name);
            for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(names.insert(folded).second) << folded;
        }
    }
}

// What an earlier version kept under the serial number as it named the folder then is carried
// over once; a carry takes the earlier folder's lock too, and leaves it for later while another
// host holds it.
TEST(RegisterSerial, AJournalUnderAnEarlierNameIsCarriedOnceUnderItsLock) {
    Host h;
    ScriptedRegister reg(*h.fake);
    h.fake->values[u"SN"] = Variant(u"ab-1");
    const fs::path earlier = h.journal.path / "SN-ab-1";
    const Variant sale = saleInData(10);
    TMoneyRecord done = unansweredSale(sale, 7, 3, u"ab-1");
    done.Id = 1;
    writeText(earlier / "money-journal.json", MoneyJournalToText({2, {done}, {}}));  // as that version wrote it
    enable(h);
    {
        // Another host carrying it right now.
        TMoneyJournal other(earlier.u16string());
        std::u16string why;
        ASSERT_EQ(other.Lock(0, why), platform::FileLock::Result::Locked) << u8(why);
        ASSERT_EQ(h.call(u"Encash", cashInData(1, 5)), 0) << h.description();
        EXPECT_TRUE(h.driver->logged("сейчас занят")) << h.driver->log();
        EXPECT_TRUE(fs::exists(earlier / "money-journal.json"));
    }
    ASSERT_EQ(h.call(u"PrintReceipt", sale), 0) << h.description();
    EXPECT_EQ(reg.printed, 0);  // the retry answered from the carried record
    EXPECT_EQ(h.out.array().at(1), Variant(3));
    EXPECT_FALSE(fs::exists(earlier / "money-journal.json"));
    EXPECT_TRUE(fs::exists(h.journal.path / "SN-%0061%0062-1" / "money-journal.log"));
}
