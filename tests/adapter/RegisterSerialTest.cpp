// The register is known by the serial number it answers, never by one assumed: a money operation
// finds its journal and lock by a number read with success, and a record answers a retry only on
// the register that made it.
#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_TRUE(h.driver->logged("ответила ККТ с заводским номером 9900000002"));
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
        {"a device-ID journal after a swap", u"", "dev-1"},
        {"a journal restored from another register's backup", u"0012345678", "SN-0012345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        h.fake->values[u"SN"] = Variant(c.connected);
        const Variant sale = saleInData(10);
        TMoneyRecord done;
        done.Fingerprint = FingerprintText(InDataFingerprint({&sale.array().at(0), &sale.array().at(1), &sale.array().at(2)}));
        done.State = TMoneyState::msSettled;
        done.Outcome = TMoneyOutcome::moDone;
        done.Answer = {7, 2, -1, 46367.0};
        done.Answered = false;
        done.LostAt = done.KnownAt = MoneyClockNow();
        done.Serial = u"9900000001";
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
