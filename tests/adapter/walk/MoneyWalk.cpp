// Every step of a money operation struck, every way, once each: the process dies there, the file
// call fails, the register's answer is lost or the link goes down, or the register reports a
// fault after acting. Then a fresh process, the till coming back, retries the operation and makes
// one new sale, and the register and the journal are checked. One test a scenario;
// docs/money-journal.md says what is walked and how to run it.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include "WalkRoot.h"
#include "WalkStrike.h"
#include "adapter/uMoneyJournal.h"

using namespace fr;
using namespace fr::walk;

// The walk forks a few thousand processes under AddressSanitizer: shorter allocation stacks in its
// records keep each process small and the walk a third quicker. A report still names the five
// frames nearest the allocation; ASAN_OPTIONS overrides this.
extern "C" const char* __asan_default_options() { return "malloc_context_size=5"; }

namespace {
constexpr std::initializer_list<TStrikeKind> kKinds = {TStrikeKind::Death,  TStrikeKind::Eio,  TStrikeKind::Enospc, TStrikeKind::Eacces,
                                  TStrikeKind::Sharing, TStrikeKind::Lost, TStrikeKind::Down,   TStrikeKind::After,
                                  TStrikeKind::Power};
// Faults shown per scenario and kind of strike; the rest are counted.
constexpr size_t kShown = 3;

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The whole walk's count, said once every scenario has run.
class TWalkTotals : public ::testing::Environment {
public:
    static TWalkTotals& Get() {
        // Handed to the test framework, which owns it from then on.
        static TWalkTotals* totals =
            static_cast<TWalkTotals*>(::testing::AddGlobalTestEnvironment(std::make_unique<TWalkTotals>().release()));
        return *totals;
    }
    void Add(size_t strikes, double seconds) {
        FStrikes += strikes;
        ++FScenarios;
        FSeconds += seconds;
    }
    void TearDown() override {
        if (FScenarios) std::printf("walked: %zu strikes in %zu scenarios (%.0f s)\n", FStrikes, FScenarios, FSeconds);
    }

private:
    size_t FStrikes = 0, FScenarios = 0;
    double FSeconds = 0;
};
const bool kTotalsRegistered = (TWalkTotals::Get(), true);

const std::vector<TWalkScenario>& scenarios() {
    static const std::vector<TWalkScenario> all = WalkScenarios();
    return all;
}

class MoneyWalk : public ::testing::TestWithParam<size_t> {};

using TJudge = std::function<void(TStrikeKind, const std::vector<TStrikeFaults>&, const std::vector<TStep>&)>;

// Strikes every step of the scenario every way of `kinds` and hands what each kind found to `judge`.
void walkScenario(const TWalkScenario& s, std::initializer_list<TStrikeKind> kinds, const TJudge& judge) {
    const auto walkStarted = std::chrono::steady_clock::now();
    // Every process of the walk is forked from here.
    SetMoneyJournalCompactFrames(s.CompactFrames);
    struct TRestore {
        ~TRestore() { SetMoneyJournalCompactFrames(TMoneyJournal::kCompactFrames); }
    } restore;
    const TWalkRoot root;
    const TWalkFolders& work = root.Work;
    TStrikePlan::Get().SetJournalRoot(work.Journals.string() + "/");
    std::string error;
    // Made once on a fresh register and copied for every run.
    const TWalkStart start = MakeStart(s, work, root.Path / "start", error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<std::string> violations;
    const std::vector<TStep> steps = CountSteps(s, start, work, violations, error);
    ASSERT_FALSE(steps.empty()) << "the operation could not be counted: " << error;
    for (const std::string& v : violations)
        ADD_FAILURE() << "scenario \"" << s.Name << "\", " << v << ", no strike (the run that counts the steps)";
    size_t fileSteps = 0;
    for (const TStep& st : steps) fileSteps += st.File;
    ASSERT_GT(fileSteps, 0u) << "no file call of the journal was seen: the seam is not linked";
    ASSERT_LT(fileSteps, steps.size()) << "no call to the universal driver was seen";
    std::printf("%s: %zu steps (%zu file calls, %zu register calls)\n", s.Name.c_str(), steps.size(), fileSteps,
                steps.size() - fileSteps);
    std::fflush(stdout);
    const size_t answeredFrom = AnsweredFrom(steps);

    size_t strikes = 0;
    for (const TStrikeKind kind : kinds) {
        const auto started = std::chrono::steady_clock::now();
        std::vector<size_t> struck;
        for (size_t k = 1; k <= steps.size(); ++k)
            if (Strikes(steps[k - 1], kind)) struck.push_back(k);
        const std::vector<TStrikeFaults> found = StrikeAll(s, start, root, struck, kind, answeredFrom);
        judge(kind, found, steps);
        strikes += struck.size();
        std::printf("  %s / %s: %zu steps struck in %.1f s%s\n", s.Name.c_str(), StrikeKindName(kind), struck.size(),
                    secondsSince(started), found.empty() ? "" : (", " + std::to_string(found.size()) + " found").c_str());
        std::fflush(stdout);
    }
    TWalkTotals::Get().Add(strikes, secondsSince(walkStarted));
}

std::string strikeText(const TWalkScenario& s, TStrikeKind kind, const TStrikeFaults& f, const std::vector<TStep>& steps) {
    std::string all;
    for (const std::string& line : f.Faults) all += "\n    " + line;
    return "scenario \"" + s.Name + "\", step " + std::to_string(f.Step) + " of " + std::to_string(steps.size()) + " (" +
           (f.Step ? steps[f.Step - 1].What : "?") + "), strike " + StrikeKindName(kind) + ":" + all;
}
}  // namespace

TEST_P(MoneyWalk, EveryStepStruckEveryWay) {
    const TWalkScenario& s = scenarios()[GetParam()];
    walkScenario(s, kKinds, [&](TStrikeKind kind, const std::vector<TStrikeFaults>& found, const std::vector<TStep>& steps) {
        for (size_t i = 0; i < found.size() && i < kShown; ++i) ADD_FAILURE() << strikeText(s, kind, found[i], steps);
    });
}

// Where folders are never flushed (Windows offers no folder flush through the calls the driver
// makes; under Wine the rename is made by its server and nothing flushes it), a power cut undoes
// every rename since the last one that reached the disk. The log is never renamed but when it is
// compacted: on every money path that does not compact, a strike finds nothing. (A compaction there
// is what a power cut can still undo: docs/money-journal.md.)
TEST_P(MoneyWalk, PowerCutWithFoldersNeverFlushedFindsNothing) {
    const TWalkScenario& s = scenarios()[GetParam()];
    if (s.CompactFrames == 0) GTEST_SKIP() << "a compaction's rename is undone by such a power cut";
    walkScenario(s, {TStrikeKind::PowerUnflushedFolders},
                 [&](TStrikeKind kind, const std::vector<TStrikeFaults>& found, const std::vector<TStep>& steps) {
                     for (size_t i = 0; i < found.size() && i < kShown; ++i) ADD_FAILURE() << strikeText(s, kind, found[i], steps);
                 });
}

// Named after the scenario: --gtest_filter='*Damaged*' walks one.
INSTANTIATE_TEST_SUITE_P(Scenarios, MoneyWalk, ::testing::Range<size_t>(0, scenarios().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name;
                             bool upper = true;
                             for (char c : scenarios()[info.param].Name) {
                                 const bool alnum = std::isalnum(static_cast<unsigned char>(c));
                                 if (alnum) name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 upper = !alnum;
                             }
                             return name;
                         });
