#pragma once
// The registration checks: our COM class and the universal driver, each in the view of the
// classes that programs of each bitness see; and, plainly, the bitness for which the driver is
// there but the universal driver is not.
#include "doctor/uDoctorFinding.h"
#include "doctor/uDoctorSystem.h"

namespace fr::doctor {

inline constexpr const char16_t* kDriverProgId = u"Eqdr.FrVornlex";
inline constexpr const char16_t* kUniversalProgId = u"Vornlex.FiscalPrinter";
// The class our emulator registers under the universal driver's ProgID.
inline constexpr const char16_t* kEmulatorClsid = u"{F0E57890-E067-46B4-B7F4-A448DDC8400E}";

// The bitnesses whose programs the machine runs: both on a 64-bit system, 32 on a 32-bit one; with
// `only`, that one of them (a computer where only one bitness is meant to be installed).
std::vector<TBitness> ProgramBitnesses(TDoctorSystem& system, std::optional<TBitness> only = std::nullopt);

// The registered file, as written in InprocServer32 without the quotes around it.
std::u16string ServerFileName(const TClassKeys& keys);

// With `only`, the other bitness is not looked at: what nobody wanted there is no fault.
TDoctorFindings CheckRegistration(TDoctorSystem& system, std::optional<TBitness> only = std::nullopt);

}  // namespace fr::doctor
