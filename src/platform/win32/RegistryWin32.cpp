/*
 * Reads text values from HKEY_CLASSES_ROOT or HKEY_LOCAL_MACHINE in a chosen 64- or 32-bit
 * registry view, expanding REG_EXPAND_SZ values, and tells whether the system has both views.
 */
#include <windows.h>

#include "platform/win32/Registry.h"
#include "platform/win32/RegKey.h"

namespace fr::platform {

namespace {
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string expanded(const std::u16string& text) {
    DWORD n = ExpandEnvironmentStringsW(wide(text), nullptr, 0);
    // On failure the text comes back unexpanded rather than lost.
    if (n == 0) return text;
    std::u16string out(n, u'\0');
    n = ExpandEnvironmentStringsW(wide(text), reinterpret_cast<wchar_t*>(out.data()), n);
    if (n == 0) return text;
    // The count includes the closing zero, which is dropped: %WINDIR% expanding to C:\Windows
    // gives n = 11 and keeps 10 characters.
    out.resize(n - 1);
    return out;
}
}  // namespace

bool systemHasTwoRegistryViews() {
#ifdef _WIN64
    return true;
#else
    BOOL wow = FALSE;
    // A 32-bit process sees two views only when it runs under WOW64 on a 64-bit system.
    return IsWow64Process(GetCurrentProcess(), &wow) && wow;
#endif
}

namespace {
std::optional<std::u16string> readText(HKEY root, RegistryView view, const std::u16string& key, const std::u16string& name) {
    // KEY_WOW64_64KEY or KEY_WOW64_32KEY picks the view whatever this process's own bitness.
    const REGSAM sam = KEY_QUERY_VALUE | (view == RegistryView::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY);
    RegKey k;
    if (RegOpenKeyExW(root, wide(key), 0, sam, k.put()) != ERROR_SUCCESS) return std::nullopt;
    const wchar_t* valueName = name.empty() ? nullptr : wide(name);
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(k.get(), valueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // One extra character leaves room for a closing zero when the value was stored without one.
    std::u16string text(bytes / sizeof(char16_t) + 1, u'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
    if (RegQueryValueExW(k.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // Stored with or without its closing zero.
    text.resize(bytes / sizeof(char16_t));
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return type == REG_EXPAND_SZ ? expanded(text) : text;
}

}  // namespace

std::optional<std::u16string> readClassesText(RegistryView view, const std::u16string& key, const std::u16string& name) {
    return readText(HKEY_CLASSES_ROOT, view, key, name);
}

std::optional<std::u16string> readMachineText(RegistryView view, const std::u16string& key, const std::u16string& name) {
    return readText(HKEY_LOCAL_MACHINE, view, key, name);
}

}  // namespace fr::platform
