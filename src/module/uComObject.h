#pragma once
// IUnknown for the module's own COM objects, each of one interface: QueryInterface for it, a
// reference count whose last Release frees the object, and the module's count of live objects
// behind DllCanUnloadNow.
#include <objbase.h>

#include <atomic>
#include <memory>

#include "module/uComInternal.h"

namespace fr::com {

template <class Derived, class Interface, const IID& InterfaceId>
class TComObject : public Interface {
public:
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InterfaceId)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --FRefs;
        if (left == 0) {
            std::unique_ptr<Derived> last(static_cast<Derived*>(this));  // the last reference frees the object
        }
        return left;
    }

protected:
    TComObject() { objectCreated(); }
    ~TComObject() { objectDestroyed(); }

private:
    std::atomic<ULONG> FRefs{1};
};

}  // namespace fr::com
