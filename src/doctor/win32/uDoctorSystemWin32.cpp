/*
 * Implements TDoctorSystem on the real machine. Class lookups read the classes root in the
 * registry view of the asked bitness. A registered file is read whole, so its PE machine type can
 * be taken from its bytes and its version from its name.
 */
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
    // An empty or absent default value under ProgID\CLSID counts as not registered in this view.
    if (!clsid || clsid->empty()) return std::nullopt;
    // Windows shares the ProgIDs between the views and keeps the CLSIDs apart: a class registered
    // for the other bitness only has its ProgID here, but no server.
    const std::u16string server = u"CLSID\\" + *clsid + u"\\InprocServer32";
    const std::optional<std::u16string> file = platform::readClassesText(v, server, u"");
    // An absent InprocServer32 default value means the class is not registered here. A present but
    // empty one is returned, and lookAt reports it as a registration without a file.
    if (!file) return std::nullopt;
    // A missing ThreadingModel value becomes an empty string, which the driver's check then
    // reports as not Apartment.
    return TClassKeys{*clsid, *file, platform::readClassesText(v, server, u"ThreadingModel").value_or(u"")};
}

TServerFile TWin32DoctorSystem::LookAtFile(const std::u16string& fileName) {
    TServerFile found;
    const platform::FileRead read = platform::readFile(fileName);
    switch (read.State) {
        // Missing and failed reads return early with Machine left as NotPe and Version at its
        // default; only a file that was read gets both.
        case platform::FileRead::Missing: found.State = TServerFile::Missing; return found;
        case platform::FileRead::Failed:
            found.State = TServerFile::Unreadable;
            found.Error = read.Error;
            return found;
        case platform::FileRead::Read: break;
    }
    found.State = TServerFile::Read;
    found.Machine = platform::peMachineOf(read.Bytes);
    // The version is read by the file's name, in a separate step from the bytes that were already
    // read.
    found.Version = platform::fileVersion(fileName);
    return found;
}

}  // namespace fr::doctor
