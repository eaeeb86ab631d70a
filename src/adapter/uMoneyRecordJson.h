#pragma once
// One money record as JSON: an element of the records of formats 1 and 2, and the payload of a
// record frame of the log. Inside the adapter only.
#include <nlohmann/json.hpp>

#include "adapter/uMoneyJournal.h"

namespace fr {

nlohmann::json MoneyRecordJson(const TMoneyRecord& record);
// Of a journal of that format (1, or 2 and on); raises EMoneyJournalUnknown for a value it does
// not know, nlohmann::json::exception for a missing or mistyped field.
TMoneyRecord MoneyRecordFromJson(const nlohmann::json& j, int format);

}  // namespace fr
