/*
 * Windows helpers for files and folders: known folders, making a whole folder path, opening a
 * folder to Everyone, the ANSI code page, and the running module's path and version. Access-list
 * failures become EError through raiseOsError, whose text comes from systemMessage. Strings reach
 * the wide API by reinterpret_cast, since char16_t and wchar_t are both 16 bits on Windows.
 */
#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "automation/Errors.h"
#include "automation/Text.h"
#include "platform/Platform.h"
#include "platform/win32/LocalMemory.h"
#include "platform/win32/SystemMessage.h"

namespace fr::platform {

namespace {
const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
std::u16string fromW(const wchar_t* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string(); }

std::u16string knownFolder(int csidl) {
    wchar_t buf[MAX_PATH];
    // CSIDL_FLAG_CREATE makes the folder when it is missing; any failure gives an empty path
    // rather than an error.
    if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buf) != S_OK) return {};
    return fromW(buf);
}

}  // namespace

[[noreturn]] void raiseOsError(unsigned long code) {
    throw EError(u"Системная ошибка. Код: " + utf8ToUtf16(std::to_string(code)) + u". " + systemMessage(code),
                 "EOSError");
}

std::u16string systemMessage(unsigned long code) {
    wchar_t* msg = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&msg), 0, nullptr);
    // FormatMessageW ends its text with a line break, which trim removes; msg starts null, so
    // fromW gives an empty text when nothing was allocated.
    std::u16string text = trim(fromW(msg));
    LocalFree(msg);
    return text;
}

char16_t pathDelimiter() { return u'\\'; }

std::u16string commonAppDataFolder() { return knownFolder(CSIDL_COMMON_APPDATA); }
std::u16string userAppDataFolder() { return knownFolder(CSIDL_APPDATA); }

bool directoryExists(const std::u16string& path) {
    DWORD a = GetFileAttributesW(w(path));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool forceDirectories(const std::u16string& path) {
    std::u16string p = path;
    while (p.size() > 3 && (p.back() == u'\\' || p.back() == u'/')) p.pop_back();
    if (p.empty()) return false;
    if (directoryExists(p)) return true;
    size_t cut = p.find_last_of(u"\\/");
    // Parents are made first by recursing on the part before the last separator, and cut > 2 stops
    // at the drive: for C:\a\b the recursion reaches C:\a, whose cut is 2, and goes no further.
    if (cut != std::u16string::npos && cut > 2 && !forceDirectories(p.substr(0, cut))) return false;
    return CreateDirectoryW(w(p), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void grantEveryoneFullAccess(const std::u16string& folder) {
    PACL dacl = nullptr;
    LocalMemory sd;
    DWORD rc = GetNamedSecurityInfoW(w(folder), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                     nullptr, reinterpret_cast<PSECURITY_DESCRIPTOR*>(&sd.p));
    if (rc != ERROR_SUCCESS) raiseOsError(rc);
    if (!dacl) return;  // no access list: everyone has access already
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
        raiseOsError(GetLastError());
    struct SidGuard { PSID s; ~SidGuard() { FreeSid(s); } } guard{everyone};
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        auto* header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // An allowed entry for Everyone that already holds every FILE_ALL_ACCESS bit leaves the
        // list as it is; deny entries are not weighed.
        if (EqualSid(reinterpret_cast<PSID>(&allowed->SidStart), everyone) &&
            (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS)
            return;
    }
    EXPLICIT_ACCESSW ea{};
    ea.grfAccessPermissions = FILE_ALL_ACCESS;
    ea.grfAccessMode = GRANT_ACCESS;
    // GRANT_ACCESS merges with the entries already there, and the inheritance flags carry the
    // grant to files and subfolders made later.
    ea.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    ea.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    LocalMemory newAcl;
    rc = SetEntriesInAclW(1, &ea, dacl, reinterpret_cast<PACL*>(&newAcl.p));
    if (rc != ERROR_SUCCESS) raiseOsError(rc);
    std::u16string path = folder;
    rc = SetNamedSecurityInfoW(const_cast<wchar_t*>(w(path)), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                               nullptr, static_cast<PACL>(newAcl.p), nullptr);
    if (rc != ERROR_SUCCESS) raiseOsError(rc);
}

std::string toSystemCodePage(const std::u16string& text) {
    if (text.empty()) return {};
    // The first call only measures the converted length; characters the ANSI code page lacks come
    // out as its default character.
    int n = WideCharToMultiByte(CP_ACP, 0, w(text), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w(text), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string throughSystemCodePage(const std::u16string& text) {
    // Round trip through the ANSI code page: the text as it reads once stored in that code page,
    // with unmappable characters replaced.
    const std::string bytes = toSystemCodePage(text);
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

std::u16string moduleFileName() {
    HMODULE self = nullptr;
    // Finds the module that holds this function, so inside a DLL the path is the DLL's, not the
    // host program's; the reference count is not raised.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleFileName), &self);
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(self, buf.data(), static_cast<DWORD>(buf.size()));
        // A result that fills the buffer means truncation, so the buffer doubles until the name
        // fits: 260, then 520, and so on.
        if (n < buf.size()) return std::u16string(reinterpret_cast<const char16_t*>(buf.data()), n);
        buf.resize(buf.size() * 2);
    }
}

FileVersion fileVersion(const std::u16string& fileName) {
    std::u16string name = fileName.empty() ? moduleFileName() : fileName;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(w(name), &handle);
    if (size == 0) return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(w(name), 0, size, data.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info) return {};
    // Each 32-bit half holds two 16-bit parts: dwFileVersionMS 0x00020005 and dwFileVersionLS
    // 0x00010007 give 2.5.1.7.
    return {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
            LOWORD(info->dwFileVersionLS)};
}

}  // namespace fr::platform
