#include "doctor/win32/uDoctorSystemWin32.h"

#include "platform/win32/Registry.h"

namespace fr::doctor {

namespace {
platform::RegistryView viewOf(TBitness b) {
    return b == TBitness::b64 ? platform::RegistryView::Bits64 : platform::RegistryView::Bits32;
}
}  // namespace

bool TWin32DoctorSystem::HasTwoViews() { return platform::systemHasTwoRegistryViews(); }

std::optional<TClassKeys> TWin32DoctorSystem::FindClass(TBitness view, const std::u16string& progId) {
    const platform::RegistryView v = viewOf(view);
    const std::optional<std::u16string> clsid = platform::readClassesText(v, progId + u"\\CLSID", u"");
    if (!clsid || clsid->empty()) return std::nullopt;
    const std::u16string server = u"CLSID\\" + *clsid + u"\\InprocServer32";
    return TClassKeys{*clsid, platform::readClassesText(v, server, u"").value_or(u""),
                      platform::readClassesText(v, server, u"ThreadingModel").value_or(u"")};
}

TServerFile TWin32DoctorSystem::LookAtFile(const std::u16string& fileName) {
    TServerFile found;
    const platform::FileRead read = platform::readFile(fileName);
    switch (read.State) {
        case platform::FileRead::Missing: found.State = TServerFile::Missing; return found;
        case platform::FileRead::Failed:
            found.State = TServerFile::Unreadable;
            found.Error = read.Error;
            return found;
        case platform::FileRead::Read: break;
    }
    found.State = TServerFile::Read;
    found.Machine = platform::peMachineOf(read.Bytes);
    found.Version = platform::fileVersion(fileName);
    return found;
}

}  // namespace fr::doctor
