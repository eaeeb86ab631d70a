// Strikes per second of the money walk (test_money_walk): a fiscal receipt's steps struck in turn,
// every way each step takes, each strike whole: the struck process, the till coming back in a
// fresh one, and the checks of the register and the journal.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "walk/WalkRoot.h"
#include "walk/WalkStrike.h"

using namespace fr::walk;

namespace {

constexpr TStrikeKind kKinds[] = {TStrikeKind::Death,  TStrikeKind::Eio,  TStrikeKind::Enospc, TStrikeKind::Eacces,
                                  TStrikeKind::Sharing, TStrikeKind::Lost, TStrikeKind::Down,   TStrikeKind::After};

void BM_MoneyWalk_Strike(benchmark::State& state) {
    const TWalkRoot root;
    TStrikePlan::Get().SetJournalRoot(root.Work.Journals.string() + "/");
    const TWalkScenario scenario = WalkScenarios().front();
    std::string error;
    const TWalkStart start = MakeStart(scenario, root.Work, root.Path / "start", error);
    std::vector<std::string> violations;
    const std::vector<TStep> steps =
        error.empty() ? CountSteps(scenario, start, root.Work, violations, error) : std::vector<TStep>{};
    if (steps.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::pair<size_t, TStrikeKind>> strikes;
    for (size_t k = 1; k <= steps.size(); ++k)
        for (TStrikeKind kind : kKinds)
            if (Strikes(steps[k - 1], kind)) strikes.emplace_back(k, kind);
    const size_t answeredFrom = AnsweredFrom(steps);
    size_t next = 0;
    for (auto _ : state) {
        const auto [k, kind] = strikes[next++ % strikes.size()];
        if (!StrikeOnce(scenario, start, root.Work, k, kind, answeredFrom).empty()) {
            state.SkipWithError("a strike found a fault: run test_money_walk");
            break;
        }
    }
    state.counters["strikes"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MoneyWalk_Strike)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK_MAIN();
