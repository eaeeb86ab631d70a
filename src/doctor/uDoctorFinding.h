#pragma once
// What fr-doctor found: one finding per line of its report, each with its level, what was found
// and what to do about it. The checks only collect findings; the console front prints them.
#include <string>
#include <vector>

namespace fr::doctor {

enum class TDoctorLevel { dlOK, dlWarning, dlError };

struct TDoctorFinding {
    std::string Check;        // which check found it ("registration", "ports", ...), for support
    TDoctorLevel Level = TDoctorLevel::dlOK;
    std::u16string Text;      // what was found
    std::u16string Advice;    // what to do; empty when nothing is to be done
};
using TDoctorFindings = std::vector<TDoctorFinding>;

// "ОК", "ВНИМАНИЕ", "ОШИБКА".
const char16_t* DoctorLevelText(TDoctorLevel level);
// The report's line: the level padded to one width, the finding and, when there is one, the advice.
std::u16string DoctorLine(const TDoctorFinding& finding);
// 0: every finding OK; 1: warnings only; 2: at least one error.
int DoctorExitCode(const TDoctorFindings& findings);

// The findings for support, as JSON: {"bitness": 64, "findings": [{"check", "level", "text",
// "advice"}]}, the level as "ok", "warning" or "error".
std::string DoctorJson(const TDoctorFindings& findings, int bitness);
// Back from that JSON (the other bitness's report); raises EError for anything else.
TDoctorFindings DoctorFindingsFromJson(const std::string& json);

}  // namespace fr::doctor
