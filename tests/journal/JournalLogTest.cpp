/*
 * Runs TJournalLog against a real file in a fresh temporary folder for each test. Some runs go
 * through TCountingFiles, which counts flushes, renames and appended bytes, or makes the k-th
 * operation throw. The log's bytes are laid down with write, or by appending through make. They
 * are checked with the static TJournalLog::Read, whose TRecovery reports torn tail bytes, damaged
 * ranges and a newer format. The cases cover flushing only on request, creating a missing log,
 * dropping a torn tail, keeping good frames around damage, refusing a newer format, and compaction
 * that survives failure at any step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "CountingJournalFiles.h"
#include "journal/JournalLog.h"

using namespace fr::journal;
using fr::journal::test::TCountingFiles;
using fr::journal::test::TOp;
namespace fs = std::filesystem;

namespace {
class JournalLog : public ::testing::Test {
protected:
    // A random number fixed per process plus a counter makes each fixture's folder unique, both
    // across concurrent runs and across tests in one process.
    fs::path Folder = [] {
        static std::atomic<int> counter{0};
        static const unsigned run = std::random_device{}();
        const fs::path p =
            fs::temp_directory_path() / ("fr_journal_test_" + std::to_string(run) + "_" + std::to_string(counter++));
        fs::create_directories(p);
        return p;
    }();
    fs::path Log = Folder / "money-journal.log";
    ~JournalLog() override {
        std::error_code e;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(Folder, e);
    }

    std::string bytes() const {
        std::ifstream in(Log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // trunc makes the file hold exactly b and nothing left over from an earlier case.
    void write(const std::string& b) const { std::ofstream(Log, std::ios::binary | std::ios::trunc) << b; }
    // A log of these payloads, as appends leave it.
    void make(const std::vector<std::string>& payloads) const {
        TJournalLog log(Log.u16string());
        std::vector<std::string> read;
        // Open creates the log when it is missing; the payloads it reads back are ignored here.
        log.Open(read);
        for (const std::string& p : payloads) log.Append(p);
        log.Flush();
    }
    std::vector<std::string> read(TRecovery* r = nullptr) const {
        std::vector<std::string> payloads;
        // Read takes a path only, so it reads the file independently of any TJournalLog that has
        // it open.
        const TRecovery rec = TJournalLog::Read(Log.u16string(), payloads);
        if (r) *r = rec;
        return payloads;
    }
};
const std::vector<std::string> kABC{"begun 1", "sent 1", "done 1"};
}  // namespace

TEST_F(JournalLog, AppendsAreFlushedOnlyWhenAsked) {
    TCountingFiles files;
    {
        TJournalLog log(Log.u16string(), files);
        std::vector<std::string> read;
        const TRecovery r = log.Open(read);
        EXPECT_TRUE(r.Created);
        EXPECT_TRUE(read.empty());
        // Counters are cleared after Open, which on a missing log already flushes and renames
        // once, so only the appends and flushes below are counted.
        files.Calls.clear();
        files.BytesWritten = 0;
        // A receipt: begun (flushed before the register is asked), sent, done (flushed before the
        // host is told).
        log.Append("begun 1");
        log.Flush();
        log.Append("sent 1");
        log.Append("done 1");
        log.Flush();
    }
    EXPECT_EQ(files[TOp::Flush], 2);
    EXPECT_EQ(files[TOp::Replace], 0);
    // Only appended bytes are counted: three frame headers plus payloads of 7 ("begun 1"), 6
    // ("sent 1") and 6 ("done 1") bytes.
    EXPECT_EQ(files.BytesWritten, 3 * kFrameHeaderSize + 7 + 6 + 6);
    TRecovery r;
    EXPECT_EQ(read(&r), kABC);
    EXPECT_FALSE(r.Damaged());
    EXPECT_EQ(r.TornTail, 0u);
}

TEST_F(JournalLog, AMissingLogIsMadeDurablyAndEmpty) {
    TCountingFiles files;
    TJournalLog log(Log.u16string(), files);
    std::vector<std::string> payloads;
    EXPECT_TRUE(log.Open(payloads).Created);
    // One flush and one rename show the header is flushed in a new file and then moved over the
    // log's path; the new file's path must not remain afterwards.
    EXPECT_EQ(files[TOp::Flush], 1);
    EXPECT_EQ(files[TOp::Replace], 1);
    EXPECT_EQ(bytes(), FileHeaderBytes());
    EXPECT_FALSE(fs::exists(log.NewFilePath()));
    TRecovery r;
    EXPECT_TRUE(read(&r).empty());
    EXPECT_FALSE(r.Damaged());
}

// Whatever a power cut leaves after the last good frame (part of a frame, zeros, garbage) is
// dropped, and the next append starts after the last good frame.
TEST_F(JournalLog, ATornTailIsDroppedAndAppendedOver) {
    make(kABC);
    const std::string whole = bytes();
    // lastFrame is the offset where the third frame starts, so every cut after it tears only that
    // frame.
    const size_t lastFrame = whole.size() - FrameBytes(kABC[2]).size();
    struct Case {
        std::string What, Bytes;
        std::vector<std::string> Kept;
    };
    std::vector<Case> cases;
    for (size_t cut = lastFrame + 1; cut < whole.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut), {kABC[0], kABC[1]}});
    for (size_t zeros : {1, 11, 12, 4096})
        cases.push_back({std::to_string(zeros) + " zeros after", whole + std::string(zeros, '\0'), kABC});
    cases.push_back({"the last frame zero-filled", whole.substr(0, lastFrame) + std::string(whole.size() - lastFrame, '\0'),
                     {kABC[0], kABC[1]}});
    // A complete frame header with no payload after it counts as a torn tail too, not as damage.
    cases.push_back({"a frame's header without its payload", whole + FrameBytes("lost").substr(0, kFrameHeaderSize), kABC});
    for (const Case& c : cases) {
        write(c.Bytes);
        TRecovery r;
        EXPECT_EQ(read(&r), c.Kept) << c.What;
        EXPECT_FALSE(r.Damaged()) << c.What;
        // TornTail is the byte count after the last kept frame. Cutting at lastFrame + 5 keeps two
        // frames and reports 5.
        EXPECT_EQ(r.TornTail, c.Bytes.size() - (c.Kept.size() == 3 ? whole.size() : lastFrame)) << c.What;
        {
            TJournalLog log(Log.u16string());
            std::vector<std::string> payloads;
            log.Open(payloads);
            EXPECT_EQ(payloads, c.Kept) << c.What;
            // This append must land right after the last good frame, replacing the torn bytes; the
            // read that follows shows no torn tail.
            log.Append("next");
            log.Flush();
        }
        std::vector<std::string> expected = c.Kept;
        expected.push_back("next");
        EXPECT_EQ(read(&r), expected) << c.What;
        EXPECT_EQ(r.TornTail, 0u) << c.What;
        EXPECT_FALSE(r.Damaged()) << c.What;
    }
}

// Damage with good frames after it is reported where it is, and the good frames on both sides kept.
TEST_F(JournalLog, DamageInTheMiddleIsReportedAndTheGoodFramesKept) {
    make(kABC);
    const std::string whole = bytes();
    // b is the offset of the second frame and bSize its length, the range reported when that frame
    // is damaged.
    const size_t b = kFileHeaderSize + FrameBytes(kABC[0]).size();
    const size_t bSize = FrameBytes(kABC[1]).size();
    auto flipped = [&](size_t at) {
        std::string d = whole;
        d[at] = static_cast<char>(d[at] ^ 0x10);
        return d;
    };
    // Offset and Length describe the single damaged range expected. A damaged file header is
    // reported as bytes 0 to kFileHeaderSize, yet all frames are still kept.
    struct Case {
        const char* What;
        std::string Bytes;
        std::vector<std::string> Kept;
        uint64_t Offset, Length;
    } cases[] = {
        {"the header's format flipped", flipped(8), kABC, 0, kFileHeaderSize},
        {"the header zeroed", std::string(kFileHeaderSize, '\0') + whole.substr(kFileHeaderSize), kABC, 0, kFileHeaderSize},
        {"a payload's byte flipped", flipped(b + kFrameHeaderSize + 2), {kABC[0], kABC[2]}, b, bSize},
        {"a length flipped", flipped(b + 4), {kABC[0], kABC[2]}, b, bSize},
        {"a frame zero-filled", whole.substr(0, b) + std::string(bSize, '\0') + whole.substr(b + bSize), {kABC[0], kABC[2]}, b, bSize},
        {"the first magic flipped", flipped(kFileHeaderSize), {kABC[1], kABC[2]}, kFileHeaderSize, b - kFileHeaderSize},
    };
    for (const Case& c : cases) {
        write(c.Bytes);
        TRecovery r;
        EXPECT_EQ(read(&r), c.Kept) << c.What;
        EXPECT_FALSE(r.NewerFormat()) << c.What;
        // Each case must yield exactly one damaged range, so Damage[0] is the whole story.
        ASSERT_EQ(r.Damage.size(), 1u) << c.What;
        EXPECT_EQ(r.Damage[0].Offset, c.Offset) << c.What;
        EXPECT_EQ(r.Damage[0].Length, c.Length) << c.What;
        // Set aside as it was, then compacted to the good records: clean from then on.
        TJournalLog log(Log.u16string());
        std::vector<std::string> payloads;
        EXPECT_TRUE(log.Open(payloads).Damaged()) << c.What;
        // The copy is taken before Compact so the damaged bytes are preserved as found; it is
        // compared with c.Bytes below.
        log.CopyAside((Folder / "aside").u16string());
        // Compact rewrites the log from the kept payloads, after which Read reports no damage.
        log.Compact(payloads);
        std::ifstream in(Folder / "aside", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.Bytes) << c.What;
        EXPECT_EQ(read(&r), c.Kept) << c.What;
        EXPECT_FALSE(r.Damaged()) << c.What;
    }
}

TEST_F(JournalLog, ANewerFormatIsNeitherReadNorWritten) {
    // The stray bytes after the newer frame make it visible if anything is rewritten or truncated:
    // the file must stay byte for byte the same.
    const std::string newer = FileHeaderBytes(kJournalFormat + 1) + FrameBytes("a newer record") + "\x01\x02";
    write(newer);
    TJournalLog log(Log.u16string());
    std::vector<std::string> payloads;
    const TRecovery r = log.Open(payloads);
    EXPECT_TRUE(r.NewerFormat());
    EXPECT_EQ(r.Header.Format, kJournalFormat + 1);
    EXPECT_FALSE(r.Damaged());
    EXPECT_TRUE(payloads.empty());
    // The log stays closed after a newer format, so Append throws instead of writing into it.
    EXPECT_FALSE(log.IsOpen());
    EXPECT_THROW(log.Append("x"), EJournalError);
    EXPECT_EQ(bytes(), newer);
}

TEST_F(JournalLog, CompactionKeepsTheLivePayloadsWithOneFlushAndOneRename) {
    make(kABC);
    TCountingFiles files;
    TJournalLog log(Log.u16string(), files);
    std::vector<std::string> payloads;
    log.Open(payloads);
    // Calls are cleared after Open so that only Compact's single flush and single rename are
    // counted.
    files.Calls.clear();
    log.Compact({"done 1"});
    EXPECT_EQ(files[TOp::Flush], 1);
    EXPECT_EQ(files[TOp::Replace], 1);
    EXPECT_EQ(log.Frames(), 1u);
    log.Append("begun 2");
    log.Flush();
    EXPECT_EQ(read(), (std::vector<std::string>{"done 1", "begun 2"}));
    // Size must track the bytes actually on disk after compaction and a later append.
    EXPECT_EQ(log.Size(), bytes().size());
}

// A compaction that fails at any of its operations leaves the old log or the new one, whole, and
// the next one succeeds.
TEST_F(JournalLog, ACompactionStruckAnywhereLeavesTheOldLogOrTheNew) {
    const std::vector<std::string> live{"done 1"};
    int operations = 0;
    // The first pass (operations == 0) runs a full compaction only to count its operations. Each
    // later pass makes operation k, from 1 to that count, fail.
    for (int k = 1; operations == 0 || k <= operations; ++k) {
        std::error_code e;
        // The log is removed so make rebuilds the same three-frame log on every pass.
        fs::remove(Log, e);
        make(kABC);
        std::vector<std::string> payloads;
        {
            TCountingFiles files;
            TJournalLog log(Log.u16string(), files);
            log.Open(payloads);
            // Made is reset after Open so that FailAt counts from Compact's first operation.
            files.Made = 0;
            if (operations == 0) {
                log.Compact(live);
                operations = files.Made;
                ASSERT_GT(operations, 3);
                continue;
            }
            // Make throws when the k-th operation is reached, before it is passed on to the
            // system's files.
            files.FailAt = k;
            EXPECT_THROW(log.Compact(live), EJournalError) << "operation " << k;
        }
        TRecovery r;
        const std::vector<std::string> found = read(&r);
        EXPECT_TRUE(found == kABC || found == live) << "operation " << k;
        EXPECT_FALSE(r.Damaged()) << "operation " << k;
        // A fresh log on the system's files must then compact successfully over whatever the
        // failed attempt left behind.
        TJournalLog again(Log.u16string());
        again.Open(payloads);
        again.Compact(live);
        EXPECT_EQ(read(), live) << "operation " << k;
    }
}
