// A register left in a state that would stop every later host: a slip left open by a host that
// lost its link or was told of a fault, and a register still busy with the receipt whose answer
// was lost, which refuses the cancel as busy.
#include <gtest/gtest.h>

#include <functional>

#include "ScriptedRegister.h"
#include "dispatch/uEquipmentErrors.h"

using namespace fr;
using namespace fr::test;

namespace {

using Host = DriverHost<TLogRecordingDriver>;

// A second host on the same register and journals: a new process, as far as the driver knows.
void sameRegister(Host& second, Host& first) {
    second.fake = first.fake;
    second.driver->SetJournalRoot(first.journal.text());
}

}  // namespace

TEST(RegisterLeftBusy, EveryDocumentEndsASlipLeftOpen) {
    struct Fault {
        const char* what;
        std::function<void(ScriptedRegister&, FakeUniversalDriver&)> lay;
    };
    const Fault faults[] = {
        {"the link lost after a line",
         [](ScriptedRegister& r, FakeUniversalDriver&) { r.downAfter = {u"printNonFiscalText"}; }},
        // Raised without being carried out.
        {"endNonFiscal raised", [](ScriptedRegister& r, FakeUniversalDriver&) { r.lostBefore = {u"endNonFiscal"}; }},
    };
    struct Operation {
        const char16_t* method;
        Variant in;
        int receipts, slips;  // what the register holds after it: receipts printed, slips ended
        int64_t cash;
    };
    const Operation operations[] = {
        {u"PrintReceipt", saleInData(10), 1, 1, 1000000},  // this register's drawer counts cash commands only
        {u"Encash", cashInData(1, 5), 0, 1, 1050000},
        {u"Encash", cashInData(0, 5), 0, 1, 950000},
        {u"PrintXReport", Variant(), 0, 1, 1000000},
        {u"PrintZReport", Variant(), 0, 1, 1000000},
        {u"OpenDay", Variant(), 0, 1, 1000000},
        {u"PrintText", inData({Variant(u"Второй слип")}), 0, 2, 1000000},
    };
    for (const Fault& fault : faults) {
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(fault.what) + ", then " + u8(op.method));
            Host first;
            ScriptedRegister reg(*first.fake);
            fault.lay(reg, *first.fake);
            EXPECT_NE(first.call(u"PrintText", inData({Variant(u"Строка 1\nСтрока 2")})), 0);
            ASSERT_TRUE(reg.slip);
            reg.down = false;

            Host second;
            sameRegister(second, first);
            EXPECT_EQ(second.call(op.method, op.in), 0) << second.description();
            EXPECT_FALSE(reg.slip);
            EXPECT_EQ(reg.printed, op.receipts);
            EXPECT_EQ(reg.slips, op.slips);
            EXPECT_EQ(reg.cash, op.cash);
            EXPECT_TRUE(second.driver->logged("нефискальный документ")) << second.driver->log();
            first.fake->onCall = nullptr;  // the register goes before the hosts let go of it
        }
    }
}

// The register still prints the receipt whose answer was lost and refuses the cancel as busy: the
// outcome is not known, the host hears 3011 and retries, and the receipt is printed once.
TEST(RegisterLeftBusy, ACancelRefusedAsBusyLeavesTheSaleUnknownAndItPrintsOnce) {
    Host h;
    ScriptedRegister reg(*h.fake);
    reg.late = {{u"endFiscalReceipt", 10}};
    int32_t code = h.call(u"PrintReceipt", saleInData(10));
    EXPECT_EQ(code, 3011) << h.description();
    EXPECT_TRUE(h.driver->logged("ККТ отказала в аннулировании чека")) << h.driver->log();
    // A till retries while it hears 3011, and sells again when told the sale failed.
    for (int retries = 0; code != 0 && retries < 10; ++retries) code = h.call(u"PrintReceipt", saleInData(10));
    EXPECT_EQ(code, 0) << h.description() << "\n" << h.driver->log();
    EXPECT_EQ(reg.printed, 1);
    EXPECT_EQ(h.out.array().at(1), Variant(reg.last));  // the register's number for it
    EXPECT_FALSE(reg.open);
    // Answered once: the next customer's identical sale prints.
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
}

// Only the register's own "no receipt open" tells that the receipt was not made: any other refusal
// of the cancel, or a cancel that raised, leaves it unknown.
TEST(RegisterLeftBusy, OnlyNoReceiptOpenMeansNotMade) {
    struct Case {
        const char* what;
        std::function<void(FakeUniversalDriver&)> cancel;
        int32_t code;
    };
    const Case cases[] = {
        {"refused as busy", [](FakeUniversalDriver& f) { f.errors[u"printRecVoid"] = {38, u"ККТ занята", u""}; }, 3011},
        {"refused for another reason", [](FakeUniversalDriver& f) { f.errors[u"printRecVoid"] = {99, u"Ошибка", u""}; },
         3011},
        {"raised", [](FakeUniversalDriver& f) { f.raises[u"printRecVoid"] = u"Сбой"; }, 3011},
        {"no receipt open", [](FakeUniversalDriver& f) { f.errors[u"printRecVoid"] = {21, u"Чек не открыт", u""}; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        // The end's answer lost before it was carried out; the cancel is answered by the case.
        reg.lostBefore = {u"endFiscalReceipt"};
        h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& call) {
            if (call.name == u"printRecVoid") return c.cancel(*h.fake);
            inner(call);
        };
        const int32_t code = h.call(u"PrintReceipt", saleInData(10));
        EXPECT_EQ(code == 3011 ? 3011 : 1, c.code) << code << " " << h.description();
        EXPECT_EQ(reg.printed, 0);
    }
}
