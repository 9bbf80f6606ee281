// What a screen reader is told about the program's windows, read back in the
// program's own process through oleacc, the way a screen reader asks a window.
// windows.h declares its own MEMORYSTATUS and GlobalMemoryStatus, which the
// program's memory snapshot (MemoryStatus.h) names too: Windows' go aside.
#define MEMORYSTATUS WindowsMemoryStatus
#define LPMEMORYSTATUS LPWindowsMemoryStatus
#define GlobalMemoryStatus WindowsGlobalMemoryStatus
#include "tests/win32/Win32Testing.h"

#include <oleacc.h>
#undef MEMORYSTATUS
#undef LPMEMORYSTATUS
#undef GlobalMemoryStatus

#include "tests/support/MainWindowFixture.h"
#include "tests/support/WindowFakes.h"
#include "ui/MainWindowTexts.h"
#include "ui/Unit1.h"
#include "ui/info/Unit2.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"
#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the accessible object of a control's window answers.
struct Spoken {
    HRESULT object = E_FAIL; // of AccessibleObjectFromWindow
    std::string name;
    long role = 0;
    long state = 0;
};

std::string Narrow(BSTR text) {
    if (text == nullptr) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

Spoken Ask(HWND window) {
    Spoken spoken;
    IAccessible *accessible = nullptr;
    // IID_PPV_ARGS: the back end defines the oleacc identifiers itself.
    spoken.object =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_PPV_ARGS(&accessible));
    if (FAILED(spoken.object) || accessible == nullptr) {
        return spoken;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name))) {
        spoken.name = Narrow(name);
        SysFreeString(name);
    }
    VARIANT answer;
    VariantInit(&answer);
    if (SUCCEEDED(accessible->get_accRole(self, &answer)) && answer.vt == VT_I4) {
        spoken.role = answer.lVal;
    }
    VariantClear(&answer);
    if (SUCCEEDED(accessible->get_accState(self, &answer)) && answer.vt == VT_I4) {
        spoken.state = answer.lVal;
    }
    VariantClear(&answer);
    accessible->Release();
    return spoken;
}

Spoken Ask(const TControl &control) {
    return Ask(Win32Handle(control));
}

// What this system's oleacc makes of a window: whether it applies the
// annotations of its annotation service, and whether a standard control
// answers its own kind's role. Wine 8 does neither: its service refuses every
// annotation (E_NOTIMPL), and every control answers the generic client role.
struct SystemSupport {
    bool annotations = false;
    bool controlRoles = false;
};

SystemSupport Probe() {
    SystemSupport support;
    HWND button = CreateWindowExA(0, "BUTTON", "Probe", WS_POPUP | BS_PUSHBUTTON, 0, 0, 40, 20, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    support.controlRoles = Ask(button).role == ROLE_SYSTEM_PUSHBUTTON;
    IAccPropServices *services = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                   reinterpret_cast<void **>(&services)))) {
        support.annotations =
            SUCCEEDED(services->SetHwndPropStr(button, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                               PROPID_ACC_NAME, L"Annotated")) &&
            Ask(button).name == "Annotated";
        services->Release();
    }
    DestroyWindow(button);
    return support;
}

struct Expected {
    const char *control;
    const TControl *which;
    std::string name;
    long role;
    bool roleAnnotated = false; // the program gives the role, not the control's kind
};

// Compares what the system can show: names always, roles where it reports them.
void ExpectSpoken(const SystemSupport &support, const std::vector<Expected> &table) {
    for (const Expected &row : table) {
        const Spoken spoken = Ask(*row.which);
        ASSERT_TRUE(SUCCEEDED(spoken.object)) << row.control << ": no accessible object";
        EXPECT_EQ(spoken.name, row.name) << row.control;
        if (row.roleAnnotated ? support.annotations : support.controlRoles) {
            EXPECT_EQ(spoken.role, row.role) << row.control;
        }
    }
}

struct Windows : testing::Test, MainWindowFixture {
    SystemSupport support = Probe();
};

// The annotation service and the shell live in the user-interface thread's
// apartment: the widget set entered it before any window was made.
TEST_F(Windows, UserInterfaceThreadIsInASingleThreadedApartment) {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    ASSERT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
    EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA) << "apartment type " << type;
}

// Names the controls' own texts give, with the mnemonic marks taken out.
TEST_F(Windows, ControlsWithTextAreNamedByItAndHaveTheirKindsRole) {
    ExpectSpoken(support,
                 {
                     {"Button1", window->Button1, "Go!", ROLE_SYSTEM_PUSHBUTTON},
                     {"ManualFree", window->ManualFree, "Try to free 1 MB of RAM?", ROLE_SYSTEM_RADIOBUTTON},
                 });
}

// Names and roles the program adds to what a control says itself.
TEST_F(Windows, AnnotatedNamesAndRolesAreRead) {
    if (!support.annotations) {
        GTEST_SKIP() << "this system's annotation service applies no annotation";
    }
    auto *about = new TForm3(window.get(), services);
    auto *contribution = new TForm4(window.get(), services);
    ExpectSpoken(
        support,
        {
            {"AutoFree", window->AutoFree, "AutoFree: Automatically frees as much RAM as possible",
             ROLE_SYSTEM_RADIOBUTTON},
            {"TrackBar1", window->TrackBar1, MainWindowTexts::kTrackBarHint, ROLE_SYSTEM_SLIDER},
            {"Form3.Label6", about->Label6, StripMnemonic(about->Label6->Caption()), ROLE_SYSTEM_LINK, true},
            {"Form3.Label7", about->Label7, StripMnemonic(about->Label7->Caption()), ROLE_SYSTEM_LINK, true},
            {"Form4.Image1", contribution->Image1, "DONATE", ROLE_SYSTEM_LINK, true}, // the word it shows
        });
}

TEST_F(Windows, DecorativePicturesAreHiddenFromScreenReaders) {
    if (!support.annotations) {
        GTEST_SKIP() << "this system's annotation service applies no annotation";
    }
    auto *notes = new TForm2(window.get());
    for (const TImage *picture : {notes->Image1, notes->Image2, notes->Image3}) {
        const Spoken spoken = Ask(*picture);
        ASSERT_TRUE(SUCCEEDED(spoken.object));
        EXPECT_NE(spoken.state & STATE_SYSTEM_INVISIBLE, 0);
    }
}

} // namespace
