#pragma once
// Creation in the other bitness: a process of one bitness can create only COM classes of its own,
// so the other fr-doctor.exe, when it is installed, is run for it and its findings taken in.
#include "doctor/uDoctorFinding.h"
#include "doctor/uDoctorSystem.h"

namespace fr::doctor {

// The option that makes fr-doctor run only the creation check (what the other copy is asked).
inline constexpr const char* kCreationOnlyOption = "--creation-only";

// Nothing on a 32-bit system, which runs programs of one bitness.
TDoctorFindings CheckOtherBitness(TDoctorSystem& system, TBitness own);

}  // namespace fr::doctor
