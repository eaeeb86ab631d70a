#pragma once
// The debug log: where the driver writes it for devices without a folder of their own, and how
// much it holds.
#include <cstdint>
#include <string>

#include "doctor/uDoctorFinding.h"

namespace fr::doctor {

// Past this the log's files are worth clearing.
inline constexpr uint64_t kLargeLogBytes = 500ull * 1024 * 1024;

// folder: the common folder the driver logs into (DriverCommonFolder()).
TDoctorFindings CheckDebugLog(const std::u16string& folder);

}  // namespace fr::doctor
