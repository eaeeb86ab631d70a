// The register's lock against other processes: its file cannot be swapped for another while it is
// held, and a journal kept in memory after a failed write reaches the disk by itself and keeps
// other hosts off with a refusal that names who keeps it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/Process.h"
#else
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include "ScriptedRegister.h"
#include "adapter/uMoneyJournal.h"
#include "dispatch/uEquipmentErrors.h"
#include "platform/Platform.h"

using namespace fr;
using namespace fr::test;
namespace fs = std::filesystem;

namespace {
using Host = DriverHost<TLogRecordingDriver>;
using Lock = platform::FileLock::Result;

struct HelperRun {
    int code = -1;
    std::string out;
};

// journal_lock_helper, built beside this program, with the arguments; its exit code and output.
HelperRun runHelper(const std::vector<std::string>& args) {
    HelperRun run;
#ifdef _WIN32
    wchar_t self[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
    const fs::path helper = fs::path(self).parent_path() / "journal_lock_helper.exe";
    std::u16string line;
    for (const std::string& a : args) line += u"\"" + fs::path(a).u16string() + u"\" ";
    const platform::ProgramRun r = platform::runProgram(helper.u16string(), line, 60000);
    run.code = r.State == platform::ProgramRun::Ended ? static_cast<int>(r.ExitCode) : -1;
    run.out = r.Output + u8(r.Error);
#else
    std::string command = (fs::read_symlink("/proc/self/exe").parent_path() / "journal_lock_helper").string();
    for (const std::string& a : args) command += " '" + a + "'";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) run.out.append(buf, n);
    const int status = ::pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return run;
}

// The first line of what it printed (Windows ends lines with CR LF).
std::string firstLine(const std::string& out) {
    std::string line = out.substr(0, out.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Waits, with a generous bound, until the condition holds; whether it did.
bool eventually(const std::function<bool()>& holds) {
    for (int i = 0; i < 600; ++i) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return holds();
}

#ifndef _WIN32
// How many descriptors of this process are open on the file (by device and inode).
int openedHere(const struct stat& file) {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) ++n;
    }
    return n;
}

struct stat statOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
}
#endif

// A sale whose journal cannot be written after the register made the receipt: kept in memory.
void keepAJournal(Host& h, ScriptedRegister& reg, const fs::path& blocker) {
    const CompactingEverySave compacting;
    bool blocked = false;
    h.fake->onCall = [&reg, &blocked, blocker, inner = h.fake->onCall](const RecordedCall& c) {
        inner(c);
        // A folder under the new log's name: no log can be written.
        if (c.name == u"endFiscalReceipt" && !blocked) blocked = fs::create_directories(blocker / "x");
    };
    ASSERT_EQ(h.call(u"PrintReceipt", saleInData(10)), 0) << h.description();
    ASSERT_EQ(reg.printed, 1);
    ASSERT_TRUE(h.driver->logged("Журнал денежных операций не записан"));
}

// The journal on disk holds the receipt, done and answered.
bool onDisk(const fs::path& folder) {
    try {
        TMoneyJournal journal(folder.u16string());
        journal.Load();
        return journal.Records().size() == 1 && journal.Records()[0].Outcome == TMoneyOutcome::moDone &&
               journal.Records()[0].Answered;
    } catch (const EError&) {
        return false;
    }
}
}  // namespace

