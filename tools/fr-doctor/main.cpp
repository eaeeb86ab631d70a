// fr-doctor: tells a shop's administrator what keeps the driver from working on this computer,
// one line per finding, in Russian. It only reads and tries: nothing is registered, written or
// printed.
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "OtherBitness.h"
#include "adapter/uMoneyJournal.h"
#include "automation/Text.h"
#include "automation/Errors.h"
#include "doctor/uDoctorCreation.h"
#include "doctor/uDoctorDevice.h"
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
    // FReady records whether CoInitializeEx succeeded, so the destructor calls CoUninitialize only
    // to balance a successful call; a failed initialization is not treated as an error.
    ComApartment() : FReady(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (FReady) CoUninitialize();
    }
    // Copying is deleted so one successful initialization can never be undone twice.
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool FReady;
};

// Takes more by value and moves each finding onto the end of to, keeping their order.
void append(TDoctorFindings& to, TDoctorFindings more) {
    for (TDoctorFinding& f : more) to.push_back(std::move(f));
}

// The command line as Windows has it, in UTF-8: a device ID may be Cyrillic, which the ANSI
// argv would not carry. In the order CLI11 parses a vector: the last argument first.
std::vector<std::string> commandLine() {
    std::vector<std::string> args;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        // Index 0, the program's own name, is left out; if CommandLineToArgvW fails, the vector
        // stays empty and parsing sees no options.
        for (int i = count - 1; i > 0; --i) args.push_back(fr::u8(reinterpret_cast<const char16_t*>(wide[i])));
        // Releases the array that CommandLineToArgvW allocated.
        LocalFree(wide);
    }
    return args;
}

TDoctorFindings checkDevice(const std::string& device, const std::vector<std::string>& settings) {
    // The apartment lives until CheckDevice returns, so COM stays initialized for the whole device
    // check.
    ComApartment com;
    fr::com::installSystemOleFactory();
    std::vector<TSettingOption> options;
    // Each --setting text is parsed on its own; the given options go to FindDeviceSettings
    // together with the driver's common folder and the device ID.
    for (const std::string& s : settings) options.push_back(ParseSettingOption(fr::u16(s)));
    const std::u16string id = fr::u16(device);
    return CheckDevice(id, FindDeviceSettings(options, DriverCommonFolder(), id), JournalsFolder(),
                       fr::ui::SystemPortOpener());
}

// `only`: the one bitness meant to be installed; the other is not looked at.
TDoctorFindings runChecks(bool creationOnly, std::optional<TBitness> only) {
    ComApartment com;
    fr::com::installSystemOleFactory();
    TDoctorFindings findings;
    // The creation-only run, used when a doctor of the other bitness calls this one, returns
    // before the registration system is built, so its report holds creation findings alone.
    if (creationOnly) return CheckCreation(kOwn);
    TWin32DoctorSystem system;
    append(findings, CheckRegistration(system, only));
    // With --bitness naming this process's bitness, creation is tried here; naming the other, only
    // CheckOtherBitness runs; with no --bitness, both run.
    if (!only || *only == kOwn) append(findings, CheckCreation(kOwn));
    if (!only || *only != kOwn) append(findings, CheckOtherBitness(system, kOwn));
    // Ports, journals and the debug log are checked whatever --bitness says.
    append(findings, CheckPorts(fr::ui::SystemPortSources(), fr::ui::SystemPortOpener()));
    append(findings, CheckJournals(JournalsFolder(), fr::MoneyClockNow()));
    append(findings, CheckDebugLog(DriverCommonFolder()));
    return findings;
}

void printReport(const TDoctorFindings& findings) {
    int warnings = 0, errors = 0;
    for (const TDoctorFinding& f : findings) {
        std::printf("%s\n", fr::u8(DoctorLine(f)).c_str());
        // A bool adds as 0 or 1, so each finding counts toward at most one of the two totals.
        warnings += f.Level == TDoctorLevel::dlWarning;
        errors += f.Level == TDoctorLevel::dlError;
    }
    if (errors + warnings == 0)
        std::printf("Итог: всё в порядке.\n");
    else
        std::printf("Итог: ошибок %d, предупреждений %d.\n", errors, warnings);
}

}  // namespace

int main() {
    // We print UTF-8 (Russian texts).
    SetConsoleOutputCP(CP_UTF8);
    CLI::App app{"Checks what keeps the fiscal-printer driver from working on this computer: its registration "
                 "for 64- and 32-bit programs, the universal driver, creation as 1C does it, the serial ports, "
                 "the money journals and the debug log. Prints one line per finding in Russian (ОК, ВНИМАНИЕ, "
                 "ОШИБКА, what was found and what to do). Changes nothing; needs no administrator rights.\n"
                 "Exit code: 0 all OK, 1 warnings only, 2 an error.",
                 "fr-doctor"};
    bool json = false, creationOnly = false;
    int bitness = 0;
    std::string device;
    std::vector<std::string> settings;
    app.add_flag("--json", json, "print the findings as JSON, for support");
    app.add_flag(kCreationOnlyOption, creationOnly, "only create the driver in this process (what the other bitness's "
                                                    "fr-doctor is asked)")
        ->group("");
    app.add_option("--bitness", bitness, "check only the driver for programs of this bitness (64 or 32), on a "
                                         "computer where only that one is meant to be installed")
        ->check(CLI::IsMember({32, 64}));
    app.add_option("--device", device, "check only this configured device (its ID as in 1C): connect to its register "
                                       "under the register's lock (busy: try later), read its serial number, shift and "
                                       "clock; nothing is printed");
    app.add_option("--setting", settings, "ID=VALUE, one of the device's settings as the driver names them "
                                          "(ModelIndex, PortNumber, BaudRate, ConnectionType, IPAddress, TCPPort); "
                                          "repeatable; those not given are taken from the newest debug-log header of "
                                          "the device")
        ->needs("--device");
    app.set_version_flag("--version", FR_VERSION_TEXT);
    app.footer("Examples:\n  fr-doctor\n  fr-doctor --json > report.json\n"
               "  fr-doctor --bitness 64\n  fr-doctor --device 1 --setting ModelIndex=8 --setting PortNumber=3");
    try {
        std::vector<std::string> args = commandLine();
        app.parse(args);
    } catch (const CLI::CallForHelp& e) {
        // Help and version are printed by app.exit, whose return value becomes the exit code.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        // A parse error prints its message but exits with 3, apart from the 0, 1 and 2 that
        // describe findings.
        return 3;
    }
    TDoctorFindings findings;
    try {
        std::optional<TBitness> only;
        if (bitness) only = bitness == 64 ? TBitness::b64 : TBitness::b32;
        // --device replaces the whole ordinary run, so --creation-only and --bitness have no
        // effect with it.
        findings = device.empty() ? runChecks(creationOnly, only) : checkDevice(device, settings);
    } catch (const fr::EError& e) {
        // An EError escaping a check ends the run with code 3 and no report.
        std::fprintf(stderr, "fr-doctor: %s\n", fr::u8(e.message()).c_str());
        return 3;
    }
    if (json)
        std::fputs(DoctorJson(findings, BitnessNumber(kOwn)).c_str(), stdout);
    else
        printReport(findings);
    // The exit code is taken from the findings in both output modes.
    return DoctorExitCode(findings);
}
