#include "WalkScenarios.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "../ScriptedRegister.h"
#include "StrikingRegister.h"
#include "automation/Errors.h"
#include "automation/Text.h"
#include "dispatch/uEquipmentErrors.h"
#include "platform/Platform.h"
#include "uEmuAutomation.h"

namespace fr::walk {

namespace {
namespace fs = std::filesystem;

void must(TWalkTill& till, const std::u16string& method, const Variant& in, int32_t expected = 0) {
    const int32_t code = till.Call(method, in);
    if (code != expected)
        throw EError(method + u" answered " + utf8ToUtf16(std::to_string(code) + " " + till.Description()));
}

TWalkOp sale(int rubles, const std::u16string& device = u"kassa-1") {
    return {u"PrintReceipt", test::saleInData(rubles), "sale " + std::to_string(rubles) + ".00", device};
}
TWalkOp deposit(int rubles) { return {u"Encash", test::cashInData(1, rubles), "deposit " + std::to_string(rubles) + ".00"}; }
TWalkOp withdrawal(int rubles) {
    return {u"Encash", test::cashInData(0, rubles), "withdrawal " + std::to_string(rubles) + ".00"};
}

// A shift opened, and what more the start state needs.
std::function<void(const TWalkFolders&)> dayWith(std::function<void(TWalkTill&)> more = {}) {
    return [more](const TWalkFolders& f) {
        TWalkTill till(f, u"kassa-1");
        must(till, u"OpenDay", Variant());
        if (more) more(till);
    };
}

// The sale's end is carried out and its answer lost, the link down for the rest of the process:
// 3011, the journal's record unknown, the receipt on the tape.
void lostSale(TWalkTill& till, int rubles) {
    TStrikingRegister::DownAfter(u"endFiscalReceipt");
    must(till, u"PrintReceipt", sale(rubles).InData, rcReceiptResultUnknown);
}

void lostDeposit(TWalkTill& till, int rubles) {
    TStrikingRegister::DownAfter(u"printRecCash");
    must(till, u"Encash", deposit(rubles).InData, rcReceiptResultUnknown);
}

// The shift closed from the register's keyboard: not through the driver.
void zReportOutsideTheDriver(const TWalkFolders& f) {
    DispatchObject emulator(std::make_shared<emu::TEmuAutomation>(f.Register));
    emulator.callWith(u"start", {Variant(emu::kEmulatorModel)});
    emulator.callWith(u"OpenPort", {Variant(u"COM1"), Variant(6)});
    emulator.call(u"printZReport");
    if (emulator.call(u"LastError").toInt() != 0) throw EError(u"printZReport: " + emulator.call(u"LastErrorText").toText());
}

// The register's log damaged as a failing disk and a power loss may leave it: a byte of its first
// frame flipped (a bad sector), zeros after its end (a write the cut stopped).
void tearJournal(const TWalkFolders& f) {
    for (const auto& e : fs::directory_iterator(f.Journals)) {
        const fs::path file = e.path() / "money-journal.log";
        if (!fs::exists(file)) continue;
        std::string bytes = platform::readWholeFile(file.u16string()).value_or("");
        if (bytes.size() > 40) bytes[30] ^= 0x20;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes << std::string(100, '\0');
    }
}
}  // namespace

std::vector<TWalkScenario> WalkScenarios() {
    const TWalkOp newSale = sale(5);
    const auto lostOne = [](TWalkTill& t) { lostSale(t, 1); };
    std::vector<TWalkScenario> s;
    s.push_back({.Name = "a fiscal receipt", .Setup = dayWith(), .Struck = sale(1), .Then = {newSale}, .Kept = {"open-day"}});
    s.push_back({.Name = "a deposit", .Setup = dayWith(), .Struck = deposit(50), .Then = {newSale}, .Kept = {"open-day"}});
    s.push_back({.Name = "a withdrawal",
                 .Setup = dayWith([](TWalkTill& t) { must(t, u"Encash", deposit(100).InData); }),
                 .Struck = withdrawal(7),
                 .Then = {newSale},
                 .Kept = {"deposit 100.00"}});
    s.push_back({.Name = "the retry of a receipt whose answer was lost",
                 .Setup = dayWith(lostOne),
                 .Struck = sale(1),
                 .MadeInStart = true,
                 .Then = {newSale},
                 .Kept = {"open-day"}});
    // The lost sale's retry comes after the report or the new shift: answered from the journal.
    s.push_back({.Name = "PrintZReport with a record pending",
                 .Setup = dayWith(lostOne),
                 .Struck = {u"PrintZReport", Variant(), "z"},
                 .Then = {{u"OpenDay", Variant(), ""}, sale(1), newSale},
                 .Kept = {"sale 1.00"},
                 .RetryMayBeRefused = true,
                 .ReportFaultStands = true});
    // A deposit, whose drawer the Z report does not clear: the counters can still tell once the
    // shift is closed (a receipt's number starts again, and they could not).
    s.push_back({.Name = "OpenDay with a record pending",
                 .Setup =
                     [](const TWalkFolders& f) {
                         dayWith([](TWalkTill& t) { lostDeposit(t, 20); })(f);
                         zReportOutsideTheDriver(f);
                     },
                 .Struck = {u"OpenDay", Variant(), "open-day"},
                 .Then = {deposit(20), newSale},
                 .Kept = {"deposit 20.00", "z"},
                 .ReportFaultStands = true});
    s.push_back({.Name = "a retry through another device ID",
                 .Setup = dayWith(lostOne),
                 .Struck = sale(1, u"kassa-2"),
                 .MadeInStart = true,
                 .Then = {newSale},
                 .Kept = {"open-day"}});
    s.push_back({.Name = "a receipt of a register whose journal was damaged",
                 .Setup =
                     [](const TWalkFolders& f) {
                         dayWith([](TWalkTill& t) {
                             must(t, u"PrintReceipt", sale(3).InData);
                             lostSale(t, 1);
                         })(f);
                         tearJournal(f);
                     },
                 .Struck = sale(1),
                 .MadeInStart = true,
                 .Then = {newSale},
                 .Kept = {"sale 3.00"}});
    // The log compacted at every save: each of its renames struck too. (Indices, not a braced list:
    // this runs during static initialisation, while the test registers.)
    const size_t fiscalReceipt = 0, aDeposit = 1, theRetry = 3;
    for (const size_t i : std::array{fiscalReceipt, aDeposit, theRetry}) {
        TWalkScenario compacted = s[i];
        compacted.Name += ", the log compacted at every save";
        compacted.CompactFrames = 0;
        s.push_back(std::move(compacted));
    }
    return s;
}

}  // namespace fr::walk
