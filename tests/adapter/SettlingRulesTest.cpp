// What a shop meets beyond the textbook lost answer: a register that makes the document and then
// reports an error, a retry that comes late, after a Z report, with tables built again or through
// another device ID, a journal another program holds, and two hosts on one register.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <future>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "ScriptedRegister.h"
#include "adapter/uInDataFingerprint.h"
#include "adapter/uMoneyJournal.h"
#include "dispatch/uEquipmentErrors.h"

using namespace fr;
using namespace fr::test;
namespace fs = std::filesystem;

namespace {

using Host = DriverHost<TLogRecordingDriver>;
using Script = std::function<void(ScriptedRegister&, FakeUniversalDriver&)>;
const auto kEnd = u"endFiscalReceipt";
const auto kCash = u"printRecCash";

std::vector<TMoneyRecord> records(Host& h) {
    TMoneyJournal journal(h.driver->JournalFolder());
    EXPECT_EQ(u8(journal.Load()), "");
    return journal.Records();
}

bool isReceipt(const Variant& in) { return in.array().at(0).isArray(); }
const char16_t* methodOf(const Variant& in) { return isReceipt(in) ? u"PrintReceipt" : u"Encash"; }

// The same sale as saleInData(price), its tables built again with other types for the same values.
Variant retyped(double price) {
    Variant v = saleInData(price);
    VariantArray& items = v.array().at(0).array();
    items.at({4, 0}) = Variant(price);  // Double for Currency
    items.at({5, 0}) = Variant(1);      // Long for Double
    Decimal paid;
    paid.lo64 = static_cast<uint64_t>(price * 100), paid.scale = 2;
    v.array().at(1).array().at({1, 0}) = Variant::decimal(paid);  // Decimal for Currency
    return v;
}

// Moves every time the journal records ("lostAt", "knownAt") by so many seconds.
void shiftTimes(const fs::path& file, int64_t seconds) {
    editJournal(file, [&](TMoneyRecord& r) {
        for (int64_t* t : {&r.LostAt, &r.KnownAt})
            if (*t) *t += seconds;
    });
}

}  // namespace

TEST(SettlingRules, EveryAnswerOfTheCommitButSuccessIsCheckedWithTheRegister) {
    struct Case {
        const char* what;
        Variant in;
        Script script;
        int32_t code;
        int printed;
        int64_t cashMoved;
        TMoneyOutcome outcome;
        std::string logged;
    };
    const FakeUniversalDriver::ErrorState paperOut{3001, u"Нет бумаги", u""};
    const Case cases[] = {
        {"the end made, then no paper", saleInData(10), [&](auto&, auto& f) { f.errorsAt[{kEnd, 1}] = paperOut; }, 0, 1,
         0, TMoneyOutcome::moDone, "ВНИМАНИЕ: чек пробит, но ККТ сообщила об ошибке 3001 (Нет бумаги)"},
        {"the end refused for no paper", saleInData(10), [&](auto&, auto& f) { f.errors[kEnd] = paperOut; }, 3001, 0, 0,
         TMoneyOutcome::moNotDone, ""},
        {"a deposit made, then no paper", cashInData(1, 50), [&](auto&, auto& f) { f.errorsAt[{kCash, 1}] = paperOut; }, 0,
         0, 500000, TMoneyOutcome::moDone, "внесение проведено, но ККТ сообщила об ошибке 3001"},
        {"a withdrawal refused for no paper", cashInData(0, 30), [&](auto&, auto& f) { f.errors[kCash] = paperOut; }, 3001,
         0, 0, TMoneyOutcome::moNotDone, ""},
        {"the end completes between the counters' read and the cancel", saleInData(10),
         [&](auto& r, auto& f) {
             r.lostBefore = {kEnd};
             f.onCall = [&r, inner = f.onCall](const RecordedCall& c) {
                 if (c.name == u"printRecVoid" && r.open) r.open = false, ++r.last, ++r.printed;  // a slow register
                 inner(c);
             };
         },
         0, 1, 0, TMoneyOutcome::moDone, "потерян; по счётчикам ККТ операция проведена"},
        {"the end lost, the cancel raises, the counters unmoved", saleInData(10),
         [&](auto& r, auto& f) { r.lostBefore = {kEnd}, f.raises[u"printRecVoid"] = u"Сбой"; }, 3011, 0, 0,
         TMoneyOutcome::moNone, "результат будет выяснен при следующей операции"},
        {"the end lost, the cancel answers a link error", saleInData(10),
         [&](auto& r, auto& f) {
             r.lostBefore = {kEnd};
             f.errorsAt[{u"printRecVoid", 1}] = {3, u"Нет связи с ККТ", u""};
         },
         3011, 0, 0, TMoneyOutcome::moNone, "результат будет выяснен при следующей операции"},
    };
    for (const auto& c : cases) {
        Host h;
        ScriptedRegister reg(*h.fake);
        c.script(reg, *h.fake);
        EXPECT_EQ(h.call(methodOf(c.in), c.in), c.code) << c.what << ": " << (c.code ? h.description() : "");
        EXPECT_EQ(reg.printed, c.printed) << c.what;
        EXPECT_EQ(reg.cash - 1000000, c.cashMoved) << c.what;
        if (c.code == 0 && isReceipt(c.in)) {
            EXPECT_EQ(h.out.array().at(1), Variant(reg.last)) << c.what;
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(h.driver->logged(c.logged)) << c.what;
        }
        const auto journal = records(h);
        ASSERT_EQ(journal.size(), 1u) << c.what;
        EXPECT_EQ(journal[0].Outcome, c.outcome) << c.what;
    }
}

