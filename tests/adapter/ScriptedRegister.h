#pragma once
// A register behind the scripted universal driver, for the journal's tests: counters that move
// when a receipt ends or cash is moved, a receipt that stays open until it ends or is cancelled,
// a link that can be lost before a call, after a call was carried out, or for good, and a cancel
// refused when nothing is open. A call carried out that then answers an error is the fake's
// errorsAt: the register looks only at `errors` to refuse.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "DriverHost.h"
#include "adapter/uInDataFingerprint.h"
#include "adapter/uMoneyJournal.h"
#include "adapter/uMoneyJournalLog.h"
#include "journal/JournalLog.h"
#include "automation/Errors.h"
#include "platform/Platform.h"

namespace fr::test {

struct ScriptedRegister {
    int32_t shift = 7, last = 3;
    int64_t cash = 1000000;  // 100.00 in the drawer
    bool open = false;
    int printed = 0;                      // receipts committed
    bool down = false;                    // every call raises
    bool startRestores = false;           // while down, starting the driver again brings the link back
    std::set<std::u16string> lostBefore;  // the next such call raises, not carried out
    std::set<std::u16string> downBefore;  // at the next such call the link goes down, not carried out
    std::set<std::u16string> lostAfter;   // the next such call is carried out, then raises
    std::set<std::u16string> downAfter;   // the next such call is carried out, then the link is down
    bool slip = false;                    // a non-fiscal document is open
    int slips = 0;                        // non-fiscal documents ended (printed)
    // A slow register: the next call of the method raises at once, and the register carries it
    // out only after so many further calls; until then a cancel is refused as busy.
    std::map<std::u16string, int> late;

    explicit ScriptedRegister(FakeUniversalDriver& fake) : f(fake) {
        f.values[u"GetTime"] = Variant(u"093015");
        f.values[u"SN"] = Variant(u"0012345678");
        f.onCall = [this](const RecordedCall& c) { act(c); };
    }

private:
    FakeUniversalDriver& f;
    std::set<std::u16string> refusedForOpen;  // refused with "Чек уже открыт" while a receipt was open

    std::set<std::u16string> refusedForSlip;  // refused with "Открыт нефискальный документ"
    std::u16string lateCall;  // the call a slow register is still carrying out
    int lateLeft = 0;

    static bool errorState(const std::u16string& name) { return name.rfind(u"LastError", 0) == 0; }
    static bool beginsDocument(const std::u16string& name) {
        for (const char16_t* n : {u"beginFiscalReceipt", u"printRecCash", u"printXReport", u"printZReport",
                                  u"printNullReceipt", u"beginNonFiscal", u"printReport", u"printPeriodicReport"})
            if (name == n) return true;
        return false;
    }
    void counters() {
        f.values[u"SmenNum"] = Variant(shift);
        f.values[u"LastReceiptNum"] = Variant(last);
        f.values[u"Cash"] = Variant::currency(cash);
    }