// Another process renames a file over the held lock, or removes it and makes it again. Windows
// refuses both while the lock is held. POSIX cannot refuse them; a host that was waiting for the
// lock then never takes the file nobody else will look for: it waits for the one the name now
// stands for, and gets that.
TEST(JournalLock, AHeldLockCannotBeSwappedForAnotherFile) {
    for (const char* how : {"rename", "recreate"}) {
        SCOPED_TRACE(how);
        TempFolder dir;
        const fs::path name = dir.path / "money-journal.lock";
        std::u16string why;
        platform::FileLock held;
        ASSERT_EQ(held.Acquire(name.u16string(), 0, why), Lock::Locked) << u8(why);
#ifdef _WIN32
        const HelperRun replaced = runHelper({"replace", name.string(), how});
        EXPECT_EQ(replaced.code, 1) << replaced.out;
        platform::FileLock other;
        EXPECT_EQ(other.Acquire(name.u16string(), 0, why), Lock::Busy);
#else
        const struct stat first = statOf(name);
        platform::FileLock waiter;
        std::atomic<bool> waited{false};
        Lock result = Lock::Failed;
        std::thread host([&] {
            std::u16string e;
            result = waiter.Acquire(name.u16string(), 60000, e);
            waited = true;
        });
        // The host has the file open and waits for it.
        ASSERT_TRUE(eventually([&] { return openedHere(first) == 2; }));
        const HelperRun replaced = runHelper({"replace", name.string(), how});
        ASSERT_EQ(replaced.code, 0) << replaced.out;
        platform::FileLock second;
        ASSERT_EQ(second.Acquire(name.u16string(), 0, why), Lock::Locked) << u8(why);
        const struct stat now = statOf(name);
        held = platform::FileLock();
        // The host either took the old file (it is done) or waits on the new one.
        EXPECT_TRUE(eventually([&] { return waited || openedHere(now) == 2; }));
        EXPECT_FALSE(waited) << "the lock was taken on a file its name no longer stands for";
        second = platform::FileLock();
        host.join();
        EXPECT_EQ(result, Lock::Locked);
        platform::FileLock other;
        EXPECT_EQ(other.Acquire(name.u16string(), 0, why), Lock::Busy) << "the host does not hold the named file";
#endif
    }
}

// The register made the receipt, the journal could not be written, then the disk works again and
// the host makes no further call: the timer writes the journal, or closing the object does. While
// it is kept, the module stays loaded (DllCanUnloadNow asks MoneyJournalsKept) and a note beside
// the journal names this process.
TEST(JournalLock, AJournalKeptInMemoryReachesTheDiskWithoutAnotherOperation) {
    struct Case {
        const char* what;
        int retryMs;
        bool close;
    };
    // An hour: only closing can write it.
    for (const Case& c : {Case{"by the timer", 100, false}, Case{"by closing the object", 3600 * 1000, true}}) {
        SCOPED_TRACE(c.what);
        SetKeptJournalRetryMs(c.retryMs);
        Host h;
        ScriptedRegister reg(*h.fake);
        const fs::path folder = journalFile(h.journal).parent_path();
        keepAJournal(h, reg, journalBlocker(folder));
        EXPECT_TRUE(MoneyJournalsKept());
        EXPECT_TRUE(fs::exists(folder / "money-journal.holder"));
        EXPECT_FALSE(onDisk(folder));

        fs::remove_all(journalBlocker(folder));
        if (c.close) {
            EXPECT_EQ(h.obj.call(u"Close"), Variant(true));
            EXPECT_TRUE(onDisk(folder));
            EXPECT_FALSE(MoneyJournalsKept());
        } else {
            EXPECT_TRUE(eventually([&] { return !MoneyJournalsKept(); }));
            EXPECT_TRUE(onDisk(folder));
        }
        EXPECT_FALSE(fs::exists(folder / "money-journal.holder"));
        EXPECT_EQ(reg.printed, 1);
    }
    SetKeptJournalRetryMs(TMoneyJournal::kKeptRetryMs);
}

// While this process keeps the journal, a host of another process is refused at once with 1009
// naming this process, and sends nothing; once the journal is written, its sale prints.
TEST(JournalLock, AnotherProcessIsRefusedNamingTheHolder) {
    SetKeptJournalRetryMs(3600 * 1000);
    Host h;
    ScriptedRegister reg(*h.fake);
    const fs::path folder = journalFile(h.journal).parent_path();
    keepAJournal(h, reg, journalBlocker(folder));

    const HelperRun refused = runHelper({"sale", h.journal.path.string()});
    ASSERT_EQ(refused.code, 0) << refused.out;
    EXPECT_EQ(firstLine(refused.out), std::to_string(rcDeviceBusy)) << refused.out;
    const std::u16string self = platform::lookAtProcess(platform::currentProcessId()).Image;
    EXPECT_NE(refused.out.find("(процесс " + std::to_string(platform::currentProcessId()) + ")"), std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find(u8(fs::path(self).filename().u16string())), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("держит в памяти"), std::string::npos) << refused.out;

    fs::remove_all(journalBlocker(folder));
    ASSERT_EQ(WriteKeptMoneyJournals(), 0u);
    const HelperRun sold = runHelper({"sale", h.journal.path.string()});
    EXPECT_EQ(firstLine(sold.out), "0") << sold.out;
    SetKeptJournalRetryMs(TMoneyJournal::kKeptRetryMs);
}
