/*
 * Reports the driver's debug log in one folder. It walks the folder's entries, keeps only
 * Debug_*.log files, counts them, sums their sizes and picks the newest by name. It then returns a
 * single finding: OK when there are no such files or their total is under kLargeLogBytes,
 * otherwise a warning advising to clear them.
 */
#include "doctor/uDoctorLog.h"

#include <filesystem>

#include "automation/Text.h"

namespace fr::doctor {

namespace {
namespace fs = std::filesystem;

std::u16string sizeText(uint64_t bytes) {
    // Under one megabyte the size rounds up to whole kilobytes, so 1 byte shows as 1 КБ and 1536
    // bytes as 2 КБ. From one megabyte on it rounds to the nearest megabyte: 1572864 bytes plus
    // 524288 gives 2 МБ.
    if (bytes < 1024 * 1024) return u16(std::to_string((bytes + 1023) / 1024)) + u" КБ";
    return u16(std::to_string((bytes + 512 * 1024) / (1024 * 1024))) + u" МБ";
}
}  // namespace

TDoctorFindings CheckDebugLog(const std::u16string& folder) {
    const char* check = "log";
    const std::u16string devices =
        u" Логи устройств, которым 1С дала свою папку, лежат в папке устройства.";
    uint64_t total = 0;
    int count = 0;
    std::u16string newest;
    std::error_code ec;
    // A folder that is missing or cannot be listed sets ec and yields no entries, so it is
    // reported as having no log.
    for (const auto& e : fs::directory_iterator(fs::path(folder), ec)) {
        const std::u16string name = e.path().filename().u16string();
        // Debug_yyyy.mm.dd.log: the names sort by date.
        if (name.rfind(u"Debug_", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != u".log") continue;
        std::error_code sizeError;
        const uint64_t size = e.file_size(sizeError);
        // A file whose size cannot be read is still counted, but it adds nothing to the total.
        if (!sizeError) total += size;
        ++count;
        // The date part has a fixed width, so the greatest name in plain UTF-16 order is the
        // latest day.
        if (name > newest) newest = name;
    }
    if (count == 0)
        return {{check, TDoctorLevel::dlOK, u"Отладочного лога в " + folder + u" нет (он пишется, когда в настройках "
                                              u"устройства включён «Отладочный лог»)." + devices,
                 u""}};
    const std::u16string text = u"Отладочный лог: " + folder + u", файлов " + u16(std::to_string(count)) + u", " +
                                sizeText(total) + u", последний " + newest + u".";
    // The limit applies to the sum over all the files, not to any single file.
    if (total >= kLargeLogBytes)
        return {{check, TDoctorLevel::dlWarning, text + devices,
                 u"удалите старые файлы Debug_*.log и выключите «Отладочный лог» в настройках устройства, когда он не "
                 u"нужен поддержке."}};
    return {{check, TDoctorLevel::dlOK, text + devices, u""}};
}

}  // namespace fr::doctor