// A sale whose answer was lost (3011, the link down right after the end or the cash command),
// then the link back, then what came between, then the host's retry from another driver object.
TEST(SettlingRules, ARetryIsAnsweredWhateverCameBetween) {
    struct Case {
        const char* what;
        Variant first;
        std::function<void(Host& other, ScriptedRegister&)> between;
        Variant retry;
        int32_t retryCode;
        bool retryPrints;
        int printed;  // receipts on the register in all
        int64_t cashMoved;
        std::u16string otherDevice = u"dev-1";
    };
    fs::path lostJournal;  // the journal of the host that lost the answer
    auto ok = [](Host& h, const char16_t* method, const Variant& in = Variant()) {
        EXPECT_EQ(h.call(method, in), 0) << u8(method) << ": " << h.description();
    };
    const Case cases[] = {
        {"nothing", saleInData(10), [](Host&, auto&) {}, saleInData(10), 0, false, 1, 0},
        {"another sale", saleInData(10), [&](Host& o, auto&) { ok(o, u"PrintReceipt", saleInData(20)); },
         saleInData(10), 0, false, 2, 0},
        {"two other sales and a deposit", saleInData(10),
         [&](Host& o, auto&) {
             ok(o, u"PrintReceipt", saleInData(20));
             ok(o, u"Encash", cashInData(1, 5));
             ok(o, u"PrintReceipt", saleInData(30));
         },
         saleInData(10), 0, false, 3, 50000},
        {"a Z report", saleInData(10), [&](Host& o, auto&) { ok(o, u"PrintZReport"); }, saleInData(10), 0, false, 1, 0},
        {"a Z report and a new shift", saleInData(10),
         [&](Host& o, auto&) {
             ok(o, u"PrintZReport");
             ok(o, u"OpenDay");
         },
         saleInData(10), 0, false, 1, 0},
        {"nothing, the tables built again with other types", saleInData(10), [](Host&, auto&) {}, retyped(10), 0, false,
         1, 0},
        {"a new shift, the retry through another device ID", saleInData(10),
         [&](Host& o, auto&) {
             ok(o, u"PrintZReport");
             ok(o, u"OpenDay");
         },
         saleInData(10), 0, false, 1, 0, u"dev-2"},
        {"another deposit", cashInData(1, 50), [&](Host& o, auto&) { ok(o, u"Encash", cashInData(1, 20)); },
         cashInData(1, 50), 0, false, 0, 700000},
        {"more than a day since it was found done", saleInData(10),
         [&](Host& o, auto&) {
             ok(o, u"PrintReceipt", saleInData(20));
             // The answer kept for its retry, as if lost and found done 25 hours ago.
             shiftTimes(lostJournal, -25 * 3600);
         },
         saleInData(10), 0, true, 3, 0},
        {"the register out of reach at the Z report", saleInData(10),
         [&](Host& o, ScriptedRegister& r) {
             r.down = true;
             // Not even its serial number answers: refused with the link's error, nothing sent.
             EXPECT_EQ(o.call(u"PrintZReport"), 1001);
             EXPECT_EQ(o.description(), "Нет связи с ККТ");
             EXPECT_EQ(o.fake->callsOf(u"printZReport").size(), 0u);
             r.down = false;
         },
         saleInData(10), 0, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host a;
        ScriptedRegister reg(*a.fake);
        std::u16string d;
        ASSERT_TRUE(a.open(d)) << u8(d);
        ASSERT_EQ(a.call(u"Enable"), 0);
        reg.downAfter = {isReceipt(c.first) ? kEnd : kCash};
        ASSERT_EQ(a.call(methodOf(c.first), c.first), 3011);
        reg.down = false;
        const int32_t lostReceipt = reg.last;
        lostJournal = journalFile(a.journal);

        Host b;
        b.fake = a.fake;
        b.driver->SetJournalRoot(a.journal.text());
        ASSERT_TRUE(b.open(d, c.otherDevice)) << u8(d);
        ASSERT_EQ(b.call(u"Enable"), 0);
        c.between(b, reg);
        a.fake->calls.clear();
        EXPECT_EQ(b.call(methodOf(c.retry), c.retry), c.retryCode) << (c.retryCode ? b.description() : "");
        const Seq calls = a.fake->sequence();
        EXPECT_EQ(countCalls(calls, "beginFiscalReceipt") + countCalls(calls, "printRecCash"), c.retryPrints ? 1 : 0);
        EXPECT_EQ(reg.printed, c.printed);
        EXPECT_EQ(reg.cash - 1000000, c.cashMoved);
        if (!c.retryPrints && isReceipt(c.retry)) {
            EXPECT_EQ(b.out.array().at(1), Variant(lostReceipt));  // the lost receipt's own number
            EXPECT_TRUE(b.driver->logged("уже проведённой ККТ"));
        }
        // Answered once: the same sale again is a new customer's, and prints.
        a.fake->calls.clear();
        EXPECT_EQ(b.call(methodOf(c.retry), c.retry), 0);
        EXPECT_EQ(countCalls(a.fake->sequence(), "beginFiscalReceipt") + countCalls(a.fake->sequence(), "printRecCash"), 1);
    }
}

// An antivirus, an indexer or a backup tool may hold the journal, or its folder may refuse the new
// file: nothing is sent to the register that could move money, and nothing kept is lost.
TEST(SettlingRules, AJournalThatCannotBeReadOrWrittenRefusesTheOperation) {
    for (const char* what : {"the journal held by another program", "the journal cannot be written"}) {
        SCOPED_TRACE(what);
        Host h;
        ScriptedRegister reg(*h.fake);
        // A receipt whose answer was lost, kept in the journal.
        reg.downAfter = {kEnd};
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
        reg.down = false;
        const fs::path file = journalFile(h.journal);
        const fs::path folder = file.parent_path();
        const auto read = platform::readWholeFile(file.u16string());
        ASSERT_TRUE(read) << file;
        const std::string kept = *read;
        std::function<void()> release;
        std::unique_ptr<CompactingEverySave> compacting;
        if (std::string(what) == "the journal cannot be written") {
            // A folder under the new log's name, and every save a compaction: nothing can be written.
            compacting = std::make_unique<CompactingEverySave>();
            fs::create_directories(journalBlocker(folder) / "x");
            release = [&] {
                fs::remove_all(journalBlocker(folder));
                compacting.reset();
            };
        } else {
#ifdef _WIN32
            HANDLE held = CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            release = [held] { CloseHandle(held); };
#else
            if (::geteuid() == 0) {
                std::cout << "[ SKIPPED  ] natively as root every file reads: the Windows suite holds it\n";
                continue;
            }
            fs::permissions(file, fs::perms::none);
            release = [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); };
#endif
        }
        h.fake->calls.clear();
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), rcDeviceBusy);
        EXPECT_NE(h.description().find("money-journal"), std::string::npos) << h.description();
        EXPECT_EQ(countCalls(h.fake->sequence(), "beginFiscalReceipt") + countCalls(h.fake->sequence(), "printRecVoid"), 0);
        release();
        EXPECT_EQ(platform::readWholeFile(file.u16string()), kept);
        // Once it can be read and written again the retry is answered: printed once.
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
        EXPECT_EQ(reg.printed, 1);
    }
}

