#pragma once
// The money journals: whether the current user can write their folder, and per register the
// operations whose outcome or answer still waits for the host's retry, and journals set aside as
// damaged. Only reads (and tries to write one file of its own, removed at once): a journal is
// never set aside or rewritten here.
#include <cstdint>
#include <string>

#include "doctor/uDoctorFinding.h"

namespace fr::doctor {

// Where the driver keeps them: "Journals" in its common folder (the all-users data folder, else
// the user's, then "fr_vornlex").
std::u16string DriverCommonFolder();
std::u16string JournalsFolder();

// root: the journals' folder; now: seconds since 1970 (UTC), the journals' clock.
TDoctorFindings CheckJournals(const std::u16string& root, int64_t now);

}  // namespace fr::doctor
