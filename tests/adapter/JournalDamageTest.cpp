// The journal when its own file fails: torn or zero-filled after a power loss, written by a newer
// driver, not writable after the register acted, carried over from an earlier version whose file
// cannot be renamed. Whatever happens, a sale is never printed twice and never answered from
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

// A sale's answer was lost, then the journal was torn: its previous version is read instead, and
// the retry is settled by the counters: 3011 while the register cannot be asked, then answered
// with the lost receipt's number, never printed twice. Both files are kept.
TEST(JournalDamage, ATornJournalFallsBackToItsPreviousVersion) {
    const std::pair<const char*, std::function<std::string(const std::string&)>> damages[] = {
        {"cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
        {"filled with zeros", [](const std::string& t) { return std::string(t.size(), '\0'); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        Host h;
        ScriptedRegister reg(*h.fake);
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(5)), 0);  // the journal has a previous version from here on
        reg.downAfter = {kEnd};
        ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011);
        const int32_t lostReceipt = reg.last;
        const fs::path file = journalFile(h.journal);
        const std::string torn = damage(readText(file));
        writeText(file, torn);

        // The register tells which it is, but its counters cannot be read yet.
        reg.down = false;
        reg.downBefore = {u"SmenNum"};
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 3011) << h.description();
        EXPECT_TRUE(h.driver->logged("записи взяты из предыдущей версии"));
        {  // restored under its name at once, so the next process finds the lost sale too
            TMoneyJournal fresh(file.parent_path().u16string());
            EXPECT_EQ(u8(fresh.Load()), "");
            EXPECT_FALSE(fresh.Records().empty());
        }
        reg.down = false;
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
        EXPECT_EQ(reg.printed, 2);
        EXPECT_EQ(h.out.array().at(1), Variant(lostReceipt));
        const auto aside = copies(file.parent_path(), "money-journal.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readText(aside[0]), torn);
        EXPECT_TRUE(fs::exists(file.string() + ".prev"));
    }
}

// A host died in the middle of its first receipt, leaving it open, and the journal holding it was
// torn, with no earlier version to fall back to: both files are set aside with a warning, and the
// next sale annuls the stray receipt and prints once.
TEST(JournalDamage, WithNoVersionThatParsesTheStrayReceiptIsAnnulledAndTheSalePrintsOnce) {
    Host h;
    ScriptedRegister reg(*h.fake);
    reg.downBefore = {u"printRecItem"};
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(30)), 1001);
    ASSERT_TRUE(reg.open);
    reg.down = false;
    const fs::path file = journalFile(h.journal);
    writeText(file, std::string(100, '\0'));
    writeText(file.string() + ".prev", "{\"format\": 2, \"ne");

    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 1);
    EXPECT_FALSE(reg.open);
    EXPECT_TRUE(h.driver->logged("ВНИМАНИЕ: Журнал денежных операций"));
    EXPECT_TRUE(h.driver->logged("о котором журнал не знает"));
    EXPECT_EQ(copies(file.parent_path(), "money-journal.json.damaged-").size(), 1u);
    EXPECT_EQ(copies(file.parent_path(), "money-journal.json.prev.damaged-").size(), 1u);
}

// A journal this version does not understand may hold a newer driver's pending retry: nothing is
// sent, the file stays as it is, and the host is told why. Only text that does not parse at all is
// set aside, and the sale goes on.
TEST(JournalDamage, WhatThisVersionDoesNotUnderstandIsLeftAsItIs) {
    const std::string record =
        "{\"id\":1,\"kind\":\"receipt\",\"fingerprint\":\"x\",\"fingerprintBy\":\"value\",\"sum\":0,"
        "\"baseline\":{\"shift\":7,\"receipt\":3,\"cash\":0},\"state\":\"%s\",\"outcome\":\"none\","
        "\"answer\":{\"shift\":-1,\"receipt\":-1,\"document\":-1,\"date\":0},\"answered\":false,\"lostAt\":0,"
        "\"serial\":\"0012345678\",\"device\":\"dev-1\",\"begun\":\"\"}";
    auto withState = [&](const std::string& state) {
        std::string r = record;
        r.replace(r.find("%s"), 2, state);
        return "{\"format\":2,\"next\":2,\"records\":[" + r + "]}";
    };
    struct Case {
        const char* what;
        std::string text;
        int32_t code;
        std::string told;  // in the description
    };
    const Case cases[] = {
        {"a newer format", "{\"format\": 3, \"next\": 1, \"records\": []}", rcDeviceBusy, "формат 3"},
        {"an unknown state", withState("parked"), rcDeviceBusy, "\"parked\""},
        {"a field of the wrong type", "{\"format\": 2, \"next\": \"two\", \"records\": []}", rcDeviceBusy,
         "более новой версией"},
        {"not JSON", "\x01\x02 garbage", 0, ""},
        {"cut short", "{\"format\": 1, \"next\": 2, \"records\": [{\"id\": 1, \"kind\": \"receipt\"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        const fs::path file = journalFile(h.journal);
        writeText(file, c.text);
        EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), c.code) << h.description();
        EXPECT_EQ(reg.printed, c.code ? 0 : 1);
        const auto aside = copies(file.parent_path(), "money-journal.json.damaged-");
        if (c.code) {
            EXPECT_NE(h.description().find(c.told), std::string::npos) << h.description();
            EXPECT_EQ(moneyCalls(*h.fake), 0);
            EXPECT_EQ(readText(file), c.text);
            EXPECT_TRUE(aside.empty());
        } else {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readText(aside[0]), c.text);  // kept for a person to look at
            EXPECT_TRUE(h.driver->logged("повреждён"));
            TMoneyJournal fresh(file.parent_path().u16string());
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
    const fs::path blocker = folder / "money-journal.json.tmp";
    bool blocked = false;
    h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& c) {
        inner(c);
        // A folder under the temporary file's name: no new journal can be made.
        if (c.name == kEnd && !blocked) blocked = fs::create_directories(blocker / "x");
    };
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    EXPECT_EQ(reg.printed, 1);
    EXPECT_TRUE(h.driver->logged("Журнал денежных операций не записан"));

    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(10)), rcDeviceBusy);
    EXPECT_NE(h.description().find("money-journal.json.tmp"), std::string::npos) << h.description();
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
        EXPECT_EQ(r.Outcome, TMoneyOutcome::moDone) << r.Id << "\n" << readText(folder / "money-journal.json");
        EXPECT_TRUE(r.Answered) << r.Id;
    }
}

