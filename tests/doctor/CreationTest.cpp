// Creation by name and the calls a host makes first, over objects handed out by the creation hook.
#include <gtest/gtest.h>

#include "automation/AutomationObject.h"
#include "automation/Errors.h"
#include "automation/Text.h"
#include "doctor/uDoctorCreation.h"
#include "doctor/uDoctorRegistration.h"

namespace fr::doctor {
namespace {

// Answers GetDeviceInfo as the driver does (or with False), and nothing else.
class DeviceInfoDriver : public AutomationObject {
public:
    // The value the call returns. OutData is filled either way, so setting this to false tests
    // that CheckCreation reads the answer itself.
    bool answer = true;
    using AutomationObject::call;
    Variant call(const std::u16string& name, std::vector<Arg>& args) override {
        // Any other method, or GetDeviceInfo without three arguments and a by-reference second,
        // throws. So a check that calls anything more fails the test.
        if (name != u"GetDeviceInfo" || args.size() != 3 || !args[1].byRef) throw EOleError(u"Неизвестное имя " + name);
        std::vector<Variant> info(15);
        // Elements 3, 4 and 5 read as the version parts (1, 2, 7 give «версия 1.2.7»), and element
        // 9 as the description.
        info[3] = Variant(int32_t{1});
        info[4] = Variant(int32_t{2});
        info[5] = Variant(int32_t{7});
        info[9] = Variant(u"Драйвер фискальных регистраторов Vornlex");
        args[1].value = Variant(VariantArray::vector(std::move(info)));
        return Variant(answer);
    }
};

TEST(Creation, TheDriverCreatedByNameGivesItsVersionAndDescription) {
    auto driver = std::make_shared<DeviceInfoDriver>();
    std::u16string asked;
    // Whatever prog ID is asked is recorded and answered with the same fake.
    ScopedOleFactoryHook hook([&](const std::u16string& progId) -> std::shared_ptr<AutomationObject> {
        asked = progId;
        return driver;
    });
    // Exactly one finding for the asked bitness. b32 must show as the 32-bit process in its text.
    const TDoctorFindings findings = CheckCreation(TBitness::b32);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(asked, kDriverProgId);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlOK);
    EXPECT_NE(findings[0].Text.find(u"в 32-разрядном процессе"), std::u16string::npos);
    EXPECT_NE(findings[0].Text.find(u"версия 1.2.7, «Драйвер фискальных регистраторов Vornlex»"), std::u16string::npos)
        << u8(findings[0].Text);

    // Same object, now answering false. The first finding must turn into an error.
    driver->answer = false;
    EXPECT_EQ(CheckCreation(TBitness::b32)[0].Level, TDoctorLevel::dlError);
}

TEST(Creation, ADriverThatCannotBeCreatedIsAnError) {
    // Creation throwing stands for a class that is not registered. Its message must reach the
    // finding's text, and the advice must name the 64-bit side.
    ScopedOleFactoryHook hook([](const std::u16string&) -> std::shared_ptr<AutomationObject> {
        throw EOleError(u"Класс не зарегистрирован");
    });
    const TDoctorFindings findings = CheckCreation(TBitness::b64);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, TDoctorLevel::dlError);
    EXPECT_NE(findings[0].Text.find(u"не создаётся в 64-разрядном процессе: Класс не зарегистрирован."), std::u16string::npos)
        << u8(findings[0].Text);
    EXPECT_NE(findings[0].Advice.find(u"64-разрядных"), std::u16string::npos);
}

}  // namespace
}  // namespace fr::doctor
