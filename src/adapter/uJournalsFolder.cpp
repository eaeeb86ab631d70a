#include "adapter/uJournalsFolder.h"

#include <mutex>

#include "automation/Errors.h"
#include "dispatch/uDebugLog.h"
#include "platform/Platform.h"

namespace fr {

std::u16string CommonJournalsFolder(const JournalsFolderLog& log) {
    static std::mutex lock;
    static std::u16string ready;
    std::lock_guard g(lock);
    if (!ready.empty() && platform::directoryExists(ready)) return ready;
    // Beside the common debug log, whose folder stays open to Everyone; this one is not.
    const std::u16string folder = GetCommonLogFolder() + u"Journals";
    if (!platform::forceDirectories(folder)) throw EInOutError(u"Не удалось создать папку " + folder);
    try {
        if (const std::u16string note = platform::openJournalsFolder(folder, platform::journalsGroup()); !note.empty())
            log(u"ВНИМАНИЕ: " + note);
        ready = platform::includeTrailingPathDelimiter(folder);
    } catch (const EError& e) {
        // The journals work all the same; who else may write them is tried again next time.
        log(u"ВНИМАНИЕ: права доступа к папке журналов \"" + folder + u"\" не установлены: " + e.message());
    }
    return platform::includeTrailingPathDelimiter(folder);
}

}  // namespace fr
