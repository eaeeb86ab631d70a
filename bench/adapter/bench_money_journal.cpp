// The money journal's cost per receipt and per deposit on a warm register: the flushes, renames
// and bytes its file calls make (counted through the file seam, as the walk counts its steps),
// and its own time per receipt as a multiple of one fdatasync of a small file on the same disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "ScriptedRegister.h"
#include "adapter/uMoneyJournal.h"
#include "walk/StrikePlan.h"
#include "walk/WalkRoot.h"
#include "walk/WalkTill.h"

using namespace fr;
using namespace fr::walk;
namespace fs = std::filesystem;

namespace {

// One operation a run, counted: flushes (files and folders), renames, bytes flushed.
void countOperations(benchmark::State& state, const std::u16string& method, Variant (*inData)(int)) {
    const TWalkRoot root;
    TStrikePlan::Get().SetJournalRoot(root.Work.Journals.string() + "/");
    TWalkTill till(root.Work, u"kassa-1");
    till.Call(u"OpenDay");
    // Warm: the journal holds the settled records it keeps.
    for (int i = 1; i <= 10; ++i) till.Call(method, inData(i));
    double flushes = 0, renames = 0, bytes = 0;
    int n = 11;
    for (auto _ : state) {
        TStrikePlan::Get().Count();
        const int32_t code = till.Call(method, inData(n++));
        TStrikePlan::Get().Stop();
        if (code != 0) {
            state.SkipWithError("the operation failed");
            break;
        }
        for (const TStep& s : TStrikePlan::Get().Steps()) {
            flushes += s.What.rfind("flush ", 0) == 0;
            renames += s.What.rfind("rename ", 0) == 0;
        }
        bytes += static_cast<double>(TStrikePlan::Get().FlushedBytes());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["flushes"] = flushes / runs;
    state.counters["renames"] = renames / runs;
    state.counters["bytes"] = bytes / runs;
}

Variant sale(int i) { return test::saleInData(i); }
Variant deposit(int i) { return test::cashInData(1, i); }

void BM_Journal_Receipt_Calls(benchmark::State& state) { countOperations(state, u"PrintReceipt", sale); }
void BM_Journal_Deposit_Calls(benchmark::State& state) { countOperations(state, u"Encash", deposit); }

// A folder on the disk the journals would be on (not a RAM disk: a flush must cost what it costs).
struct TDiskFolder {
    fs::path Path = fs::temp_directory_path() / ("fr_bench_journal_" + std::to_string(::getpid()));
    TDiskFolder() { fs::create_directories(Path); }
    ~TDiskFolder() {
        std::error_code e;
        fs::remove_all(Path, e);
    }
};

// The median time of one fdatasync after a small write, in seconds.
double fdatasyncSeconds(const fs::path& folder) {
    const fs::path file = folder / "probe";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<double> times;
    const std::string record(200, 'r');
    for (int i = 0; i < 41; ++i) {
        if (::write(fd, record.data(), record.size()) < 0) break;
        const auto t = std::chrono::steady_clock::now();
        ::fdatasync(fd);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
    }
    ::close(fd);
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// What a receipt asks of the journal itself, as the driver asks it: the lock, the read, a record
// begun (flushed), committed (appended only) and settled (flushed); on a journal holding the
// settled records it keeps.
void BM_Journal_Receipt_Time(benchmark::State& state) {
    const TDiskFolder disk;
    const double fdatasync = fdatasyncSeconds(disk.Path);
    const std::u16string folder = (disk.Path / "SN-1").u16string();
    uint64_t id = 0;
    auto receipt = [&] {
        TMoneyJournal journal(folder);
        std::u16string error;
        journal.Lock(5000, error);
        journal.Load();
        TMoneyRecord r;
        r.Fingerprint = "cbb0416e158ea8b3";
        r.Serial = u"9912345678";
        r.Device = u"kassa-1";
        r.Begun = "2026-12-11 09:30:12";
        r.Baseline = {7, static_cast<int32_t>(++id), 1234500};
        TMoneyRecord& added = journal.Add(r);
        journal.Save();
        added.State = TMoneyState::msCommitted;
        journal.Save(false);
        added.State = TMoneyState::msSettled;
        added.Outcome = TMoneyOutcome::moDone;
        added.Answer.DayNum = 7;
        added.Answer.RecNum = static_cast<int32_t>(id);
        journal.Save();
    };
    for (size_t i = 0; i < TMoneyJournal::kKeptSettled + 2; ++i) receipt();
    double seconds = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        receipt();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    state.counters["fdatasync_us"] = fdatasync * 1e6;
    state.counters["x_fdatasync"] = fdatasync > 0 ? seconds / static_cast<double>(state.iterations()) / fdatasync : 0;
}

}  // namespace

BENCHMARK(BM_Journal_Receipt_Calls)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Journal_Deposit_Calls)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Journal_Receipt_Time)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();
