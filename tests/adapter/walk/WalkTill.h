#pragma once
// A till as the walk runs it: a driver object in this process, created, opened with its device ID
// and enabled as a host does, on the emulator behind the walk's striking seam, its journals under
// the walk's folder.
#include <filesystem>
#include <memory>
#include <string>

#include "adapter/uDriver.h"
#include "automation/AutomationObject.h"
#include "device/FakeEquipmentManager.h"

namespace fr::walk {

struct TWalkFolders {
    std::filesystem::path Register;  // the emulator's folder
    std::filesystem::path Journals;  // the journals' root
    std::filesystem::path Devices;   // the host's devices folder
};

class TWalkTill {
public:
    TWalkTill(const TWalkFolders& folders, const std::u16string& deviceId);
    // A public method as a host calls it: 0 when it answered true, else the code in OutData.
    int32_t Call(const std::u16string& method, const Variant& inData = Variant());
    // The description of the last failed call.
    std::string Description() const;

private:
    ScopedOleFactoryHook FHook;
    std::shared_ptr<test::FakeEquipmentManager> FManager = std::make_shared<test::FakeEquipmentManager>();
    std::shared_ptr<TDriverFR> FDriver = TBaseObject::create<TDriverFR>();
    DispatchObject FObject{FDriver};
    Variant FOut;
};

}  // namespace fr::walk
