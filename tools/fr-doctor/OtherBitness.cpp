/*
 * Finds a copy of fr-doctor built for the other bitness, runs it with the creation-only and JSON
 * options, and turns its JSON report into this doctor's findings. Candidates come from the archive
 * layout beside this program, then from the folder of the server file registered for the driver in
 * the other view. The first candidate that reads as an image of the other machine type is run. A
 * missing copy, a failed start, a timeout or an EError while parsing the report each yield one
 * warning under the creation check.
 */
#include "OtherBitness.h"

#include <vector>

#include "automation/Errors.h"
#include "automation/Text.h"
#include "doctor/uDoctorRegistration.h"
#include "platform/Platform.h"
#include "platform/win32/Process.h"

namespace fr::doctor {

namespace {
const char* kCheck = "creation";
// Emulated 32-bit programs start slowly; a hung creation must not hang the doctor.
constexpr unsigned long kWaitMs = 180000;

// Keeps the trailing separator. With no separator, find_last_of gives npos, npos + 1 wraps to 0,
// and the result is empty.
std::u16string folderOf(const std::u16string& file) { return file.substr(0, file.find_last_of(u"\\/") + 1); }

// Where the other copy may be: the archive keeps x64\ and x86\ side by side; a package installs it
// beside the driver it registered.
std::vector<std::u16string> candidates(TDoctorSystem& system, TBitness other) {
    std::vector<std::u16string> found;
    std::u16string own = folderOf(platform::moduleFileName());
    if (own.size() > 1) {
        const std::u16string parent = folderOf(own.substr(0, own.size() - 1));
        found.push_back(parent + (other == TBitness::b64 ? u"x64" : u"x86") + u"\\fr-doctor.exe");
    }
    if (const auto keys = system.FindClass(other, kDriverProgId)) {
        const std::u16string file = ServerFileName(*keys);
        if (!file.empty()) found.push_back(folderOf(file) + u"fr-doctor.exe");
    }
    return found;
}
}  // namespace

TDoctorFindings CheckOtherBitness(TDoctorSystem& system, TBitness own) {
    if (!system.HasTwoViews()) return {};
    const TBitness other = own == TBitness::b64 ? TBitness::b32 : TBitness::b64;
    const std::u16string programs = BitnessPrograms(other);
    const platform::PeMachine machine = other == TBitness::b64 ? platform::PeMachine::X64 : platform::PeMachine::X86;
    std::u16string doctor;
    for (const std::u16string& c : candidates(system, other)) {
        const TServerFile f = system.LookAtFile(c);
        // A file that exists but is built for the wrong machine is passed over just like a missing
        // one.
        if (f.State == TServerFile::Read && f.Machine == machine) {
            doctor = c;
            break;
        }
    }
    const std::u16string unchecked = u"Создание драйвера в " + programs.substr(0, 2) +
                                     u"-разрядном процессе не проверено: ";
    const std::u16string runIt = u"запустите fr-doctor.exe другой разрядности (в архиве: папка " +
                                 std::u16string(other == TBitness::b64 ? u"x64" : u"x86") + u").";
    if (doctor.empty())
        return {{kCheck, TDoctorLevel::dlWarning, unchecked + u"fr-doctor.exe этой разрядности рядом не найден.", runIt}};
    const platform::ProgramRun run = platform::runProgram(doctor, u16(kCreationOnlyOption) + u" --json", kWaitMs);
    if (run.State == platform::ProgramRun::NotStarted)
        return {{kCheck, TDoctorLevel::dlWarning, unchecked + doctor + u" не запускается: " + run.Error + u".", runIt}};
    if (run.State == platform::ProgramRun::TimedOut)
        return {{kCheck, TDoctorLevel::dlWarning,
                 unchecked + doctor + u" не закончил за " + u16(std::to_string(kWaitMs / 1000)) + u" с.", runIt}};
    try {
        return DoctorFindingsFromJson(run.Output);
    } catch (const EError& e) {
        return {{kCheck, TDoctorLevel::dlWarning, unchecked + doctor + u" ответил не отчётом (" + e.message() + u").", runIt}};
    }
}

}  // namespace fr::doctor
