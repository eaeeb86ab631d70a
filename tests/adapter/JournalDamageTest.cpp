// The journal when its own file fails: its log torn, zero-filled or damaged after a power loss,
// written by a newer driver, not writable after the register acted; an earlier version's JSON
// journal torn, or carried over from a file that cannot be renamed. Whatever happens, a sale is never printed twice and never answered from
// another one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "ScriptedRegister.h"
#include "adapter/uInDataFingerprint.h"
#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "journal/JournalFrame.h"
#include "automation/DateTime.h"
#include "dispatch/uEquipmentErrors.h"
#include "platform/Platform.h"

using namespace fr;
using namespace fr::test;
namespace fs = std::filesystem;

namespace {
using Host = DriverHost<TLogRecordingDriver>;
const auto kEnd = u"endFiscalReceipt";

// The files beside the journal whose names start so.
std::vector<fs::path> copies(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace

// A sale's answer was lost, then the log was torn or damaged: what checks is read, and the retry
// is settled by the counters: 3011 while the register cannot be asked, then answered with the lost
// receipt's number, never printed twice. Damage with good frames after it is copied aside first.
// So too for an earlier version's JSON journal torn before it was carried: its previous version is
// carried instead.
TEST(JournalDamage, ATornOrDamagedLogKeepsWhatChecks) {
    struct Damage {
        const char* what;
        std::function<std::string(const std::string&)> damage;
        bool aside;
        bool json = false;
    };
    const Damage damages[] = {
        {"its last frame cut short", [](const std::string& t) { return t.substr(0, t.size() - 7); }, false},
        {"its last frame zero-filled", [](const std::string& t) { return t.substr(0, t.size() - 20) + std::string(20, '\0'); }, false},
        {"zeros after its end", [](const std::string& t) { return t + std::string(512, '\0'); }, false},
        {"a frame in the middle flipped", [](const std::string& t) {
             std::string d = t;
             d[journal::kFileHeaderSize + journal::kFrameHeaderSize + 3] ^= 0x20;
             return d;
         }, true},
        {"an earlier version's JSON cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }, true, true},
    };
    for (const auto& [what, damage, aside, json] : damages) {
        SCOPED_TRACE(what);
        Host h;
        ScriptedRegister reg(*h.fake);
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(5)), 0);
        reg.downAfter = {kEnd};
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
        const int32_t lostReceipt = reg.last;
        const fs::path log = journalFile(h.journal);
        fs::path file = log;
        if (json) {
            // As an earlier version left it: the journal, and beside it the version before.
            file = log.parent_path() / "money-journal.json";
            const std::string text = MoneyJournalToText(ReadMoneyJournalLog(log.u16string()).Journal.File);
            fs::remove(log);
            writeText(file.string() + ".prev", text);
            writeText(file, text);
        }
        const std::string damaged = damage(readText(file));
        writeText(file, damaged);

        // The register tells which it is, but its counters cannot be read yet.
        reg.down = false;
        reg.downBefore = {u"SmenNum"};
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011) << h.description();
        EXPECT_EQ(h.driver->logged("ВНИМАНИЕ: Журнал денежных операций"), aside && !json) << h.driver->log();
        EXPECT_EQ(h.driver->logged("записи взяты из предыдущей версии"), json) << h.driver->log();
        {  // recovered on disk at once: the next process reads it without finding anything
            TMoneyJournal fresh(log.parent_path().u16string());
            EXPECT_EQ(u8(fresh.Load()), "");
            EXPECT_EQ(fresh.Records().size(), 2u);
        }
        reg.down = false;
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
        EXPECT_EQ(reg.printed, 2);
        EXPECT_EQ(h.out.array().at(1), Variant(lostReceipt));
        const auto copied = copies(file.parent_path(), file.filename().string() + ".damaged-");
        ASSERT_EQ(copied.size(), aside ? 1u : 0u);
        if (aside) EXPECT_EQ(readText(copied[0]), damaged);
    }
}

