#pragma once
// Creation as a host does it: the driver created by its ProgID in this process and called by name
// (GetDeviceInfo: its version and description), late-bound, as 1C calls it.
#include "doctor/uDoctorFinding.h"
#include "doctor/uDoctorSystem.h"

namespace fr::doctor {

// bitness: this process's, named in the finding.
TDoctorFindings CheckCreation(TBitness bitness);

}  // namespace fr::doctor
