#pragma once
// Reading a COM class's registration (and the installer's settings) as programs of either bitness
// see it. 64-bit Windows keeps two views of the classes (the 32-bit one under Wow6432Node); a
// program of one bitness can read the other's view only by asking for it.
#include <optional>
#include <string>

namespace fr::platform {

enum class RegistryView { Bits64, Bits32 };

// Whether the system is 64-bit, and so has both views (asked of a 32-bit process too).
bool systemHasTwoRegistryViews();

// A text value under HKEY_CLASSES_ROOT in the given view (the name empty: the key's default
// value); expandable texts come back expanded. Nothing when the key or value is not there or is
// not text.
std::optional<std::u16string> readClassesText(RegistryView view, const std::u16string& key, const std::u16string& name);
// The same under HKEY_LOCAL_MACHINE: what an installer set for the whole machine.
std::optional<std::u16string> readMachineText(RegistryView view, const std::u16string& key, const std::u16string& name);

}  // namespace fr::platform
