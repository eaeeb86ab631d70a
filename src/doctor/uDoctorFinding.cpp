/*
 * Turns doctor findings into the console line, the process exit code and a JSON report for
 * support, and reads such a report back. levelKey and levelOfKey map levels to JSON keys and back,
 * so a DoctorJson report parses again in DoctorFindingsFromJson. Malformed JSON, a missing
 * required field or an unknown level key ends in EError.
 */
#include "doctor/uDoctorFinding.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "automation/Errors.h"
#include "automation/Text.h"

namespace fr::doctor {

namespace {
const char* levelKey(TDoctorLevel level) {
    switch (level) {
        case TDoctorLevel::dlWarning: return "warning";
        case TDoctorLevel::dlError: return "error";
        default: return "ok";
    }
}

// This EError is thrown inside DoctorFindingsFromJson's try, but that handler catches only JSON
// exceptions, so it passes through unwrapped.
TDoctorLevel levelOfKey(const std::string& key) {
    if (key == "ok") return TDoctorLevel::dlOK;
    if (key == "warning") return TDoctorLevel::dlWarning;
    if (key == "error") return TDoctorLevel::dlError;
    throw EError(u"неизвестный уровень находки: " + u16(key));
}
}  // namespace

const char16_t* DoctorLevelText(TDoctorLevel level) {
    switch (level) {
        case TDoctorLevel::dlWarning: return u"ВНИМАНИЕ";
        case TDoctorLevel::dlError: return u"ОШИБКА";
        default: return u"ОК";
    }
}

std::u16string DoctorLine(const TDoctorFinding& finding) {
    std::u16string line = DoctorLevelText(finding.Level);
    // Padded by characters, so the findings start in one column in a console.
    line.append(9 - line.size(), u' ');
    line += finding.Text;
    if (!finding.Advice.empty()) line += u" Что делать: " + finding.Advice;
    return line;
}

int DoctorExitCode(const TDoctorFindings& findings) {
    int code = 0;
    for (const TDoctorFinding& f : findings)
        code = std::max(code, f.Level == TDoctorLevel::dlError ? 2 : f.Level == TDoctorLevel::dlWarning ? 1 : 0);
    return code;
}

std::string DoctorJson(const TDoctorFindings& findings, int bitness) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TDoctorFinding& f : findings)
        list.push_back({{"check", f.Check}, {"level", levelKey(f.Level)}, {"text", u8(f.Text)}, {"advice", u8(f.Advice)}});
    nlohmann::ordered_json report = {{"bitness", bitness}, {"findings", std::move(list)}};
    // Indented by two spaces and ended with a newline.
    return report.dump(2) + "\n";
}

TDoctorFindings DoctorFindingsFromJson(const std::string& json) {
    try {
        const nlohmann::json report = nlohmann::json::parse(json);
        TDoctorFindings findings;
        for (const auto& f : report.at("findings"))
            findings.push_back({f.at("check").get<std::string>(), levelOfKey(f.at("level").get<std::string>()),
                                u16(f.at("text").get<std::string>()), u16(f.value("advice", std::string()))});
        return findings;
    } catch (const nlohmann::json::exception& e) {
        throw EError(u"отчёт не разобран: " + u16(e.what()));
    }
}

}  // namespace fr::doctor