// Host a is in the middle of its receipt when host b, another driver object on the same register,
// starts a sale: b waits, then is refused; it sends nothing to the register and loses nothing of a's.
TEST(SettlingRules, OneMoneyOperationAtATimeOnARegister) {
    Host a;
    ScriptedRegister regA(*a.fake);
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    a.fake->onCall = [&, inner = a.fake->onCall](const RecordedCall& c) {
        if (c.name == kEnd) {
            entered.set_value();
            released.wait();
        }
        inner(c);
    };
    int32_t codeA = -1;
    std::thread hostA([&] { codeA = a.call(u"PrintReceipt", saleInData(10)); });
    entered.get_future().wait();

    Host b;
    ScriptedRegister regB(*b.fake);
    b.driver->SetJournalRoot(a.journal.text());
    EXPECT_EQ(b.call(u"PrintReceipt", saleInData(20)), rcDeviceBusy);
    EXPECT_NE(b.description().find("другая программа"), std::string::npos) << b.description();
    // Nothing sent but the question which register it is: no counters, no cancel, no receipt.
    EXPECT_EQ(moneyCalls(*b.fake), 0);
    EXPECT_EQ(countCalls(b.fake->sequence(), "Sm") + countCalls(b.fake->sequence(), "LastReceiptNum"), 0)
        << ::testing::PrintToString(b.fake->sequence());

    release.set_value();
    hostA.join();
    EXPECT_EQ(codeA, 0);
    EXPECT_EQ(regA.printed, 1);
    EXPECT_FALSE(regA.open);
    auto journal = records(a);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].Outcome, TMoneyOutcome::moDone);
    // Free again: b's sale goes through, and a's record stays.
    EXPECT_EQ(b.call(u"PrintReceipt", saleInData(20)), 0);
    EXPECT_EQ(regB.printed, 1);
    EXPECT_EQ(records(a).size(), 2u);
}

