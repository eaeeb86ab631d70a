// Who may write the money journals: a record written there by someone else could answer a sale's
// retry, so the folder is open to the till's users, not to Everyone as the common folder is.
#include <windows.h>
#include <aclapi.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/AccessList.h"
#include "platform/win32/LocalMemory.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SystemMessage.h"

namespace fr::platform {

namespace {
const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Where the packages write the administrator's choice. The x64 and x86 packages each write their
// own registry view; both bitnesses of the driver share one folder, so both read the 64-bit view
// first.
const char16_t* const kSettingsKey = u"Software\\Eqdr\\fr_vornlex";
const char16_t* const kGroupValue = u"JournalsGroup";

using Sid = std::vector<BYTE>;

Sid wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = SECURITY_MAX_SID_SIZE;
    Sid sid(size);
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) raiseOsError(GetLastError());
    sid.resize(size);
    return sid;
}

std::optional<Sid> accountSid(const std::u16string& name) {
    DWORD size = 0, domainSize = 0;
    SID_NAME_USE use;
    LookupAccountNameW(nullptr, w(name), nullptr, &size, nullptr, &domainSize, &use);
    if (size == 0) return std::nullopt;
    Sid sid(size);
    std::vector<wchar_t> domain(domainSize + 1);
    if (!LookupAccountNameW(nullptr, w(name), sid.data(), &size, domain.data(), &domainSize, &use)) return std::nullopt;
    return sid;
}

// The rights through which a record could be laid, renamed in, or the list itself changed.
constexpr DWORD kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                               WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
// Explorer's "Modify": read, write, run, delete; not the list nor the owner.
constexpr DWORD kModifyRights = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;

// Entries only inherited by what the folder holds count too: they open the registers' folders.
bool mayWrite(const ACL* dacl, const Sid& who) {
    if (!dacl) return true;  // no list at all: no limits
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(const_cast<ACL*>(dacl), i, &ace)) continue;
        if (static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if ((allowed->Mask & kWriteRights) && EqualSid(&allowed->SidStart, const_cast<BYTE*>(who.data()))) return true;
    }
    return false;
}

EXPLICIT_ACCESSW grant(Sid& sid, DWORD rights) {
    EXPLICIT_ACCESSW e{};
    e.grfAccessPermissions = rights;
    e.grfAccessMode = SET_ACCESS;
    e.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    e.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    e.Trustee.TrusteeType = TRUSTEE_IS_GROUP;
    e.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
    return e;
}
}  // namespace

std::u16string openToTillUsers(SE_OBJECT_TYPE type, const std::u16string& name, const std::u16string& group) {
    PACL dacl = nullptr;
    LocalMemory sd;
    DWORD rc = GetNamedSecurityInfoW(w(name), type, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                     reinterpret_cast<PSECURITY_DESCRIPTOR*>(&sd.p));
    if (rc != ERROR_SUCCESS) raiseOsError(rc);
    // Only a list open to more than the till's users is replaced. Every member of a group logged
    // on is an authenticated user, so naming a group narrows a list open to authenticated users
    // too; any other list is an administrator's, or narrower than ours, and stays.
    Sid authenticated = wellKnownSid(WinAuthenticatedUserSid);
    const bool wide = mayWrite(dacl, wellKnownSid(WinWorldSid)) || (!group.empty() && mayWrite(dacl, authenticated));
    if (!wide) return {};
    std::u16string note;
    std::optional<Sid> users;
    if (!group.empty()) {
        users = accountSid(group);
        if (!users)
            note = u"группа \"" + group + u"\", названная при установке, на этом компьютере не найдена: папка журналов "
                   u"открыта всем пользователям, прошедшим проверку";
    }
    if (!users) users = std::move(authenticated);
    Sid system = wellKnownSid(WinLocalSystemSid), admins = wellKnownSid(WinBuiltinAdministratorsSid);
    std::array<EXPLICIT_ACCESSW, 3> entries{grant(system, FILE_ALL_ACCESS), grant(admins, FILE_ALL_ACCESS),
                                            grant(*users, kModifyRights)};
    LocalMemory acl;
    rc = SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, reinterpret_cast<PACL*>(&acl.p));
    if (rc != ERROR_SUCCESS) raiseOsError(rc);
    // Protected: the common folder's grant to Everyone is no longer inherited.
    std::u16string path = name;
    rc = SetNamedSecurityInfoW(reinterpret_cast<wchar_t*>(path.data()), type,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                               static_cast<PACL>(acl.p), nullptr);
    if (rc != ERROR_SUCCESS) raiseOsError(rc);
    return note;
}

std::u16string openJournalsFolder(const std::u16string& folder, const std::u16string& group) {
    return openToTillUsers(SE_FILE_OBJECT, folder, group);
}

std::u16string journalsGroup() {
    for (RegistryView view : {RegistryView::Bits64, RegistryView::Bits32})
        if (auto group = readMachineText(view, kSettingsKey, kGroupValue); group && !group->empty()) return *group;
    return {};
}

}  // namespace fr::platform
