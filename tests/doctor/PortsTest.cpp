// The ports as the picker lists and tries them.
#include <gtest/gtest.h>

#include "../ui/FakePortSources.h"
#include "automation/Text.h"
#include "doctor/uDoctorPorts.h"

namespace fr::doctor {
namespace {

// COM3 comes only from the serial map and COM1 only from the setup devices. The check merges both
// sources and opens COM1 then COM3, and the findings follow the same order. The setup name is
// shown in parentheses, and the busy COM3 is a warning with advice.
TEST(Ports, EachPortFreeOrHeld) {
    ui::test::FakePortSources sources;
    sources.serialMap = {u"\\Device\\Serial0", u"COM3"};
    sources.devices = {ui::test::SetupDevice(u"Communications Port (COM1)", u"COM1")};
    ui::test::FakeOpener opener;
    opener.busy = {u"COM3"};
    const TDoctorFindings findings = CheckPorts(sources, opener);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_EQ(findings[0].Text, u"Порт COM1 (Communications Port (COM1)) свободен.");
    EXPECT_EQ(findings[1].Level, TDoctorLevel::dlWarning);
    EXPECT_NE(findings[1].Text.find(u"Порт COM3 не открывается"), std::u16string::npos) << u8(findings[1].Text);
    EXPECT_FALSE(findings[1].Advice.empty());
    EXPECT_EQ(opener.calls(), (std::vector<std::u16string>{u"COM1", u"COM3"}));
}

// In a remote session the sources give no ports, so all 256 names from COM1 to COM256 are tried.
// The only finding is an OK that lists just the ports that opened; busy ones are not reported one
// by one.
TEST(Ports, InARemoteSessionOnlyThePortsThatOpenAreNamed) {
    ui::test::FakePortSources sources;
    sources.remote = true;
    ui::test::FakeOpener opener;
    for (int i = 1; i <= 256; ++i)
        if (i != 2 && i != 7) opener.busy.insert(u"COM" + u16(std::to_string(i)));
    const TDoctorFindings findings = CheckPorts(sources, opener);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"открываются COM2, COM7."), std::u16string::npos) << u8(findings[0].Text);
    EXPECT_EQ(opener.calls().size(), 256u);
}

// With no ports in either source and no remote session, the result is one OK finding, not a fault.
TEST(Ports, NoPortsIsNoFault) {
    ui::test::FakePortSources sources;
    ui::test::FakeOpener opener;
    const TDoctorFindings findings = CheckPorts(sources, opener);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"портов на компьютере нет"), std::u16string::npos);
}

}  // namespace
}  // namespace fr::doctor
