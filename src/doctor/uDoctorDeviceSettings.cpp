/*
 * Builds a device's settings for fr-doctor --device by writing text values into a fresh driver
 * object's own settings list. The values of the newest debug-log header naming the device are
 * written first and the command-line options after them, so a later write replaces an earlier one.
 * FindDeviceSettings picks the log, MergeDeviceSettings does both passes, and apply performs each
 * single write. Every rejected value adds one sentence to Problems instead of stopping the merge.
 * The per-source counts are taken after both passes, so a log value that an option replaced is not
 * counted as coming from the log.
 */
#include "doctor/uDoctorDeviceSettings.h"

#include <algorithm>
#include <filesystem>

#include "automation/Errors.h"
#include "automation/NumberText.h"
#include "automation/Text.h"
#include "dispatch/uLogValue.h"

namespace fr::doctor {

namespace {
namespace fs = std::filesystem;

// Writes one value; a problem when the driver has no such setting or the text is not of its type.
bool apply(TDriverFR& store, const std::u16string& id, const std::u16string& text, const std::u16string& source,
           std::vector<std::u16string>& problems) {
    // The ID is accepted only when the driver's own list has it, so these are the driver's IDs,
    // types and conversions.
    TSettingStruct* s = store.FindSetting(id);
    if (!s) {
        problems.push_back(source + u": настройки " + id + u" у драйвера нет.");
        return false;
    }
    double number = 0;
    // Only number-typed settings are checked first, with processFormatSettings(); text of any
    // other type goes straight to TextToSettingValue.
    if (s->ValueType == TDataType::dtNumber && !tryTextToDouble(text, processFormatSettings(), number)) {
        problems.push_back(source + u": " + s->ID + u" = «" + text + u"» — не число.");
        return false;
    }
    s->Value = TextToSettingValue(s->ValueType, text);
    return true;
}

}  // namespace

TSettingOption ParseSettingOption(const std::u16string& text) {
    // The split is at the first "=": "PortNumber=3" gives ("PortNumber", "3") and "A=B=C" gives
    // value "B=C". An empty value ("PortNumber=") is accepted; an empty ID ("=3") is not.
    const size_t eq = text.find(u'=');
    if (eq == std::u16string::npos || eq == 0)
        throw EError(u"--setting ждёт ИД=ЗНАЧЕНИЕ (например PortNumber=3), а не «" + text + u"»");
    return {text.substr(0, eq), text.substr(eq + 1)};
}

const dispatch::LogEvent* NewestDeviceHeader(const dispatch::DebugLogRead& log, const std::u16string& deviceId) {
    const dispatch::LogEvent* newest = nullptr;
    for (const dispatch::LogEvent& e : log.events)
        if (e.kind == dispatch::LogEvent::Kind::Header && e.deviceId == deviceId) newest = &e;
    return newest;
}

TDeviceSettings MergeDeviceSettings(const std::vector<TSettingOption>& options, const dispatch::LogEvent* header,
                                    const std::u16string& logFile) {
    TDeviceSettings found;
    found.Store = TBaseObject::create<TDriverFR>();
    std::vector<std::u16string> fromLog;
    if (header) {
        const std::u16string where = logFile + u", строка ";
        for (const dispatch::LogSetting& s : header->settings) {
            const std::u16string source = where + u16(std::to_string(s.line));
            // The log writes texts in quotes and everything else bare.
            const auto value = dispatch::ParseLogValue(s.value);
            // A value that parses to anything but a quoted text or a bare word is reported and
            // skipped.
            if (!value || (value->value.kind != dispatch::LogNode::Kind::Text && value->value.kind != dispatch::LogNode::Kind::Word)) {
                found.Problems.push_back(source + u": значение " + s.id + u" не прочитано.");
                continue;
            }
            if (apply(*found.Store, s.id, value->value.text, source, found.Problems)) fromLog.push_back(s.id);
        }
    }
    // Written after the header's, so a value given on the command line is the one that stands.
    std::vector<std::u16string> fromOptions;
    for (const TSettingOption& o : options)
        if (apply(*found.Store, o.Id, o.Value, u"--setting", found.Problems)) fromOptions.push_back(o.Id);
    found.FromOptions = static_cast<int>(fromOptions.size());
    // A log setting counts only when no applied option names the same ID (by sameTextAscii). For
    // example, log PortNumber and Speed plus option PortNumber=3 gives FromLog 1 and FromOptions
    // 1. An ID given twice as an option counts twice.
    found.FromLog = static_cast<int>(std::count_if(fromLog.begin(), fromLog.end(), [&](const std::u16string& id) {
        return std::none_of(fromOptions.begin(), fromOptions.end(), [&](const std::u16string& o) { return sameTextAscii(o, id); });
    }));
    // header is non-null here, because FromLog > 0 needs entries in fromLog, and those come only
    // from a header.
    if (found.FromLog > 0) {
        found.LogFile = logFile;
        found.LogLine = header->line;
    }
    return found;
}

TDeviceSettings FindDeviceSettings(const std::vector<TSettingOption>& options, const std::u16string& logFolder,
                                   const std::u16string& deviceId) {
    std::vector<fs::path> logs;
    std::error_code ec;
    // Failing to open the folder sets ec and yields no entries, so a missing folder falls through
    // to the options alone.
    for (const auto& e : fs::directory_iterator(fs::path(logFolder), ec)) {
        const std::u16string name = e.path().filename().u16string();
        // Debug_yyyy.mm.dd.log: the names sort by date.
        if (name.rfind(u"Debug_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == u".log")
            logs.push_back(e.path());
    }
    // Sorting through reverse iterators gives descending names, so the latest day's log is read
    // first and the first log with a matching header wins.
    std::sort(logs.rbegin(), logs.rend());
    for (const fs::path& log : logs) {
        const dispatch::DebugLogRead read = dispatch::ReadDebugLog(log);
        if (const dispatch::LogEvent* header = NewestDeviceHeader(read, deviceId))
            return MergeDeviceSettings(options, header, log.u16string());
    }
    return MergeDeviceSettings(options, nullptr, u"");
}

}  // namespace fr::doctor
