#pragma once
// The money journal as the payloads of its log (format 3): one change a frame, the latest frame of
// a record winning on replay. docs/money-journal.md lists them.
#include <cstdint>
#include <string>
#include <vector>

#include "adapter/uMoneyJournal.h"
#include "journal/JournalLog.h"

namespace fr {

// A record as it stands now.
std::string MoneyRecordPayload(const TMoneyRecord& record);
// Records dropped from the journal (the oldest settled ones beyond those kept).
std::string MoneyDropPayload(const std::vector<uint64_t>& ids);
// The journal's own fields: the next record number, how far earlier journals were carried, and
// when the log was last compacted (local time, empty when it was not by this frame).
std::string MoneyHeadPayload(uint64_t next, const std::vector<TCarriedJournal>& carried, const std::string& compacted);

struct TMoneyJournalReplayed {
    TMoneyJournalFile File;
    std::string Compacted;  // the last compaction's time, empty when none was recorded
};
// What the payloads say, in order. Raises EMoneyJournalUnknown for a payload this version does not
// understand (a newer driver's), never anything else.
TMoneyJournalReplayed MoneyJournalFromPayloads(const std::vector<std::string>& payloads);

// A log read without changing it (fr-cli, fr-doctor): the journal and what recovery found.
struct TMoneyJournalLogRead {
    TMoneyJournalReplayed Journal;
    journal::TRecovery Recovery;
};
// Raises EMoneyJournalUnknown for a log of another format or with what this version does not
// know, EInOutError when it cannot be read.
TMoneyJournalLogRead ReadMoneyJournalLog(const std::u16string& fileName);

}  // namespace fr
