#pragma once
// The device's register as fr-doctor --device talks to it: the universal driver connected with
// the device's settings as the driver connects it on Enable, then only asked for values. The port
// is let go (closePort, stop) when the object goes, however the check ends.
#include <memory>
#include <string>
#include <vector>

#include "automation/AutomationObject.h"
#include "doctor/uDoctorDeviceSettings.h"

namespace fr::doctor {

// The universal driver's error state after a call, as the driver reads it.
struct TDrvError {
    int32_t Code = 0;
    std::u16string Text;
};
// "text [code]", as the driver gives the host a vendor's error.
std::u16string DrvErrorText(const TDrvError& e);

// "COM<PortNumber>".
std::u16string RegisterPortName(const TDeviceSettings& s);

class TRegister {
public:
    explicit TRegister(std::shared_ptr<AutomationObject> driver) : FDriver(std::move(driver)) {}
    ~TRegister();
    TRegister(const TRegister&) = delete;
    TRegister& operator=(const TRegister&) = delete;

    // start with the model's code, then the serial port or TCP/IP; the first error state.
    TDrvError Connect(const TDeviceSettings& s);
    // A value the register answers, with its error state.
    Variant Read(const std::u16string& name, TDrvError& error);

private:
    TDrvError Checked(const std::u16string& name, std::vector<Arg> args);
    TDrvError State();

    std::shared_ptr<AutomationObject> FDriver;
    bool FStarted = false;
};

}  // namespace fr::doctor
