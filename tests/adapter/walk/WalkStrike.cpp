/*
 * Strikes one money operation at each of its steps and checks what the till, the register's tape
 * and the journals show afterwards. MakeStart builds a scenario's start state in a child and
 * copies the register and journals aside, and RestoreStart puts that copy back before each run, so
 * every strike begins from the same state. CountSteps learns the steps from an unstruck run, and
 * AnsweredFrom finds where its answer is on record. StrikeOnce runs a struck till, then a fresh
 * till that retries and goes on, and compares the tape with the start; StrikeAll shares steps
 * among forked workers.
 */
#include "WalkStrike.h"

#include <sstream>

#include <algorithm>
#include <thread>

#include "WalkProcess.h"
#include "WalkRoot.h"
#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "automation/Errors.h"
#include "automation/Text.h"
#include "dispatch/uEquipmentErrors.h"
#include "platform/Platform.h"

namespace fr::walk {

namespace fs = std::filesystem;

namespace {
// Answers that say nothing was decided yet: the till tries again.
bool undecided(int32_t code) { return code == rcReceiptResultUnknown || code == rcDeviceBusy; }

// "code description" as the child says it.
struct TAnswer {
    // -1 is what TAnswer{} carries for a till that died before answering, so such a till never
    // counts as told success.
    int32_t Code = -1;
    std::string Text;
};
// Reads the leading number, then the rest of the line with its space: "3011 text" gives Code 3011
// and Text " text", which is why later messages append Text straight after a number.
TAnswer answerOf(const std::string& line) {
    TAnswer a;
    std::istringstream in(line);
    in >> a.Code;
    std::getline(in, a.Text);
    return a;
}

// The same "code description" form that answerOf reads back.
std::string said(const TWalkTill& till, int32_t code) { return std::to_string(code) + " " + till.Description(); }

// Every journal under the root reads: the log with nothing but a torn tail (a write a power cut
// stopped), and any earlier JSON journal left.
void checkJournals(const fs::path& root, std::vector<std::string>& faults) {
    // With an error code, a journals folder that cannot be listed yields no entries instead of
    // throwing.
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(root, ec)) {
        const std::string where = dir.path().filename().string() + "/";
        const fs::path log = dir.path() / "money-journal.log";
        if (fs::exists(log)) {
            try {
                const TMoneyJournalLogRead read = ReadMoneyJournalLog(log.u16string());
                if (read.Recovery.Damaged()) faults.push_back("the log " + where + "money-journal.log is damaged in the middle");
            } catch (const EError& e) {
                faults.push_back("the log " + where + "money-journal.log does not read: " + utf16ToUtf8(e.message()));
            }
        }
        for (const char* name : {"money-journal.json", "money-journal.json.prev"}) {
            const fs::path file = dir.path() / name;
            if (!fs::exists(file)) continue;
            try {
                // Only whether it parses matters; the result is dropped, and a file that cannot be
                // read is parsed as empty text.
                MoneyJournalFromText(platform::readWholeFile(file.u16string()).value_or(""));
            } catch (const EError& e) {
                faults.push_back("the journal " + where + name + " does not parse: " + utf16ToUtf8(e.message()));
            }
        }
    }
}
}  // namespace

// Setup runs in a child, so its strikes, its _exit and the static DownAfter set stay out of this
// process. On failure error is set and the start is still returned. Each Kept document must be on
// the start tape exactly once; if several are not, error names the last of them.
TWalkStart MakeStart(const TWalkScenario& s, const TWalkFolders& work, const fs::path& folder, std::string& error) {
    TWalkStart start{folder, {}};
    for (const fs::path& p : {work.Register, work.Journals, work.Devices}) {
        fs::remove_all(p);
        fs::create_directories(p);
    }
    const TProcessEnd setup = RunInChild([&] {
        s.Setup(work);
        return std::string();
    });
    if (setup.Dead || setup.Status != 0) {
        error = "the start state could not be made: " + setup.Said;
        return start;
    }
    fs::create_directories(folder);
    fs::copy(work.Register, folder / "register", fs::copy_options::recursive);
    fs::copy(work.Journals, folder / "journals", fs::copy_options::recursive);
    // The census is read from the work register, which at this point is what the copy holds.
    start.Census = ReadRegister(work.Register);
    for (const std::string& kept : s.Kept)
        if (start.Census.Count(kept) != 1) error = kept + " is on the tape of the start state " + std::to_string(start.Census.Count(kept)) + " times";
    return start;
}

