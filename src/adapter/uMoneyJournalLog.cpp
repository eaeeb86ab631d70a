/*
 * Builds the JSON payloads of the money journal log's frames and replays a sequence of them back
 * into a journal file. Three frame kinds exist, each a single-key object: "record" with a whole
 * record, "drop" with a list of record numbers, and "journal" with the journal's own fields.
 * Replay keeps records in a map by number, so a later record frame replaces an earlier one and a
 * drop erases it. The next number never falls below any number seen. ReadMoneyJournalLog reads the
 * frames through TJournalLog::Read, refuses a newer format, then replays them.
 */
#include "adapter/uMoneyJournalLog.h"

#include <algorithm>
#include <map>

#include "adapter/uMoneyRecordJson.h"
#include "automation/Errors.h"
#include "automation/Text.h"

namespace fr {

namespace {
using json = nlohmann::json;
}  // namespace

// The key is what replay dispatches on, so each payload kind must keep its own single top-level
// key.
std::string MoneyRecordPayload(const TMoneyRecord& record) { return json{{"record", MoneyRecordJson(record)}}.dump(); }

std::string MoneyDropPayload(const std::vector<uint64_t>& ids) { return json{{"drop", ids}}.dump(); }

std::string MoneyHeadPayload(uint64_t next, const std::vector<TCarriedJournal>& carried, const std::string& compacted) {
    json list = json::array();
    for (const TCarriedJournal& c : carried) list.push_back({{"from", utf16ToUtf8(c.From)}, {"upTo", c.UpTo}});
    json head = {{"next", next}, {"carried", list}};
    if (!compacted.empty()) head["compacted"] = compacted;
    return json{{"journal", head}}.dump();
}

TMoneyJournalReplayed MoneyJournalFromPayloads(const std::vector<std::string>& payloads) {
    TMoneyJournalReplayed out;
    // Keyed by number, so the last frame of a record wins and the output comes out in ascending
    // number order whatever order the frames were in.
    std::map<uint64_t, TMoneyRecord> records;
    uint64_t next = 1;
    for (const std::string& p : payloads) {
        // A frame that checks was written whole by a driver: what this one cannot read is a newer
        // one's, never damage.
        try {
            const json doc = json::parse(p);
            if (doc.contains("record")) {
                TMoneyRecord r = MoneyRecordFromJson(doc.at("record"), 3);
                // Next is raised past every number seen, even of records later dropped, so a
                // number is never given twice: frames for 3 and 5, then a drop of 5, leave next at
                // 6.
                next = std::max(next, r.Id + 1);
                records.insert_or_assign(r.Id, std::move(r));
            } else if (doc.contains("drop")) {
                for (const json& id : doc.at("drop")) {
                    next = std::max(next, id.get<uint64_t>() + 1);
                    records.erase(id.get<uint64_t>());
                }
            } else if (doc.contains("journal")) {
                const json& head = doc.at("journal");
                // A head frame can only raise next, never lower it below a number already
                // replayed.
                next = std::max(next, head.at("next").get<uint64_t>());
                // Each head frame replaces the carried list whole, while an absent "compacted"
                // leaves the previous value standing.
                out.File.Carried.clear();
                for (const json& c : head.at("carried"))
                    out.File.Carried.push_back({utf8ToUtf16(c.at("from").get<std::string>()), c.at("upTo").get<uint64_t>()});
                if (head.contains("compacted")) out.Compacted = head.at("compacted").get<std::string>();
            } else {
                throw EMoneyJournalUnknown(u"запись неизвестного этой версии вида: " + utf8ToUtf16(p.substr(0, 40)));
            }
        } catch (const json::exception& e) {
            // Malformed JSON and missing or mistyped fields become EMoneyJournalUnknown, so this
            // function raises nothing else; MoneyRecordFromJson's own EMoneyJournalUnknown passes
            // through untouched.
            throw EMoneyJournalUnknown(utf8ToUtf16(e.what()));
        }
    }
    out.File.Next = next;
    for (auto& [id, r] : records) out.File.Records.push_back(std::move(r));
    return out;
}

TMoneyJournalLogRead ReadMoneyJournalLog(const std::u16string& fileName) {
    TMoneyJournalLogRead read;
    std::vector<std::string> payloads;
    try {
        read.Recovery = journal::TJournalLog::Read(fileName, payloads);
    } catch (const journal::EJournalError& e) {
        // The log layer's errors are turned into EInOutError, the error the rest of the adapter
        // reports for files it cannot read.
        throw EInOutError(utf8ToUtf16(e.what()));
    }
    // The format is checked before any payload is parsed, so a newer log is refused as a whole
    // rather than by its first strange frame.
    if (read.Recovery.NewerFormat())
        throw EMoneyJournalUnknown(u"формат " + utf8ToUtf16(std::to_string(read.Recovery.Header.Format)) +
                                   u", эта версия драйвера читает журналы формата 3");
    read.Journal = MoneyJournalFromPayloads(payloads);
    return read;
}

}  // namespace fr
