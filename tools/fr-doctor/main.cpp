// fr-doctor: tells a shop's administrator what keeps the driver from working on this computer,
// one line per finding, in Russian. It only reads and tries: nothing is registered, written or
// printed.
#include <windows.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "OtherBitness.h"
#include "adapter/uMoneyJournal.h"
#include "automation/Text.h"
#include "doctor/uDoctorCreation.h"
#include "doctor/uDoctorJournals.h"
#include "doctor/uDoctorLog.h"
#include "doctor/uDoctorPorts.h"
#include "doctor/uDoctorRegistration.h"
#include "doctor/win32/uDoctorSystemWin32.h"
#include "fr_version.h"
#include "module/uComBridge.h"

using namespace fr::doctor;

namespace {

#ifdef _WIN64
constexpr TBitness kOwn = TBitness::b64;
#else
constexpr TBitness kOwn = TBitness::b32;
#endif

// COM for this thread, as a host's main thread has it.
class ComApartment {
public:
    ComApartment() : FReady(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (FReady) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool FReady;
};

void append(TDoctorFindings& to, TDoctorFindings more) {
    for (TDoctorFinding& f : more) to.push_back(std::move(f));
}

TDoctorFindings runChecks(bool creationOnly) {
    ComApartment com;
    fr::com::installSystemOleFactory();
    TDoctorFindings findings;
    if (creationOnly) return CheckCreation(kOwn);
    TWin32DoctorSystem system;
    append(findings, CheckRegistration(system));
    append(findings, CheckCreation(kOwn));
    append(findings, CheckOtherBitness(system, kOwn));
    append(findings, CheckPorts(fr::ui::SystemPortSources(), fr::ui::SystemPortOpener()));
    append(findings, CheckJournals(JournalsFolder(), fr::MoneyClockNow()));
    append(findings, CheckDebugLog(DriverCommonFolder()));
    return findings;
}

void printReport(const TDoctorFindings& findings) {
    int warnings = 0, errors = 0;
    for (const TDoctorFinding& f : findings) {
        std::printf("%s\n", fr::u8(DoctorLine(f)).c_str());
        warnings += f.Level == TDoctorLevel::dlWarning;
        errors += f.Level == TDoctorLevel::dlError;
    }
    if (errors + warnings == 0)
        std::printf("Итог: всё в порядке.\n");
    else
        std::printf("Итог: ошибок %d, предупреждений %d.\n", errors, warnings);
}

}  // namespace

int main(int argc, char** argv) {
    // We print UTF-8 (Russian texts).
    SetConsoleOutputCP(CP_UTF8);
    CLI::App app{"Checks what keeps the fiscal-printer driver from working on this computer: its registration "
                 "for 64- and 32-bit programs, the universal driver, creation as 1C does it, the serial ports, "
                 "the money journals and the debug log. Prints one line per finding in Russian (ОК, ВНИМАНИЕ, "
                 "ОШИБКА, what was found and what to do). Changes nothing; needs no administrator rights.\n"
                 "Exit code: 0 all OK, 1 warnings only, 2 an error.",
                 "fr-doctor"};
    bool json = false, creationOnly = false;
    app.add_flag("--json", json, "print the findings as JSON, for support");
    app.add_flag(kCreationOnlyOption, creationOnly, "only create the driver in this process (what the other bitness's "
                                                    "fr-doctor is asked)")
        ->group("");
    app.set_version_flag("--version", FR_VERSION_TEXT);
    app.footer("Examples:\n  fr-doctor\n  fr-doctor --json > report.json");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 3;
    }
    const TDoctorFindings findings = runChecks(creationOnly);
    if (json)
        std::fputs(DoctorJson(findings, BitnessNumber(kOwn)).c_str(), stdout);
    else
        printReport(findings);
    return DoctorExitCode(findings);
}
