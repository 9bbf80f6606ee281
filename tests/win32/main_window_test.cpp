// The main window over the Win32 back end, driven with the messages the user's
// clicks, keys and the timer send; memory, heap, sound, shell and the shell
// icon's calls are stand-ins.
// windows.h declares its own MEMORYSTATUS and GlobalMemoryStatus, which the
// program's memory snapshot (MemoryStatus.h) names too: Windows' go aside.
#define MEMORYSTATUS WindowsMemoryStatus
// These names are set aside just while the Windows headers are read. The #undef lines must come
// before MemoryStatus.h and Unit1.h, or the program's own names would be renamed as well.
#define LPMEMORYSTATUS LPWindowsMemoryStatus
#define GlobalMemoryStatus WindowsGlobalMemoryStatus
#include "Win32Testing.h"
#undef MEMORYSTATUS
#undef LPMEMORYSTATUS
#undef GlobalMemoryStatus

#include "Heap.h"
#include "MainWindowTexts.h"
#include "MemoryStatus.h"
#include "Unit1.h"
#include "WindowFakes.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

using namespace MainWindowTexts;

namespace {

// Products with it are 32 bits wide, so the fixture's figures must stay below 4096 MB: 4096 *
// 1048576 wraps round to 0.
constexpr std::uint32_t kMB = 1048576U;

// Gives each test a fresh main window whose services point into the fixture itself. The window
// must therefore go before the members it uses, which is why the destructor deletes it by hand.
// The members are initialised before the constructor's body runs, so the window can use them from
// its first moment although they are declared further down.
struct MainWindowFixture : testing::Test {
    MainWindowFixture() {
        MainWindowServices services;
        // The figures are read anew at each call, so a test that changes freeMB sees it at the
        // next refresh.
        services.memoryStatus = [this](MEMORYSTATUS &status) {
            status.dwLength = kMemoryStatusLength;
            status.dwTotalPhys = totalMB * kMB;
            status.dwAvailPhys = freeMB * kMB;
        };
        services.sound = &sound;
        services.shell = &shell;
        services.heap = &heap;
        // Notes the status and returns, so the test process lives on. The status starts at -1,
        // which tells a real 0 from no call at all.
        services.endProgram = [this](int status) {
            endStatus = status;
        };
        window = new TForm1(std::move(services));
    }
    ~MainWindowFixture() override {
        // A pass still held at the closed heap could never end, so the heap is opened first. The
        // wait then returns at once if no pass is running, since the button already reads Go.
        heap.Open();
        // The pass's end reaches the window only while it exists.
        PumpUntil([this] { return window->Button1->Caption() == kGo; });
        delete window;
    }