// A host died in the middle of its first receipt, leaving it open, and the journal holding it was
// lost: its log zero-filled, or an earlier version's JSON torn with no earlier version of it to fall
// back to. Set aside with a warning, and the next sale annuls the stray receipt and prints once.
TEST(JournalDamage, WithNoVersionThatParsesTheStrayReceiptIsAnnulledAndTheSalePrintsOnce) {
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "an earlier version's JSON" : "the log");
        Host h;
        ScriptedRegister reg(*h.fake);
        reg.downBefore = {u"printRecItem"};
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(30)), 1001);
        ASSERT_TRUE(reg.open);
        reg.down = false;
        const fs::path log = journalFile(h.journal);
        const fs::path folder = log.parent_path();
        if (json) {
            fs::remove(log);
            writeText(folder / "money-journal.json", std::string(100, '\0'));
            writeText(folder / "money-journal.json.prev", "{\"format\": 2, \"ne");
        } else {
            writeText(log, std::string(100, '\0'));
        }

        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
        EXPECT_EQ(reg.printed, 1);
        EXPECT_FALSE(reg.open);
        EXPECT_TRUE(h.driver->logged("ВНИМАНИЕ: Журнал денежных операций"));
        EXPECT_TRUE(h.driver->logged("о котором журнал не знает"));
        if (json) {
            EXPECT_EQ(copies(folder, "money-journal.json.damaged-").size(), 1u);
            EXPECT_EQ(copies(folder, "money-journal.json.prev.damaged-").size(), 1u);
        } else {
            EXPECT_EQ(copies(folder, "money-journal.log.damaged-").size(), 1u);
        }
    }
}

// A journal this version does not understand may hold a newer driver's pending retry: nothing is
// sent, the file stays as it is, and the host is told why. That is a log whose well-formed header
// declares another format, or whose checked frames hold what this version does not know; and an
// earlier version's JSON that parses but is not understood. Damage is never taken for it: a log
// whose header does not check, and JSON that does not parse, are set aside, and the sale goes on.
TEST(JournalDamage, WhatThisVersionDoesNotUnderstandIsLeftAsItIs) {
    const std::string record =
        "{\"id\":1,\"kind\":\"receipt\",\"fingerprint\":\"x\",\"fingerprintBy\":\"value\",\"sum\":0,"
        "\"baseline\":{\"shift\":7,\"receipt\":3,\"cash\":0},\"state\":\"%s\",\"outcome\":\"none\","
        "\"answer\":{\"shift\":-1,\"receipt\":-1,\"document\":-1,\"date\":0},\"answered\":false,\"lostAt\":0,"
        "\"serial\":\"0012345678\",\"device\":\"dev-1\",\"begun\":\"\"}";
    auto withState = [&](const std::string& state) {
        std::string r = record;
        r.replace(r.find("%s"), 2, state);
        return r;
    };
    const std::string header = journal::FileHeaderBytes();
    std::string flipped = header;
    flipped[8] = '4';  // the format's digit: the header's checksum no longer holds
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        int32_t code;
        std::string told;  // in the description
    };
    const Case cases[] = {
        {"a log of a newer format", "money-journal.log", journal::FileHeaderBytes(4), rcDeviceBusy, "формат 4"},
        {"a logged record of an unknown state", "money-journal.log",
         header + journal::FrameBytes("{\"record\":" + withState("parked") + "}"), rcDeviceBusy, "\"parked\""},
        {"a logged frame of an unknown kind", "money-journal.log", header + journal::FrameBytes("{\"lease\":1}"), rcDeviceBusy,
         "более новой версией"},
        {"a log whose format was damaged", "money-journal.log", flipped, 0, ""},
        {"a JSON of a newer format", "money-journal.json", "{\"format\": 3, \"next\": 1, \"records\": []}", rcDeviceBusy,
         "формат 3"},
        {"a JSON record of an unknown state", "money-journal.json",
         "{\"format\":2,\"next\":2,\"records\":[" + withState("parked") + "]}", rcDeviceBusy, "\"parked\""},
        {"a JSON field of the wrong type", "money-journal.json", "{\"format\": 2, \"next\": \"two\", \"records\": []}",
         rcDeviceBusy, "более новой версией"},
        {"not JSON", "money-journal.json", "\x01\x02 garbage", 0, ""},
        {"JSON cut short", "money-journal.json",
         "{\"format\": 1, \"next\": 2, \"records\": [{\"id\": 1, \"kind\": \"receipt\"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        const fs::path folder = journalFile(h.journal).parent_path();
        const fs::path file = folder / c.file;
        writeText(file, c.text);
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), c.code) << h.description();
        EXPECT_EQ(reg.printed, c.code ? 0 : 1);
        const auto aside = copies(folder, std::string(c.file) + ".damaged-");
        if (c.code) {
            EXPECT_NE(h.description().find(c.told), std::string::npos) << h.description();
            EXPECT_EQ(moneyCalls(*h.fake), 0);
            EXPECT_EQ(readText(file), c.text);
            EXPECT_TRUE(aside.empty());
        } else {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readText(aside[0]), c.text);  // kept for a person to look at
            EXPECT_TRUE(h.driver->logged("повреждён"));
            TMoneyJournal fresh(folder.u16string());
            EXPECT_EQ(u8(fresh.Load()), "");
            EXPECT_EQ(fresh.Records().size(), 1u);
        }
    }
}

