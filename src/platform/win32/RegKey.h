#pragma once
// A registry key held open for as long as the object lives: the one way this code base holds
// an HKEY (the registry reads, the port picker, self-registration).
#include <windows.h>

namespace fr::platform {

class RegKey {
public:
    RegKey() = default;
    // Takes the key; SetupAPI answers INVALID_HANDLE_VALUE for none.
    explicit RegKey(HKEY key) : FKey(key == INVALID_HANDLE_VALUE ? nullptr : key) {}
    ~RegKey() { close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    HKEY get() const { return FKey; }
    // For the functions that open a key into an HKEY*: whatever was held is closed first.
    HKEY* put() {
        close();
        return &FKey;
    }
    explicit operator bool() const { return FKey != nullptr; }

private:
    void close() {
        if (FKey) RegCloseKey(FKey);
        FKey = nullptr;
    }
    HKEY FKey = nullptr;
};

}  // namespace fr::platform