// A receipt open on the register that no operation in progress owns is cancelled when the begin
// finds it ("Чек уже открыт"), and the receipt begun once more; the debug log says whether the
// journal knew it. A cancel that raises while settling never leaves the register answering 3011.
TEST(SettlingRules, AReceiptLeftOpenIsCancelledWhenTheBeginFindsIt) {
    struct Case {
        const char* what;
        std::function<void(Host& first, ScriptedRegister&)> before;
        std::string logged;
        int unknown = 0;  // 3011 answers before the sale prints: the till retries
    };
    const Case cases[] = {
        {"a receipt the journal does not know", [](Host&, ScriptedRegister& r) { r.open = true; }, "о котором журнал не знает"},
        // The cancel raised: not known whether it went through; the retry settles it and prints.
        {"a host's receipt left open, whose cancel raises while settling",
         [](Host& first, ScriptedRegister& r) {
             r.downBefore = {u"printRecItem"};
             EXPECT_EQ(first.call(u"PrintReceipt", saleInData(30)), 1001);
             r.down = false;
             r.lostBefore = {u"printRecVoid"};
         },
         "Прежняя операция чек №1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host a;
        ScriptedRegister reg(*a.fake);
        c.before(a, reg);
        ASSERT_TRUE(reg.open);
        Host b;
        b.fake = a.fake;
        b.driver->SetJournalRoot(a.journal.text());
        a.fake->calls.clear();
        for (int i = 0; i < c.unknown; ++i) EXPECT_EQ(b.call(u"PrintReceipt", saleInData(10)), 3011);
        EXPECT_EQ(b.call(u"PrintReceipt", saleInData(10)), 0) << b.description();
        EXPECT_EQ(reg.printed, 1);
        EXPECT_FALSE(reg.open);
        EXPECT_EQ(countCalls(a.fake->sequence(), "beginFiscalReceipt"), 2 - c.unknown);
        EXPECT_TRUE(b.driver->logged(c.logged)) << b.driver->log();
    }
}

// The register was swapped: a record made on another one is never settled against it.
TEST(SettlingRules, ARecordOfAnotherRegisterIsNeverSettledAgainstThisOne) {
    Host h;
    ScriptedRegister reg(*h.fake);
    std::u16string d;
    ASSERT_TRUE(h.open(d)) << u8(d);
    ASSERT_EQ(h.call(u"Enable"), 0);
    reg.downAfter = {kEnd};
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
    reg.down = false;
    // The same journal read again as if another register had made its record.
    const fs::path file = fs::path(h.driver->JournalFolder()) / "money-journal.log";
    editJournal(file, [](TMoneyRecord& r) {
        if (r.Id == 1) r.Serial = u"9900000001";
    });
    // The counters here stand one above the record's baseline, as if it had been made: not believed.
    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0);
    EXPECT_EQ(countCalls(h.fake->sequence(), "beginFiscalReceipt"), 1);
    EXPECT_EQ(reg.printed, 2);
    EXPECT_TRUE(h.driver->logged("ВНИМАНИЕ: чек №1"));
    EXPECT_TRUE(h.driver->logged("9900000001"));
    EXPECT_EQ(records(h).front().Outcome, TMoneyOutcome::moUndetermined);
}

