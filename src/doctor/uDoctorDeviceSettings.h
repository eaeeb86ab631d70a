#pragma once
// Where fr-doctor --device takes a device's settings from. The driver keeps none of its own (1C
// stores them and hands them over), so they are the ones given on the command line
// (--setting ID=VALUE) and, for those not given there, the ones of the newest debug-log header
// naming the device (Enable writes the device ID and every setting when the log is on).
#include <memory>
#include <string>
#include <vector>

#include "adapter/uDriver.h"
#include "dispatch/uDebugLogFile.h"

namespace fr::doctor {

struct TSettingOption {
    std::u16string Id, Value;
};
// "ID=VALUE"; raises EError when there is no "=" or nothing before it.
TSettingOption ParseSettingOption(const std::u16string& text);

struct TDeviceSettings {
    // The driver's own settings list, so the IDs, types, defaults and conversions are the driver's:
    // the values found written over its defaults.
    std::shared_ptr<TDriverFR> Store;
    int FromOptions = 0, FromLog = 0;     // how many settings each source gave
    std::u16string LogFile;                // the log whose header gave some; empty when none did
    int LogLine = 0;                       // that header's first line
    std::vector<std::u16string> Problems;  // values that could not be used, each a sentence
    bool Found() const { return FromOptions + FromLog > 0; }
};

// The newest header of the device in one read log, or null.
const dispatch::LogEvent* NewestDeviceHeader(const dispatch::DebugLogRead& log, const std::u16string& deviceId);

// The options (the last of an ID wins) over the header's values; either may be missing.
TDeviceSettings MergeDeviceSettings(const std::vector<TSettingOption>& options, const dispatch::LogEvent* header,
                                    const std::u16string& logFile);

// The same, the header looked for in logFolder's Debug_*.log files, the newest day first.
TDeviceSettings FindDeviceSettings(const std::vector<TSettingOption>& options, const std::u16string& logFolder,
                                   const std::u16string& deviceId);

}  // namespace fr::doctor