// The old folders are removed first, so no file a previous strike made survives; the devices
// folder is not restored.
void RestoreStart(const TWalkStart& start, const TWalkFolders& work) {
    for (const auto& [from, to] : {std::pair{start.Folder / "register", work.Register},
                                   std::pair{start.Folder / "journals", work.Journals}}) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

// The child prints one "F " or "R " line per step and one "! " line per violation, and the parent
// parses them back. A nonzero answer is an error, because the steps are only meaningful for an
// operation that succeeds unstruck.
std::vector<TStep> CountSteps(const TWalkScenario& s, const TWalkStart& start, const TWalkFolders& work,
                              std::vector<std::string>& violations, std::string& error) {
    RestoreStart(start, work);
    const TProcessEnd end = RunInChild([&] {
        TWalkTill till(work, s.Struck.Device);
        TStrikePlan::Get().Count();
        const int32_t code = till.Call(s.Struck.Method, s.Struck.InData);
        // Stopped right after the call, as StrikeOnce does, so the counted steps are exactly the
        // ones a strike can number.
        TStrikePlan::Get().Stop();
        if (code != 0) throw EError(u"the operation answered " + utf8ToUtf16(said(till, code)));
        std::string out;
        for (const TStep& step : TStrikePlan::Get().Steps()) out += (step.File ? "F " : "R ") + step.What + "\n";
        for (const std::string& v : TStrikePlan::Get().Violations()) out += "! " + v + "\n";
        return out;
    });
    std::vector<TStep> steps;
    if (end.Dead || end.Status != 0) {
        error = end.Said;
        return steps;
    }
    std::istringstream in(end.Said);
    for (std::string line; std::getline(in, line);) {
        // Every line starts with a one-character marker and a space, which substr(2) drops.
        if (line[0] == '!') violations.push_back(line.substr(2));
        else steps.push_back({line[0] == 'F', line.substr(2)});
    }
    return steps;
}

// Walks back over the trailing file steps only: a register call met first returns 0, meaning no
// record follows the last register call. Steps are numbered from 1, so 0-based index i is step
// i+1, and i+2 is the step after it. Example: R, R, "F write money-journal.log", F gives i = 2 and
// returns 4, so a death at step 4 or later is treated as answered.
size_t AnsweredFrom(const std::vector<TStep>& steps) {
    // The last record's frame written to the log, or the compacted log renamed over it: a process
    // dead after it leaves it for the next (a power cut is the strike's own to judge).
    for (size_t i = steps.size(); i-- > 0;) {
        if (!steps[i].File) return 0;
        if (steps[i].What == "write money-journal.log" || steps[i].What == "rename money-journal.log.new") return i + 2;
    }
    return 0;
}

std::vector<std::string> StrikeOnce(const TWalkScenario& s, const TWalkStart& start, const TWalkFolders& work,
                                    size_t step, TStrikeKind kind, size_t answeredFrom) {
    std::vector<std::string> faults;
    const std::string& key = s.Struck.Key;
    const TRegisterCensus& before = start.Census;
    RestoreStart(start, work);

    // The struck till.
    const TProcessEnd struck = RunInChild([&] {
        TWalkTill till(work, s.Struck.Device);
        TStrikePlan::Get().Strike(step, kind);
        const int32_t code = till.Call(s.Struck.Method, s.Struck.InData);
        TStrikePlan::Get().Stop();
        std::string out = said(till, code);
        for (const std::string& v : TStrikePlan::Get().Violations()) out += "\n! " + v;
        return out;
    });
    if (!struck.Dead && struck.Status != 0) return {"the struck till failed: " + struck.Said};
    std::string struckSaid = struck.Said;
    // The struck child's violations follow its answer after "\n! "; they become faults, and only
    // the answer line is kept.
    if (const size_t cut = struckSaid.find("\n! "); cut != std::string::npos) {
        std::istringstream seen(struckSaid.substr(cut + 1));
        for (std::string line; std::getline(seen, line);) faults.push_back(line.substr(2));
        struckSaid.resize(cut);
    }
    // Dead after its answer was recorded: as told what the operation answers unstruck.
    const bool deadAnswered = struck.Dead && answeredFrom && step >= answeredFrom;
    // Example with answeredFrom 4: a death at step 5 reads as answered 0, a death at step 3 reads
    // as Code -1, and a living till's line is parsed.
    const TAnswer told = deadAnswered ? TAnswer{0, ""} : struck.Dead ? TAnswer{} : answerOf(struckSaid);
    const std::string toldText = deadAnswered ? "died after its answer was recorded" : struck.Dead ? "died" : "told " + struckSaid;
    const TRegisterCensus between = ReadRegister(work.Register);
    // Example: a key once on the start tape expects 2 after a new operation, or still 1 when the
    // struck call retries one the start state made.
    const int expected = before.Count(key) + (s.MadeInStart ? 0 : 1);
    if (!key.empty()) {
        // Only a success the host was told, or one treated as told, is checked here against the
        // tape.
        if ((!struck.Dead || deadAnswered) && told.Code == 0 && between.Count(key) != expected)
            faults.push_back("the host was told " + key + " was made, and it is on the tape " +
                             std::to_string(between.Count(key) - before.Count(key)) + " more times");
        const bool faultStands = s.ReportFaultStands && kind == TStrikeKind::After;
        // A refusal other than 3011 must leave the tape unchanged, unless the scenario lets an
        // After strike's fault stand.
        if (!struck.Dead && told.Code != 0 && told.Code != rcReceiptResultUnknown && !faultStands &&
            between.Count(key) != before.Count(key))
            faults.push_back("the host was told " + key + " failed (" + struckSaid + "), yet it is on the tape");
    }

    // The till coming back: the same device, a fresh process.
    const bool retry = (struck.Dead && !deadAnswered) || told.Code != 0;
    // The retry runs in a fresh process, so no link-down state or DownAfter from the struck child
    // carries over. It is made up to three times and stops at the first answer that is neither
    // 3011 nor busy.
    const TProcessEnd back = RunInChild([&] {
        TWalkTill till(work, s.Struck.Device);
        std::string out;
        if (retry) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                const int32_t code = till.Call(s.Struck.Method, s.Struck.InData);
                out += "retry " + said(till, code) + "\n";
                if (!undecided(code)) break;
            }
        }
        for (const TWalkOp& op : s.Then) out += "then " + said(till, till.Call(op.Method, op.InData)) + "\n";
        return out;
    });
    if (back.Dead || back.Status != 0) return {toldText + "; the till coming back failed: " + back.Said};
    std::istringstream lines(back.Said);
    size_t then = 0;
    TAnswer lastRetry;
    // Lines start with "retry " (6 characters) or "then " (5); retries come first, so then counts
    // up through s.Then in order.
    for (std::string line; std::getline(lines, line);) {
        const bool isRetry = line.rfind("retry ", 0) == 0;
        const TAnswer a = answerOf(line.substr(isRetry ? 6 : 5));
        if (isRetry) {
            lastRetry = a;
        } else if (a.Code != 0) {
            faults.push_back("the till's next operation " + utf16ToUtf8(s.Then[then].Method) + " " + s.Then[then].Key +
                             " answered " + std::to_string(a.Code) + a.Text);
        }
        then += !isRetry;
    }
    // Only the last attempt is judged, so a 3011 followed by a success passes.
    if (retry) {
        if (lastRetry.Code == rcReceiptResultUnknown) faults.push_back("a lasting 3011 once the register answers");
        else if (lastRetry.Code == rcDeviceBusy) faults.push_back("a lasting 1009 after the struck process is gone:" + lastRetry.Text);
        else if (lastRetry.Code != 0 && !s.RetryMayBeRefused)
            faults.push_back("the retry answered " + std::to_string(lastRetry.Code) + lastRetry.Text);
    }

    // The register.
    const TRegisterCensus after = ReadRegister(work.Register);
    // The same expected count as before the retry: a retry must not add a second document.
    if (!key.empty() && after.Count(key) != expected)
        faults.push_back(key + " is on the tape " + std::to_string(after.Count(key)) + " times after its retry, not " +
                         std::to_string(expected));
    for (const std::string& kept : s.Kept)
        if (after.Count(kept) != 1) faults.push_back(kept + " is on the tape " + std::to_string(after.Count(kept)) + " times");
    for (const TWalkOp& op : s.Then)
        if (!op.Key.empty() && after.Count(op.Key) != 1)
            faults.push_back(op.Key + " is on the tape " + std::to_string(after.Count(op.Key)) + " times");
    if (after.ReceiptOpen) faults.push_back("a receipt is left open on the register");
    // A receipt open between the two tills must be followed by at least one more annulled
    // document.
    if (between.ReceiptOpen && after.Count("annulled") <= between.Count("annulled"))
        faults.push_back("the receipt the struck till left open was not annulled");
    // The drawer's change since the start must equal the cash the documents from the first new one
    // onward moved.
    if (after.Cash - before.Cash != after.CashMoved(before.Documents.size()))
        faults.push_back("the drawer holds " + std::to_string(after.Cash - before.Cash) + " more, the tape says " +
                         std::to_string(after.CashMoved(before.Documents.size())));
    checkJournals(work.Journals, faults);
    // The context line is added only when something was found, to explain the faults above it.
    if (!faults.empty()) {
        std::string backText = back.Said;
        for (char& c : backText)
            if (c == '\n') c = ';';
        faults.push_back("(the struck till " + toldText + "; coming back: " + backText + " on the tape since the start: " +
                         DocumentsText(after.Documents, before.Documents.size()) + ")");
    }
    return faults;
}

