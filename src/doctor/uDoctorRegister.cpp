/*
 * Talks to the universal driver through its automation object for fr-doctor. Connect starts the
 * driver with the model's code and opens the serial or TCP/IP port, returning the first error
 * state that is set. Read fetches one value. After every call the outcome is read back through
 * LastError. The destructor closes the port and stops the driver once Connect has been entered.
 */
#include "doctor/uDoctorRegister.h"

#include "adapter/uDriver.h"
#include "automation/Text.h"

namespace fr::doctor {

std::u16string DrvErrorText(const TDrvError& e) { return e.Text + u" [" + u16(std::to_string(e.Code)) + u"]"; }

std::u16string RegisterPortName(const TDeviceSettings& s) {
    return u"COM" + u16(std::to_string(s.Store->GetSettingValueInt(u"PortNumber")));
}

TRegister::~TRegister() {
    // Nothing leaves a destructor; a port that does not close is the universal driver's to report.
    try {
        if (FStarted) {
            FDriver->call(u"closePort");
            FDriver->call(u"stop");
        }
    } catch (...) {
    }
}

TDrvError TRegister::Connect(const TDeviceSettings& s) {
    TDriverFR& d = *s.Store;
    // This is set before start is called, so the destructor closes and stops the driver even when
    // start or opening the port fails.
    FStarted = true;
    if (TDrvError e = Checked(u"start", {Arg(Variant(ModelCode(d.GetSettingValueInt(u"ModelIndex"))))}); e.Code) return e;
    // ConnectionType 0 opens the serial port; any other value connects by IP address and TCP port.
    if (d.GetSettingValueInt(u"ConnectionType") == 0)
        return Checked(u"OpenPort",
                       {Arg(Variant(RegisterPortName(s))), Arg(Variant(BaudRateIndex(d.GetSettingValueInt(u"BaudRate")) + 1))});
    return Checked(u"OpenPortEx",
                   {Arg(Variant(d.GetSettingValueStr(u"IPAddress")), true), Arg(Variant(d.GetSettingValueInt(u"TCPPort")))});
}

Variant TRegister::Read(const std::u16string& name, TDrvError& error) {
    Variant v = FDriver->call(name);
    error = State();
    return v;
}

TDrvError TRegister::Checked(const std::u16string& name, std::vector<Arg> args) {
    FDriver->call(name, args);
    return State();
}

TDrvError TRegister::State() {
    TDrvError e;
    e.Code = FDriver->call(u"LastError").toInt();
    // Code 1 takes its text from LastErrorExText; any other nonzero code takes it from
    // LastErrorText; zero leaves the text empty.
    if (e.Code) e.Text = FDriver->call(e.Code == 1 ? u"LastErrorExText" : u"LastErrorText").toText();
    return e;
}

}  // namespace fr::doctor
