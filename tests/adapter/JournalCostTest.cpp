// What a money operation on a warm register costs the disk, counted through the journal's file
// seam: the begun record flushed before the register is asked, the answered one flushed before the
// host is told, nothing renamed; and the log compacted, with its only rename, once it grows long.
#include <gtest/gtest.h>

#include "ScriptedRegister.h"
#include "adapter/uMoneyJournal.h"
#include "journal/CountingJournalFiles.h"

using namespace fr;
using namespace fr::test;
using journal::test::TCountingFiles;
using journal::test::TOp;

namespace {
using Host = DriverHost<TLogRecordingDriver>;

// The journals of the process counted while it lives.
struct Counted {
    TCountingFiles Files;
    Counted() { SetMoneyJournalFiles(&Files); }
    ~Counted() { SetMoneyJournalFiles(nullptr); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

struct Operation {
    const char* what;
    const char16_t* method;
    Variant inData;
    const char16_t* first;   // the first call that can move money
    const char16_t* commit;  // the call that makes it
};
const Operation kOperations[] = {
    {"a receipt", u"PrintReceipt", saleInData(10), u"beginFiscalReceipt", u"endFiscalReceipt"},
    {"a deposit", u"Encash", cashInData(1, 50), u"printRecCash", u"printRecCash"},
};
}  // namespace

TEST(JournalCost, AnOperationOnAWarmRegisterFlushesTwiceAndRenamesNothing) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        Host h;
        ScriptedRegister reg(*h.fake);
        ASSERT_EQ(h.call(op.method, op.inData), 0) << h.description();  // the log is made: warm from here on
        Counted counted;
        int flushedAtFirst = -1, flushedAtCommit = -1;
        h.fake->onCall = [&, inner = h.fake->onCall](const RecordedCall& c) {
            if (c.name == op.first && flushedAtFirst < 0) flushedAtFirst = counted.Files[TOp::Flush];
            if (c.name == op.commit) flushedAtCommit = counted.Files[TOp::Flush];
            inner(c);
        };
        ASSERT_EQ(h.call(op.method, op.inData), 0) << h.description();
        EXPECT_EQ(flushedAtFirst, 1);   // the begun record, before the register is asked
        EXPECT_EQ(flushedAtCommit, 1);  // nothing more before the commit
        EXPECT_EQ(counted.Files[TOp::Flush], 2);  // the answered record, before the host is told
        EXPECT_EQ(counted.Files[TOp::Replace], 0);
        EXPECT_EQ(counted.Files[TOp::Create], 0);
        EXPECT_EQ(counted.Files[TOp::Append], 3);  // begun, committed, settled: one frame each
    }
}

TEST(JournalCost, TheLogIsCompactedOnlyOnceItGrowsLong) {
    Host h;
    ScriptedRegister reg(*h.fake);
    Counted counted;
    int sales = 0;
    while (counted.Files[TOp::Replace] < 2 && sales < 300) ASSERT_EQ(h.call(u"PrintReceipt", saleInData(++sales)), 0);
    // Made, then compacted once past kCompactFrames frames of three or four a sale (a record dropped
    // is a frame too).
    EXPECT_GE(sales, static_cast<int>(TMoneyJournal::kCompactFrames / 4));
    EXPECT_LE(sales, static_cast<int>(TMoneyJournal::kCompactFrames / 3) + 1);
    TMoneyJournal journal(journalFile(h.journal).parent_path().u16string());
    journal.Load();
    EXPECT_FALSE(journal.Compacted().empty());
    EXPECT_EQ(journal.Records().size(), TMoneyJournal::kKeptSettled);
    EXPECT_EQ(journal.Records().back().Id, static_cast<uint64_t>(sales));
}