// A register out of reach from Friday evening to Monday morning: the sale whose answer was lost
// then is still answered on its retry, as the 3011 text promises; the day runs from when the
// outcome became known. A time recorded ahead of the computer's clock (the clock was put back)
// counts from when it is read, so the clock cannot stretch the day.
TEST(SettlingRules, ALostSaleIsAwaitedForADayFromWhenItsOutcomeBecameKnown) {
    Host h;
    ScriptedRegister reg(*h.fake);
    reg.downAfter = {kEnd};
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
    const int32_t lostReceipt = reg.last;
    shiftTimes(journalFile(h.journal), -3 * 24 * 3600);
    reg.down = false;
    EXPECT_EQ(h.call(u"PrintZReport"), 0) << h.description();  // Monday: settled first
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 1);
    EXPECT_EQ(h.out.array().at(1), Variant(lostReceipt));

    // Found done "five days from now": taken as now when next read.
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(20)), 0);
    reg.downAfter = {kEnd};
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(30)), 3011);
    reg.down = false;
    ASSERT_EQ(h.call(u"OpenDay"), 0);  // settles it: done, awaiting its retry
    shiftTimes(journalFile(h.journal), 5 * 24 * 3600);
    const int64_t before = MoneyClockNow();
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(40)), 0);
    for (const TMoneyRecord& r : records(h)) {
        EXPECT_LE(r.LostAt, MoneyClockNow()) << r.Id;
        EXPECT_LE(r.KnownAt, MoneyClockNow()) << r.Id;
        if (!r.Answered) {
            EXPECT_GE(r.KnownAt, before) << r.Id;
        }
    }
}