    void act(const RecordedCall& c) {
        const std::u16string& name = c.name;
        if (errorState(name)) return;
        if (down && startRestores && name == u"start") down = false;
        if (downBefore.erase(name)) down = true;
        if (down) throw EOleError(u"Нет связи с ККТ");
        if (lostBefore.erase(name)) throw EOleError(u"Нет связи с ККТ");
        if (lateLeft && --lateLeft == 0 && lateCall == u"endFiscalReceipt" && open) {
            open = false;
            ++last;
            ++printed;
        }
        if (const auto l = late.find(name); l != late.end()) {
            lateCall = name;
            lateLeft = l->second;
            late.erase(l);
            counters();
            throw EOleError(u"Ответ ККТ не получен");
        }
        if (lateLeft && name == u"printRecVoid") {
            f.errors[name] = {38, u"ККТ занята: идёт печать документа", u""};
            return;
        }
        // A slip left open refuses every other document, and is ended only by its end.
        if (slip && beginsDocument(name)) {
            f.errors[name] = {25, u"Открыт нефискальный документ", u""};
            refusedForSlip.insert(name);
            return;
        }
        if (refusedForSlip.erase(name)) f.errors.erase(name);
        if (name == u"beginNonFiscal" && !open) {
            f.errors.erase(name);
            slip = true;
        } else if (name == u"endNonFiscal" || name == u"printNonFiscalText") {
            if (!slip) {
                f.errors[name] = {24, u"Нефискальный документ не открыт", u""};
                return;
            }
            if (const auto e = f.errors.find(name); e != f.errors.end() && e->second.code == 24) f.errors.erase(e);
            if (name == u"endNonFiscal") slip = false, ++slips;
        }
        if (!open && refusedForOpen.erase(name)) f.errors.erase(name);
        // A refusal set by the test: not carried out (a link error may hide one that was).
        const auto refusal = f.errors.find(name);
        const bool refused = name != u"beginFiscalReceipt" && name != u"printRecVoid" && refusal != f.errors.end() &&
                             refusal->second.code != 0 && !IsLinkError(refusal->second.code);
        if (refused) {
        } else if (open && (name == u"printZReport" || name == u"printNullReceipt" || name == u"printRecCash")) {
            // A register takes no other document while a receipt is open.
            f.errors[name] = {20, u"Чек уже открыт", u""};
            refusedForOpen.insert(name);
        } else if (name == u"beginFiscalReceipt") {
            if (open) {
                f.errors[name] = {20, u"Чек уже открыт", u""};
            } else {
                f.errors.erase(name);
                open = true;
            }
        } else if (name == u"endFiscalReceipt" && open) {
            open = false;
            ++last;
            ++printed;
        } else if (name == u"printRecVoid") {
            // Nothing open to cancel: refused, as a register does.
            if (open) f.errors.erase(name);
            else f.errors[name] = {21, u"Чек не открыт", u""};
            open = false;
        } else if (name == u"printNullReceipt") {
            // A new shift: its counters start again.
            ++shift;
            last = 0;
        } else if (name == u"printRecCash") {
            cash += c.args.at(0).rawInt();
        }
        counters();
        if (lostAfter.erase(name)) throw EOleError(u"Ответ ККТ не получен");
        if (downAfter.erase(name)) {
            down = true;
            throw EOleError(u"Ответ ККТ не получен");
        }
    }
};

// A driver whose debug-log lines are kept, whether the log is on or not.
class TLogRecordingDriver : public TDriverFR {
public:
    std::vector<std::string> lines;
    void DebugLog(const std::u16string& caption, const std::u16string& text, bool) override {
        lines.push_back(u8(caption + u": " + text));
    }
    bool logged(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Every line, for a failure's message.
    std::string log() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
};

// A fiscal sale of one item (bread at `price`) paid in cash, as a host hands it over.
inline Variant saleInData(double price, const std::u16string& name = u"Хлеб") {
    VariantArray items = VariantArray::matrix(19, 1);
    items.at({0, 0}) = Variant(name);
    items.at({4, 0}) = Variant::currency(std::llround(price * 10000));
    items.at({5, 0}) = Variant(1.0);
    items.at({10, 0}) = Variant(1);
    VariantArray pays = VariantArray::matrix(4, 1);
    pays.at({0, 0}) = Variant(0);
    pays.at({1, 0}) = Variant::currency(std::llround(price * 10000));
    std::vector<Variant> common(13);
    common[0] = Variant(0);
    common[1] = Variant(true);
    common[4] = Variant::currency(std::llround(price * 10000));
    common[12] = Variant(u"Иванова");
    return inData({Variant(std::move(items)), Variant(std::move(pays)), Variant(VariantArray::vector(common))});
}

inline Variant cashInData(int32_t type, double sum) { return inData({Variant(type), Variant(sum)}); }

// A sale the register made whose answer never reached the host, found done just now: it awaits its
// retry on the register of that serial number, answered with that shift and receipt.
inline TMoneyRecord unansweredSale(const Variant& sale, int32_t shift, int32_t receipt,
                                   const std::u16string& serial = u"0012345678") {
    TMoneyRecord done;
    done.Fingerprint = FingerprintText(InDataFingerprint({&sale.array().at(0), &sale.array().at(1), &sale.array().at(2)}));
    done.Baseline = {shift, receipt - 1, 0};
    done.State = TMoneyState::msSettled;
    done.Outcome = TMoneyOutcome::moDone;
    done.Answer = {shift, receipt, -1, 46367.0};
    done.Answered = false;
    done.LostAt = done.KnownAt = MoneyClockNow();
    done.Serial = serial;
    return done;
}

// How many of the calls begin with the prefix.
inline int countCalls(const Seq& calls, const std::string& prefix) {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

// The universal-driver calls that print or move money, or cancel a receipt: none may be sent by
// an operation that is refused before it starts.
inline int moneyCalls(const FakeUniversalDriver& f) {
    const Seq calls = f.sequence();
    return countCalls(calls, "beginFiscalReceipt") + countCalls(calls, "printRecCash") + countCalls(calls, "printRecVoid") +
           countCalls(calls, "printZReport") + countCalls(calls, "printNullReceipt");
}

// The journal's file of a register, by its serial number, under a journals' root.
// A file's bytes, or "<none>"; and a file written whole, its folder made.
inline std::string readText(const std::filesystem::path& p) {
    return platform::readWholeFile(p.u16string()).value_or("<none>");
}
inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::filesystem::path journalFile(const TempFolder& root, const std::string& serial = "0012345678") {
    return root.path / ("SN-" + serial) / "money-journal.log";
}

// Every save of the money journal compacts its log while this lives: a folder laid under the new
// log's name (journalBlocker) then refuses every write, as a full or failing disk would.
struct CompactingEverySave {
    CompactingEverySave() { SetMoneyJournalCompactFrames(0); }
    ~CompactingEverySave() { SetMoneyJournalCompactFrames(TMoneyJournal::kCompactFrames); }
    CompactingEverySave(const CompactingEverySave&) = delete;
    CompactingEverySave& operator=(const CompactingEverySave&) = delete;
};
inline std::filesystem::path journalBlocker(const std::filesystem::path& folder) { return folder / "money-journal.log.new"; }

// The journal's records changed by `edit`, as a person or another program might: written back as
// a log of their own.
inline void editJournal(const std::filesystem::path& file, const std::function<void(TMoneyRecord&)>& edit) {
    TMoneyJournalFile j = ReadMoneyJournalLog(file.u16string()).Journal.File;
    std::vector<std::string> live{MoneyHeadPayload(j.Next, j.Carried, "")};
    for (TMoneyRecord& r : j.Records) {
        edit(r);
        live.push_back(MoneyRecordPayload(r));
    }
    journal::TJournalLog(file.u16string()).Compact(live);
}

}  // namespace fr::test