    std::uint32_t totalMB = 64;
    std::uint32_t freeMB = 48;
    CountingSound sound;
    RecordingShell shell;
    GatedHeap heap{false}; // the first request waits until the test opens it
    int endStatus = -1;
    RecordedSystemCalls calls; // the shell icon's calls
    TForm1 *window = nullptr;
};

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, OpensWithItsCaptionSizeAndFirstFigures) {
    HWND form = Win32Window(*window);
    EXPECT_EQ(TextOf(form), kCaption);
    const SIZE client = ClientSizeOf(form);
    EXPECT_EQ(client.cx, kClientWidth);
    EXPECT_EQ(client.cy, kClientHeight);
    // The installed MB figure is one more than 67108864 / 1048576 = 64, while the free figure is
    // the plain 48. The percentage comes from the bytes: 48 of 64 is 75%.
    EXPECT_EQ(TextOf(Win32Handle(*window->StaticText1)),
              "50331648 bytes (48 MB) free / 67108864 bytes (65 MB) installed");
    EXPECT_EQ(TextOf(Win32Handle(*window->CGauge1)), "75%");
    EXPECT_EQ(TextOf(Win32Handle(*window->Button1)), kGo);
    EXPECT_EQ(TextOf(Win32Handle(*window->ManualFree)), kManualDesigned);
    EXPECT_EQ(IsWindowEnabled(Win32Handle(*window->TrackBar1)), FALSE);
    EXPECT_EQ(SendMessageA(Win32Handle(*window->AutoFree), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(calls.notifyCalls.empty()) << "no icon at start";
}

TEST_F(MainWindow, TimerRefreshesTheFigures) {
    freeMB = 8;
    FireTimers();
    EXPECT_EQ(TextOf(Win32Handle(*window->StaticText1)),
              "8388608 bytes (8 MB) free / 67108864 bytes (65 MB) installed");
    // 8 of 64 is 12.5%, and the fraction is dropped.
    EXPECT_EQ(TextOf(Win32Handle(*window->CGauge1)), "12%");
}

TEST_F(MainWindow, ModeChoiceEnablesTheSliderWhoseMovesRewriteTheCaption) {
    Click(*window->ManualFree);
    EXPECT_NE(IsWindowEnabled(Win32Handle(*window->TrackBar1)), FALSE);
    EXPECT_EQ(TextOf(Win32Handle(*window->ManualFree)), kManualDesigned)
        << "untouched until the slider moves";
    // The slider's top is the installed figure as the window shows it, 65 and not 64.
    EXPECT_EQ(SendMessageA(Win32Handle(*window->TrackBar1), TBM_GETRANGEMAX, 0, 0), 65);
    Slide(*window->TrackBar1, 37);
    EXPECT_EQ(TextOf(Win32Handle(*window->ManualFree)), "&Try to free 37 MB of RAM?");
    Slide(*window->TrackBar1, 1);
    EXPECT_EQ(TextOf(Win32Handle(*window->ManualFree)), "&Try to free 1 MB of RAM?");

    // A click on the AutoFree text selects AutoFree again.
    SendMessageA(Win32Window(*window), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(Win32Handle(*window->StaticText2)), STN_CLICKED),
                 reinterpret_cast<LPARAM>(Win32Handle(*window->StaticText2)));
    // The click was sent the way a static control reports one, as a WM_COMMAND to its parent. It
    // must move the mark and disable the slider just as a click on the radio button would.
    EXPECT_EQ(SendMessageA(Win32Handle(*window->AutoFree), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(Win32Handle(*window->ManualFree), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(IsWindowEnabled(Win32Handle(*window->TrackBar1)), FALSE);
}

TEST_F(MainWindow, GoStartsAPassThatStopEndsWithTheBeep) {
    // The heap is still closed, so the pass cannot finish and its running state can be read
    // without haste.
    Click(*window->Button1);
    EXPECT_EQ(TextOf(Win32Handle(*window->Button1)), kStop);
    EXPECT_EQ(TextOf(Win32Handle(*window->StaticText1)), kAutoFreeing);
    EXPECT_EQ(TextOf(Win32Handle(*window->CGauge1)), "0%");
    // The list's type is spelled out because the controls have different classes, from which no
    // common pointer type can be deduced.
    for (const TControl *mode : std::initializer_list<const TControl *>{
             window->AutoFree, window->ManualFree, window->StaticText2, window->TrackBar1}) {
        EXPECT_EQ(IsWindowEnabled(Win32Handle(*mode)), FALSE) << mode->Name();
    }
    EXPECT_TRUE(Win32RunningTimers().empty()) << "the refresh waits for the pass";
    // Waits until the pass is really inside a request, so that Stop meets a pass at work and not
    // one about to start.
    ASSERT_TRUE(PumpUntil([this] { return heap.Requested(); }));

    Click(*window->Button1); // Stop
    // Opened after Stop was clicked, so the pass finds the stop already asked for when its request
    // returns. Its end then reaches the window through the message loop, hence the pumping.
    heap.Open();
    ASSERT_TRUE(PumpUntil([this] { return window->Button1->Caption() == kGo; }));
    EXPECT_EQ(TextOf(Win32Handle(*window->Button1)), kGo);
    EXPECT_NE(IsWindowEnabled(Win32Handle(*window->AutoFree)), FALSE);
    EXPECT_EQ(sound.plays, 1);
    // The refresh timer runs again, and once: a second one would mean that the pass's end started
    // it twice.
    EXPECT_EQ(Win32RunningTimers().size(), 1U);
}

TEST_F(MainWindow, GoToTrayAddsTheIconThatRestoreDeletes) {
    window->Show();
    Choose(*window, *window->GotoTray1);
    EXPECT_FALSE(window->Visible());
    FireTimers(); // the tooltip follows the refresh
    Choose(*window, *window->Restore2);
    EXPECT_TRUE(window->Visible());

    std::vector<DWORD> messages;
    for (const auto &call : calls.notifyCalls) {
        messages.push_back(call.message);
    }
    // One add, one change from the refresh while hidden, one delete on restoring.
    EXPECT_EQ(messages, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_DELETE}));
    // The bounds-checked at matters because the comparison above does not stop the test: with too
    // few calls it throws instead of reading past the end.
    EXPECT_STREQ(calls.notifyCalls.at(1).data.szTip, "Brevora Lite: 48 MB free / 65 MB total");
}

TEST_F(MainWindow, RefusedTrayIconShowsTheErrorBoxAndTheWindowStays) {
    window->Show();
    // Set before the menu choice, which makes the shell call at once. The box then blocks this
    // thread, so the answering thread is started before it too.
    calls.notifyResult = FALSE;
    auto seen = std::async(std::launch::async,
                           [] { return AnswerErrorBox("Brevora Lite: Corvane Solutions (TM)", nullptr); });
    Choose(*window, *window->GotoTray1);
    const ErrorBoxSeen box = seen.get();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, "Cannot Create System Shell Notification Icon.");
    EXPECT_TRUE(window->Visible());
}

TEST_F(MainWindow, ExitEndsTheProgramWithStatusZero) {
    Choose(*window, *window->Exit1);
    EXPECT_EQ(endStatus, 0);
}

} // namespace
