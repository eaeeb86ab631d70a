// The registration checks over machines laid out as shops have them broken.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "FakeDoctorSystem.h"
#include "automation/Text.h"
#include "doctor/uDoctorRegistration.h"

namespace fr::doctor {
namespace {

using platform::PeMachine;
using test::FakeDoctorSystem;

// Both bitnesses share the same class id for the driver and for the vendor's class. The paths
// differ only by the Program Files folder that belongs to each bitness.
const std::u16string kDriverClsid = u"{7C75037F-F54C-4D72-9A9B-9F64D8F0FBAC}";
const std::u16string kVendorClsid = u"{11111111-2222-3333-4444-555555555555}";
const std::u16string k64 = u"C:\\Program Files\\Vornlex\\fr_vornlex.dll";
const std::u16string k32 = u"C:\\Program Files (x86)\\Vornlex\\fr_vornlex.dll";
const std::u16string kU64 = u"C:\\Program Files\\Vendor\\fprint.dll";
const std::u16string kU32 = u"C:\\Program Files (x86)\\Vendor\\fprint.dll";

// Both bitnesses installed as they should be: the driver and the vendor's universal driver.
void Complete(FakeDoctorSystem& m) {
    // This registers the driver and the universal driver in both views, each from a file whose
    // machine matches its view. It is the baseline that most cases then break in one way.
    m.Register(TBitness::b64, kDriverProgId, kDriverClsid, k64, PeMachine::X64);
    m.Register(TBitness::b32, kDriverProgId, kDriverClsid, k32, PeMachine::X86);
    m.Register(TBitness::b64, kUniversalProgId, kVendorClsid, kU64, PeMachine::X64);
    m.Register(TBitness::b32, kUniversalProgId, kVendorClsid, kU32, PeMachine::X86);
}

// Each case lays out a fake machine and gives the exit code the whole report must have. It also
// gives the level of every finding whose text contains `says`.
struct Case {
    const char* name;
    std::function<void(FakeDoctorSystem&)> layout;
    int exitCode;
    TDoctorLevel level;     // of the finding that names the fault
    const char16_t* says;   // part of its text
};

const Case kCases[] = {
    {"everything right", Complete, 0, TDoctorLevel::dlOK, u"Драйвер для 32-разрядных программ: Eqdr.FrVornlex"},
    {"nothing installed", [](FakeDoctorSystem&) {}, 2, TDoctorLevel::dlError,
     u"Нет драйвера для 64-разрядных программ: Eqdr.FrVornlex не зарегистрирован"},
    {"the x64 package only",
     [](FakeDoctorSystem& m) {
         m.Register(TBitness::b64, kDriverProgId, kDriverClsid, k64, PeMachine::X64);
         m.Register(TBitness::b64, kUniversalProgId, kVendorClsid, kU64, PeMachine::X64);
     },
     1, TDoctorLevel::dlWarning, u"Нет драйвера для 32-разрядных программ"},
    {"the universal driver for 64-bit programs only",
     [](FakeDoctorSystem& m) {
         Complete(m);
         // Only the universal driver's 32-bit registration is removed, so the driver in that view
         // is left without the universal driver it needs. That is an error, not a warning.
         m.classes.erase({TBitness::b32, kUniversalProgId});
     },
     2, TDoctorLevel::dlError, u"Для 32-разрядных программ драйвер есть, а универсального драйвера Vornlex.FiscalPrinter нет"},
    {"registered from a folder since removed",
     [](FakeDoctorSystem& m) {
         Complete(m);
         // With its entry gone, LookAtFile returns a default TServerFile, which the check must
         // read as a missing file.
         m.files.erase(k32);
     },
     2, TDoctorLevel::dlError, u"а файла там нет"},
    {"a 32-bit DLL registered for 64-bit programs",
     [](FakeDoctorSystem& m) {
         Complete(m);
         // The 64-bit registration is overwritten to point at the 32-bit file. Register also
         // rewrites files[k32] as X86, which it already was.
         m.Register(TBitness::b64, kDriverProgId, kDriverClsid, k32, PeMachine::X86);
     },
     2, TDoctorLevel::dlError, u"Драйвер для 64-разрядных программ: Eqdr.FrVornlex {7C75037F-F54C-4D72-9A9B-9F64D8F0FBAC}: зарегистрирован 32-разрядный файл"},
    {"a 64-bit universal driver registered for 32-bit programs",
     [](FakeDoctorSystem& m) {
         Complete(m);
         m.Register(TBitness::b32, kUniversalProgId, kVendorClsid, kU64, PeMachine::X64);
     },
     2, TDoctorLevel::dlError, u"зарегистрирован 64-разрядный файл"},
    {"a file held by an antivirus",
     [](FakeDoctorSystem& m) {
         Complete(m);
         // The file is unreadable with a system message. This is only a warning, and the message
         // must be quoted in parentheses.
         m.files[k64] = {TServerFile::Unreadable, PeMachine::NotPe, {}, u"Отказано в доступе"};
     },
     1, TDoctorLevel::dlWarning, u"не читается (Отказано в доступе). Его может держать антивирус"},
    {"a threading model other than Apartment",
     [](FakeDoctorSystem& m) {
         Complete(m);
         m.classes[{TBitness::b64, kDriverProgId}].ThreadingModel = u"Both";
     },
     1, TDoctorLevel::dlWarning, u"модель потоков «Both» вместо Apartment"},
    {"the emulator as the universal driver",
     [](FakeDoctorSystem& m) {
         Complete(m);
         // With the emulator's class id behind the universal ProgID, the finding stays OK but says
         // the emulator is in use.
         m.Register(TBitness::b64, kUniversalProgId, kEmulatorClsid, kU64, PeMachine::X64);
     },
     0, TDoctorLevel::dlOK, u"это эмулятор ККТ"},
    {"a 32-bit system: one view",
     [](FakeDoctorSystem& m) {
         // On a one-view system only 32-bit registrations exist, and their presence alone must
         // give exit code 0.
         m.twoViews = false;
         m.Register(TBitness::b32, kDriverProgId, kDriverClsid, k32, PeMachine::X86);
         m.Register(TBitness::b32, kUniversalProgId, kVendorClsid, kU32, PeMachine::X86);
     },
     0, TDoctorLevel::dlOK, u"Универсальный драйвер для 32-разрядных программ"},
};

// A failing case is named, not dumped as bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Registration : public ::testing::TestWithParam<Case> {};

// A case passes when the exit code matches and at least one finding contains `says`. Every
// matching finding must also have the case's level, and any matching finding that is not OK must
// carry advice.
TEST_P(Registration, NamesTheFaultAndExitsWithItsLevel) {
    const Case& c = GetParam();
    FakeDoctorSystem machine;
    c.layout(machine);
    const TDoctorFindings findings = CheckRegistration(machine);
    std::string report;
    for (const TDoctorFinding& f : findings) report += u8(DoctorLine(f)) + "\n";
    SCOPED_TRACE(report);
    EXPECT_EQ(DoctorExitCode(findings), c.exitCode);
    bool found = false;
    for (const TDoctorFinding& f : findings)
        if (f.Text.find(c.says) != std::u16string::npos) {
            found = true;
            EXPECT_EQ(f.Level, c.level);
            if (f.Level != TDoctorLevel::dlOK) {
                EXPECT_FALSE(f.Advice.empty()) << "a fault without advice";
            }
        }
    EXPECT_TRUE(found) << "no finding says: " << u8(c.says);
}

INSTANTIATE_TEST_SUITE_P(Machines, Registration, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n;
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so every other character of the case name becomes '_'.
                             for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Two classes checked in two views give four findings, and in one view two findings, one for each
// class.
TEST(Registration, OneFindingForEachClassInEachView) {
    FakeDoctorSystem machine;
    Complete(machine);
    EXPECT_EQ(CheckRegistration(machine).size(), 4u);
    machine.twoViews = false;
    EXPECT_EQ(CheckRegistration(machine).size(), 2u);
}

// A computer meant for one bitness: the other's absence is no fault, the asked one's still is.
TEST(Registration, OneBitnessLeavesTheOtherUnlooked) {
    FakeDoctorSystem machine;  // the x64 package only
    machine.Register(TBitness::b64, kDriverProgId, kDriverClsid, k64, PeMachine::X64);
    machine.Register(TBitness::b64, kUniversalProgId, kVendorClsid, kU64, PeMachine::X64);
    const struct {
        std::optional<TBitness> only;
        int exitCode;
        size_t findings;
    } cases[] = {{std::nullopt, 1, 4}, {TBitness::b64, 0, 2}, {TBitness::b32, 2, 2}};
    for (const auto& c : cases) {
        // The trace shows 0 when no bitness is given.
        SCOPED_TRACE(c.only ? BitnessNumber(*c.only) : 0);
        const TDoctorFindings findings = CheckRegistration(machine, c.only);
        EXPECT_EQ(DoctorExitCode(findings), c.exitCode);
        EXPECT_EQ(findings.size(), c.findings);
    }
}

TEST(Registration, TheServerIsReadWithoutItsQuotes) {
    // Spaces and quotes around the path in the second field are removed, spaces inside the path
    // are kept, and a path without quotes is returned as it is.
    EXPECT_EQ(ServerFileName({u"", u" \"C:\\A B\\x.dll\" ", u""}), u"C:\\A B\\x.dll");
    EXPECT_EQ(ServerFileName({u"", u"C:\\x.dll", u""}), u"C:\\x.dll");
}

}  // namespace
}  // namespace fr::doctor
