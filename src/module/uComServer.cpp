// In-process server plumbing: the class factory, DllCanUnloadNow's counts and self-registration.
#include <olectl.h>

#include <new>
#include <string>

#include "module/uComBridge.h"
#include "module/uComInternal.h"
#include "module/uComObject.h"
#include "platform/win32/RegKey.h"

namespace fr::com {

namespace {

// The class object returned by serverGetClassObject. It keeps the class's TargetFactory, and each
// CreateInstance calls it afresh.
class TComClassFactory final : public TComObject<TComClassFactory, IClassFactory, IID_IClassFactory> {
public:
    explicit TComClassFactory(TargetFactory factory) : FFactory(std::move(factory)) {}

    // out is cleared first, so every failure leaves the caller with null. Exceptions become
    // HRESULTs rather than leaving through the COM call. QueryInterface on the bridge decides
    // whether iid is supported.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        try {
            ComPtr<IDispatch> object = createDispatchBridge(FFactory());
            if (!object) return E_UNEXPECTED;
            return object->QueryInterface(iid, out);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    // Feeds the count that serverCanUnloadNow reads.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lockServer(lock != FALSE);
        return S_OK;
    }

private:
    TargetFactory FFactory;
};

// ---- registry ----

bool setValue(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    platform::RegKey key;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The byte count includes the terminating null: "Apartment" has 9 characters, so (9 + 1) × 2 =
    // 20 bytes.
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
}

bool deleteTree(const std::wstring& path) {
    LSTATUS rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return false;
    // A key that is already gone counts as success at both steps, so unregistering twice succeeds.
    rc = RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());  // RegDeleteTree leaves the key itself
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

std::wstring clsidText(const CLSID& clsid) {
    wchar_t buf[64] = {};
    // A braced GUID takes 38 characters plus a null, well within 64.
    StringFromGUID2(clsid, buf, 64);
    return buf;
}

// The file of the module this library is linked into (not the host's executable).
std::wstring modulePath() {
    HMODULE self = nullptr;
    // The address of this function identifies the module it is in. UNCHANGED_REFCOUNT means no
    // FreeLibrary is needed afterwards.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&modulePath), &self))
        return {};
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(self, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // n equal to the buffer size means the name was cut short, so the buffer doubles (260,
        // 520, …) until the name fits.
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

HRESULT serverGetClassObject(const ComClassInfo& cls, REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the one class described by cls is served.
    if (!IsEqualCLSID(clsid, cls.clsid)) return CLASS_E_CLASSNOTAVAILABLE;
    try {
        installSystemOleFactory();  // the driver creates its own COM collaborators by ProgID
        auto factory = std::make_unique<TComClassFactory>(cls.factory);
        // After release() the object belongs only to holder, so the unique_ptr cannot delete it as
        // well.
        ComPtr<IClassFactory> holder = ComPtr<IClassFactory>::attach(factory.release());
        return holder->QueryInterface(iid, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// S_OK only when no objects are alive and no LockServer locks are held.
HRESULT serverCanUnloadNow() { return liveObjectCount() == 0 && serverLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT serverRegister(const ComClassInfo& cls) {
    try {
        std::wstring path = modulePath();
        // Fails before any key is written.
        if (path.empty()) return SELFREG_E_CLASS;
        const std::wstring clsid = clsidText(cls.clsid);
        const std::wstring progId = cls.progId;
        const std::wstring classKey = L"CLSID\\" + clsid;
        // The && chain stops at the first failed write; keys already written stay.
        bool ok = setValue(progId, nullptr, cls.description) && setValue(progId + L"\\CLSID", nullptr, clsid) &&
                  setValue(classKey, nullptr, cls.description) &&
                  setValue(classKey + L"\\ProgID", nullptr, progId) &&
                  setValue(classKey + L"\\InprocServer32", nullptr, path) &&
                  setValue(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

HRESULT serverUnregister(const ComClassInfo& cls) {
    try {
        bool ok = deleteTree(L"CLSID\\" + clsidText(cls.clsid));
        // The deletion is on the left, so the ProgID tree is removed even when the CLSID removal
        // failed.
        ok = deleteTree(cls.progId) && ok;
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace fr::com