// An earlier version's journal is carried into the register's once, even when its rename is
// refused: the retry it awaited is answered once, and the same sale after it prints.
TEST(JournalDamage, AnEarlierJournalIsCarriedOverOnceWhenItsRenameFails) {
    Host h;
    ScriptedRegister reg(*h.fake);
    const Variant sale = saleInData(10);
    const TMoneyRecord done = unansweredSale(sale, 7, 3);
    const fs::path oldFolder = h.journal.path / "dev-1";  // where it was kept by device ID
    {
        TMoneyJournal old(oldFolder.u16string());
        old.Add(done);
        old.Save();
    }
    // Folders under every name the rename could take in the next half minute: it is refused.
    for (int s = 0; s < 30; ++s) {
        const double when = platform::nowLocal() + s / 86400.0;
        fs::create_directories(oldFolder / ("money-journal.json.carried-" +
                                            u8(formatDateTime(u"yyyymmdd-hhnnss", when, TFormatSettings::invariant()))) /
                               "x");
    }
    std::u16string d;
    ASSERT_TRUE(h.open(d)) << u8(d);
    EXPECT_EQ(h.call(u"PrintReceipt", sale), 0) << h.description();
    EXPECT_EQ(reg.printed, 0);
    EXPECT_TRUE(h.driver->logged("прежний файл переименовать не удалось"));
    EXPECT_TRUE(fs::exists(oldFolder / "money-journal.json"));
    EXPECT_EQ(h.call(u"PrintReceipt", sale), 0) << h.description();
    EXPECT_EQ(reg.printed, 1);
}

// A journal that cannot even be opened for its attributes (an antivirus filter denies it) may hold
// a lost sale's record: it is unavailable, not foreign, so it is retried, then refused with 1009,
// never replaced by a new one; once it opens again, the sale goes on over it.
TEST(JournalDamage, AJournalThatCannotBeOpenedIsRefusedNotReplaced) {
    Host h;
    ScriptedRegister reg(*h.fake);
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0);
    const fs::path file = journalFile(h.journal);
    const std::string kept = readText(file);
#ifdef _WIN32
    // A delete pending on the file denies every open of its name until it is undone.
    HANDLE holder = CreateFileW(file.wstring().c_str(), DELETE | GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    FILE_DISPOSITION_INFO disposition{TRUE};
    ASSERT_TRUE(SetFileInformationByHandle(holder, FileDispositionInfo, &disposition, sizeof disposition));
    auto release = [&] {
        disposition.DeleteFile = FALSE;
        SetFileInformationByHandle(holder, FileDispositionInfo, &disposition, sizeof disposition);
        CloseHandle(holder);
    };
#else
    if (::geteuid() == 0) {
        std::cout << "[ SKIPPED  ] natively as root every file opens: the Windows suite denies it\n";
        return;
    }
    // A folder that cannot be searched: the file in it cannot be looked at.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_write);
    auto release = [&] { fs::permissions(file.parent_path(), fs::perms::owner_all); };
#endif
    // Never taken for a missing or a foreign file. (Wine still opens it for its attributes and
    // denies only the read; Windows denies both.)
    const platform::OwnFileCheck seen = platform::checkOwnFile(file.u16string());
    EXPECT_TRUE(seen.State == platform::OwnFileCheck::Unavailable || seen.State == platform::OwnFileCheck::Own)
        << seen.State << " " << u8(seen.Found);
    h.fake->calls.clear();
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(20)), rcDeviceBusy);
    EXPECT_NE(h.description().find("money-journal.json"), std::string::npos) << h.description();
    EXPECT_EQ(moneyCalls(*h.fake), 0);
    release();
    EXPECT_EQ(readText(file), kept);
    EXPECT_EQ(h.call(u"PrintReceipt", saleInData(20)), 0) << h.description();
    EXPECT_EQ(reg.printed, 2);
}

// The version a torn journal falls back to is the journal from then on, before any save: a host
// that dies (or an operation refused) before its next write leaves it for the next one, which
// would otherwise find no journal and forget the records.
TEST(JournalDamage, TheVersionFallenBackToStandsWithoutASave) {
    TempFolder root;
    const fs::path folder = root.path / "SN-0012345678";
    {
        TMoneyJournal journal(folder.u16string());
        TMoneyRecord lost;
        lost.State = TMoneyState::msUnknown;
        journal.Add(lost);
        journal.Save();
        journal.Add(TMoneyRecord{});
        journal.Save();
    }
    const fs::path file = folder / "money-journal.json";
    const std::string text = readText(file);
    writeText(file, text.substr(0, text.size() / 2));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load ? "loaded again, nothing saved in between" : "loaded first");
        TMoneyJournal journal(folder.u16string());
        journal.Load();
        ASSERT_EQ(journal.Records().size(), 1u);
        EXPECT_EQ(journal.Records()[0].State, TMoneyState::msUnknown);
    }
    EXPECT_EQ(copies(folder, "money-journal.json.damaged-").size(), 1u);
}