// A settlement whose cancel was refused or raised may leave a receipt open on the register; the
// Z report, the new shift and cash in or out cancel it under the register's lock, as the
// receipt's begin does, so the till can always close its shift. The debug log says the journal knew it.
TEST(SettlingRules, EveryMoneyCommandClearsAStrayReceipt) {
    const std::pair<const char16_t*, Variant> commands[] = {
        {u"PrintZReport", Variant()}, {u"OpenDay", Variant()}, {u"Encash", cashInData(1, 5)}, {u"Encash", cashInData(0, 5)}};
    enum class Left { Unknown, CancelRefused, CancelRaised };
    for (Left left : {Left::Unknown, Left::CancelRefused, Left::CancelRaised}) {
        for (const auto& [method, in] : commands) {
            SCOPED_TRACE(u8(method) + (left == Left::Unknown         ? ", a receipt the journal does not know"
                                       : left == Left::CancelRefused ? ", the cancel refused"
                                                                     : ", the cancel raised"));
            Host h;
            ScriptedRegister reg(*h.fake);
            bool cancelFails = true;
            if (left == Left::Unknown) {
                reg.open = true;
            } else {
                // A sale whose end was lost, its cancel refused (not "nothing open") or raised: not known.
                h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& c) {
                    if (c.name == u"printRecVoid" && cancelFails) {
                        cancelFails = false;
                        if (left == Left::CancelRaised) throw EOleError(u"Сбой");
                        h.fake->errors[c.name] = {99, u"Аннулирование невозможно", u""};
                        return;
                    }
                    inner(c);
                };
                reg.lostBefore = {kEnd};
                EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
            }
            ASSERT_TRUE(reg.open);
            EXPECT_EQ(h.call(method, in), 0) << h.description();
            EXPECT_FALSE(reg.open);
            EXPECT_EQ(reg.printed, 0);
            EXPECT_TRUE(h.driver->logged(left == Left::Unknown ? "о котором журнал не знает" : "чек №1 (")) << h.driver->log();
            if (std::u16string(method) == u"Encash") {
                EXPECT_EQ(reg.cash, 1000000 + (in.array().at(0).toInt() ? 50000 : -50000));
            }
        }
    }
}

// The documented advice: an application that puts its own document number in a goods row's cell
// the driver does not use tells two identical baskets apart. After a 3011, the next customer's
// identical basket prints; the first one's retry is still answered from the register.
TEST(SettlingRules, ADocumentNumberInAnUnusedCellTellsIdenticalBasketsApart) {
    auto basket = [](const char16_t* document) {
        Variant v = saleInData(10);
        v.array().at(0).array().at({18, 0}) = Variant(std::u16string(document));
        return v;
    };
    Host h;
    ScriptedRegister reg(*h.fake);
    reg.downAfter = {kEnd};
    ASSERT_EQ(h.call(u"PrintReceipt", basket(u"ЧК-000101")), 3011);
    const int32_t lostReceipt = reg.last;
    reg.down = false;
    EXPECT_EQ(h.call(u"PrintReceipt", basket(u"ЧК-000102")), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
    EXPECT_EQ(h.call(u"PrintReceipt", basket(u"ЧК-000101")), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
    EXPECT_EQ(h.out.array().at(1), Variant(lostReceipt));
}

// Anyone who can write the journals' folder can lay a done record with a sale's fingerprint. It
// answers a retry only when the register's counters can hold it: its shift not ahead of the
// current one, and in the current shift its receipt not newer than the last. One they contradict
// is passed over, for good, with a warning, and the sale prints.
TEST(SettlingRules, ARecordAnswersOnlyWhatTheRegistersCountersCanHold) {
    struct Case {
        const char* what;
        int32_t shift, receipt;  // the record's; the register stands at shift 7, receipt 3
        bool answers;
    };
    const Case cases[] = {
        {"a receipt newer than the register's last", 7, 9, false},
        {"a shift ahead of the register's", 8, 1, false},
        {"the register's last receipt", 7, 3, true},
        {"an earlier shift", 6, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        {
            TMoneyJournal journal(journalFile(h.journal).parent_path().u16string());
            journal.Add(unansweredSale(saleInData(10), c.shift, c.receipt));
            journal.Save();
        }
        for (int sale = 0; sale < 2; ++sale) EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
        EXPECT_EQ(reg.printed, c.answers ? 1 : 2);
        EXPECT_EQ(h.driver->logged("ВНИМАНИЕ: запись журнала"), !c.answers) << h.driver->log();
    }
}
