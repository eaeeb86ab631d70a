#pragma once
// A configured device, on request (fr-doctor --device ID): its register connected with the
// device's settings through the universal driver, as the driver connects it, and asked only what
// changes nothing: its serial number, its shift number, its clock. The register's lock (the one
// money operations take) is taken first and without waiting: another program printing on it
// means "busy, try later", never a wait. Nothing is ever printed.
#include <cstdint>
#include <string>

#include "doctor/uDoctorDeviceSettings.h"
#include "doctor/uDoctorFinding.h"
#include "ui/uPortSources.h"

namespace fr::doctor {

// Past this the register's clock is worth setting.
inline constexpr int64_t kClockDriftSeconds = 5 * 60;

// The register's folder under the journals' root whose journal holds records made by this device
// ID, the newest such record deciding; empty when none does.
std::u16string RegisterFolderOfDevice(const std::u16string& journalsRoot, const std::u16string& deviceId);

// opener: the port picker's check, asked when the port does not open, to tell a port another
// program holds.
TDoctorFindings CheckDevice(const std::u16string& deviceId, const TDeviceSettings& settings,
                            const std::u16string& journalsRoot, ui::TPortOpener& opener);

}  // namespace fr::doctor