// Step i goes to worker i modulo workers: with steps 3, 4, 5, 6 and two workers, worker 0 strikes
// 3 and 5 and worker 1 strikes 4 and 6. Each worker has its own work folders under root, and
// StrikeOnce's children are its own children. The max with 1 keeps the count above zero when
// hardware_concurrency reports 0.
std::vector<TStrikeFaults> StrikeAll(const TWalkScenario& s, const TWalkStart& start, const TWalkRoot& root,
                                     const std::vector<size_t>& steps, TStrikeKind kind, size_t answeredFrom) {
    // Two workers: the machines that run the suite have two cores or more, and share them.
    const size_t workers = std::min<size_t>(2, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<TStrikeFaults> found;
    std::vector<TChild> children;
    for (size_t w = 0; w < workers; ++w) {
        children.push_back(StartChild([&, w] {
            const TWalkFolders work = root.WorkFolders("worker-" + std::to_string(w));
            fs::create_directories(work.Devices);
            // Set in the worker's process, so the plan inherited by each StrikeOnce child counts
            // file calls only in this worker's journals.
            TStrikePlan::Get().SetJournalRoot(work.Journals.string() + "/");
            // One line a strike that found something: the step, then each fault after a tab.
            std::string out;
            for (size_t i = w; i < steps.size(); i += workers) {
                const std::vector<std::string> faults = StrikeOnce(s, start, work, steps[i], kind, answeredFrom);
                if (faults.empty()) continue;
                out += std::to_string(steps[i]);
                // Tabs and newlines are the fields' and lines' separators, so none may stay inside
                // a fault.
                for (std::string f : faults) {
                    std::replace(f.begin(), f.end(), '\n', ' ');
                    std::replace(f.begin(), f.end(), '\t', ' ');
                    out += "\t" + f;
                }
                out += "\n";
            }
            return out;
        }));
    }
    for (TChild& child : children) {
        const TProcessEnd end = WaitChild(child);
        if (end.Dead || end.Status != 0) {
            // A failed worker is reported under step 0, which sorts ahead of every struck step.
            found.push_back({0, {"a worker of the walk failed: " + end.Said}});
            continue;
        }
        std::istringstream lines(end.Said);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            TStrikeFaults f;
            std::string field;
            std::getline(fields, field, '\t');
            f.Step = std::stoul(field);
            while (std::getline(fields, field, '\t')) f.Faults.push_back(field);
            found.push_back(std::move(f));
        }
    }
    // The workers' results arrive interleaved; sorting puts them back in step order.
    std::sort(found.begin(), found.end(), [](const TStrikeFaults& a, const TStrikeFaults& b) { return a.Step < b.Step; });
    return found;
}

}  // namespace fr::walk
