/*
 * Builds a till as a host would, over the walk's emulator. The creation hook answers only
 * kUniversalDriverProgID, with the emulator for the register folder wrapped in TStrikingRegister;
 * any other name gets nullptr. The constructor then runs Init with a fake equipment manager, Open,
 * the model setting and Enable, and throws EError at the first refusal. Call and Description then
 * serve the walk, with FOut shared between them.
 */
#include "WalkTill.h"

#include "StrikingRegister.h"
#include "automation/Errors.h"
#include "automation/Text.h"
#include "uEmuAutomation.h"

namespace fr::walk {

TWalkTill::TWalkTill(const TWalkFolders& folders, const std::u16string& deviceId)
    : FHook([folder = folders.Register](const std::u16string& progId) -> std::shared_ptr<AutomationObject> {
          if (progId != kUniversalDriverProgID) return nullptr;
          return std::make_shared<TStrikingRegister>(
              std::make_shared<DispatchObject>(std::make_shared<emu::TEmuAutomation>(folder)));
      }) {
    FManager->properties[u"DevicesFolder"] = folders.Devices.u16string();
    FDriver->SetJournalRoot(folders.Journals.u16string() + u"/");
    std::vector<Arg> init{Arg(Variant(std::shared_ptr<AutomationObject>(FManager))), Arg(Variant(), true)};
    FObject.call(u"Init", init);
    std::vector<Arg> open{Arg(Variant(deviceId)), Arg(Variant(), true)};
    if (!FObject.call(u"Open", open).toBool()) throw EError(u"Open: " + open[1].value.toText());
    FDriver->SetSettingValue(u"ModelIndex", Variant(kEmulatorModelIndex));
    FDriver->LoadDriverSettings();
    if (Call(u"Enable") != 0) throw EError(u"Enable: " + utf8ToUtf16(Description()));
}

int32_t TWalkTill::Call(const std::u16string& method, const Variant& inData) {
    // The host's three arguments: InData, OutData by reference, and an int. OutData is kept even
    // when the call answers true.
    std::vector<Arg> args{Arg(inData), Arg(Variant(), true), Arg(Variant(0))};
    const bool ok = FObject.call(method, args).toBool();
    FOut = args[1].value;
    // On false, element 0 of OutData is the code; at() throws if OutData holds no array element.
    return ok ? 0 : FOut.array().at(0).toInt();
}

std::string TWalkTill::Description() const {
    // Element 1 of OutData is the text. An OutData too short, or not an array, gives an empty
    // string.
    return FOut.isArray() && FOut.array().size() > 1 ? utf16ToUtf8(FOut.array().at(1).toText()) : std::string();
}

}  // namespace fr::walk
