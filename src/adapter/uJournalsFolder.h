#pragma once
// Where every host on the machine finds the registers' money journals.
#include <functional>
#include <string>

namespace fr {

using JournalsFolderLog = std::function<void(const std::u16string& text)>;

// The common folder's Journals, with a trailing delimiter: made and opened to the till's users once
// a process, and again when it has gone. What the log should know (a group the installer named
// that is not known here, a list that could not be set) goes to log. Raises EInOutError when the
// folder cannot be made.
std::u16string CommonJournalsFolder(const JournalsFolderLog& log);

}  // namespace fr
