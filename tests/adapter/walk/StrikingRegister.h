#pragma once
// The walk's seam on the adapter's path to the universal driver: the object the driver gets when
// it creates "Vornlex.FiscalPrinter", passing every call to the emulator and striking the one the
// plan names. The emulator acts first, so a struck call is one the register carried out.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "automation/AutomationObject.h"

namespace fr::walk {

class TStrikingRegister : public AutomationObject {
public:
    explicit TStrikingRegister(std::shared_ptr<AutomationObject> emulator) : FEmulator(std::move(emulator)) {}
    // Scripted for the start states: the next call of that method acts, then the link is down.
    static void DownAfter(const std::u16string& method);

    using AutomationObject::call;
    Variant call(const std::u16string& name, std::vector<Arg>& args) override;

private:
    struct TReported {
        int32_t Code;
        std::u16string Text;
    };
    std::shared_ptr<AutomationObject> FEmulator;
    bool FDown = false;
    // The error state an "after" strike left, answered until the next call that sets one.
    std::optional<TReported> FReported;
};

}  // namespace fr::walk
