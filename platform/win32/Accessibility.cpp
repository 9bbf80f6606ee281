// What screen readers are told beyond what a control says itself: names,
// links and decorations, as annotations of the control's window.
#include "platform/win32/Win32Backend.h"

#include <initguid.h> // defines the property identifiers of oleacc.h here

#include <oleacc.h>

#include <string>

namespace win32 {

namespace {

// The annotation service of the user-interface thread's apartment (the
// widget set entered it), or null while the system gives none. A failure is
// not kept: the next annotation asks again.
IAccPropServices *Annotations() {
    thread_local IAccPropServices *services = nullptr; // kept for the life of the thread
    if (services != nullptr) {
        return services;
    }
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void **>(&services)))) {
        services = nullptr;
    }
    return services;
}

std::wstring Wide(const std::string &text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

void AnnotateNumber(HWND window, const MSAAPROPID &property, LONG value) {
    if (IAccPropServices *services = Annotations()) {
        VARIANT number;
        VariantInit(&number);
        number.vt = VT_I4;
        number.lVal = value;
        services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, number);
    }
}

} // namespace

void AnnotateName(HWND window, const std::string &name) {
    if (IAccPropServices *services = Annotations()) {
        services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                 Wide(name).c_str());
    }
}

void AnnotateAsLink(HWND window) {
    AnnotateNumber(window, PROPID_ACC_ROLE, ROLE_SYSTEM_LINK);
}

void AnnotateAsDecoration(HWND window) {
    AnnotateNumber(window, PROPID_ACC_STATE, STATE_SYSTEM_INVISIBLE);
}

} // namespace win32