// The register made the receipt and answered success, and the journal could not be written after
// it: the record that would answer an identical next sale from this one stays out of every host's
// reach. The till is refused with the system's message until the file can be written; then an
// identical sale (another customer's) prints.
TEST(JournalDamage, AWriteThatFailsAfterSuccessBlocksTheRegisterUntilWritten) {
    Host h;
    ScriptedRegister reg(*h.fake);
    const fs::path folder = journalFile(h.journal).parent_path();
    const fs::path blocker = journalBlocker(folder);
    const CompactingEverySave compacting;
    bool blocked = false;
    h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& c) {
        inner(c);
        // A folder under the new log's name: no log can be written.
        if (c.name == kEnd && !blocked) blocked = fs::create_directories(blocker / "x");
    };
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 1);
    EXPECT_TRUE(h.driver->logged("Журнал денежных операций не записан"));

    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), rcDeviceBusy);
    EXPECT_NE(h.description().find("money-journal.log.new"), std::string::npos) << h.description();
    // Another driver object is kept off as well (another process by the lock the kept journal holds).
    Host other;
    other.fake = h.fake;
    other.driver->SetJournalRoot(h.journal.text());
    EXPECT_EQ(other.call(u"PrintReceipt", saleInData(10)), rcDeviceBusy);
    EXPECT_EQ(moneyCalls(*h.fake), 0);

    fs::remove_all(blocker);
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
    TMoneyJournal journal(folder.u16string());
    journal.Load();
    ASSERT_EQ(journal.Records().size(), 2u);
    for (const TMoneyRecord& r : journal.Records()) {
        EXPECT_EQ(r.Outcome, TMoneyOutcome::moDone) << r.Id;
        EXPECT_TRUE(r.Answered) << r.Id;
    }
}

