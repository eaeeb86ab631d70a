#pragma once
// The serial ports present, and whether each can be opened now: the port picker's own listing and
// check, so the doctor says what the settings window would show.
#include "doctor/uDoctorFinding.h"
#include "ui/uPortSources.h"

namespace fr::doctor {

TDoctorFindings CheckPorts(ui::TPortSources& sources, ui::TPortOpener& opener);

}  // namespace fr::doctor