// An earlier version's journal (its JSON, or the log of a device ID's folder) is carried into the
// register's once, even when its rename is refused: the retry it awaited is answered once, and the
// same sale after it prints.
TEST(JournalDamage, AnEarlierJournalIsCarriedOverOnceWhenItsRenameFails) {
    for (const char* name : {"money-journal.json", "money-journal.log"}) {
        SCOPED_TRACE(name);
        Host h;
        ScriptedRegister reg(*h.fake);
        const Variant sale = saleInData(10);
        TMoneyRecord done = unansweredSale(sale, 7, 3);
        const fs::path oldFolder = h.journal.path / "dev-1";  // where it was kept by device ID
        if (std::string(name) == "money-journal.json") {
            done.Id = 1;
            writeText(oldFolder / name, MoneyJournalToText({2, {done}, {}}));
        } else {
            TMoneyJournal old(oldFolder.u16string());
            old.Add(done);
            old.Save();
        }
        // Folders under every name the rename could take in the next half minute: it is refused.
        for (int s = 0; s < 30; ++s) {
            const double when = platform::nowLocal() + s / 86400.0;
            fs::create_directories(oldFolder / (std::string(name) + ".carried-" +
                                                u8(formatDateTime(u"yyyymmdd-hhnnss", when, TFormatSettings::invariant()))) /
                                   "x");
        }
        std::u16string d;
        ASSERT_TRUE(h.open(d)) << u8(d);
        EXPECT_EQ(h.call(u"PrintReceipt", sale), 0) << h.description();
        EXPECT_EQ(reg.printed, 0);
        EXPECT_TRUE(h.driver->logged("прежний файл переименовать не удалось"));
        EXPECT_TRUE(fs::exists(oldFolder / name));
        EXPECT_EQ(h.call(u"PrintReceipt", sale), 0) << h.description();
        EXPECT_EQ(reg.printed, 1);
    }
}

// A journal that another program keeps from being opened (an antivirus filter, a backup) may hold
// a lost sale's record: it is unavailable, not foreign, so it is retried, then refused with 1009,
// never replaced by a new one; once it opens again, the sale goes on over it.
TEST(JournalDamage, AJournalThatCannotBeOpenedIsRefusedNotReplaced) {
    Host h;
    ScriptedRegister reg(*h.fake);
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0);
    const fs::path file = journalFile(h.journal);
    const std::string kept = readText(file);
#ifdef _WIN32
    // Held by another program that shares nothing (a scanner, a backup): every open that reads or
    // writes it is refused while it holds it. (A delete pending on it would do as much on Windows,
    // but Wine opens such a file and does not report the deletion.)
    HANDLE holder = CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    auto release = [&] { CloseHandle(holder); };
#else
    if (::geteuid() == 0) {
        std::cout << "[ SKIPPED  ] natively as root every file opens: the Windows suite denies it\n";
        return;
    }
    // A folder that cannot be searched: the file in it cannot be looked at.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_write);
    auto release = [&] { fs::permissions(file.parent_path(), fs::perms::owner_all); };
#endif
    // Never taken for a missing or a foreign file.
    const platform::OwnFileCheck seen = platform::checkOwnFile(file.u16string());
    EXPECT_TRUE(seen.State == platform::OwnFileCheck::Unavailable || seen.State == platform::OwnFileCheck::Own)
        << seen.State << " " << u8(seen.Found);
    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(20)), rcDeviceBusy);
    EXPECT_NE(h.description().find("money-journal.log"), std::string::npos) << h.description();
    EXPECT_EQ(moneyCalls(*h.fake), 0);
    release();
    EXPECT_EQ(readText(file), kept);
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(20)), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
}

// The version a torn earlier JSON journal falls back to takes its place before it is carried: a
// host that dies (or an operation refused) before the log holds its records leaves it for the next
// one, which would otherwise find no journal and forget the records.
TEST(JournalDamage, TheVersionFallenBackToStandsWithoutASave) {
    TempFolder root;
    const fs::path folder = root.path / "SN-0012345678";
    TMoneyRecord lost;
    lost.Id = 1;
    lost.State = TMoneyState::msUnknown;
    TMoneyRecord later;
    later.Id = 2;
    writeText(folder / "money-journal.json.prev", MoneyJournalToText({2, {lost}, {}}));
    const std::string text = MoneyJournalToText({3, {lost, later}, {}});
    writeText(folder / "money-journal.json", text.substr(0, text.size() / 2));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load ? "loaded again, nothing saved in between" : "loaded first");
        TMoneyJournal journal(folder.u16string(), TMoneyJournal::TStore::EarlierJson);
        journal.Load();
        ASSERT_EQ(journal.Records().size(), 1u);
        EXPECT_EQ(journal.Records()[0].State, TMoneyState::msUnknown);
    }
    EXPECT_EQ(copies(folder, "money-journal.json.damaged-").size(), 1u);
}
