// The Win32 back end under a small window of the test's own: what each peer
// makes of what the class library asks, read off the real windows.
#include "tests/win32/Win32Testing.h"

#include "ui/DesignedLooks.h"
#include "vcl/Controls.h"
#include "vcl/FormTable.h"
#include "vcl/Menus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

// The control pointers stay null until BuildControls fills them through the member pointers in
// kControls. Tests that construct a TestForm directly, for its frame or menus alone, therefore
// have a bare window and must not touch these fields; tests that need controls go through
// MakeForm. The constructor takes the design by value, so replacing its font leaves the caller's
// design as it was.
class TestForm : public TForm {
public:
    // In the program's window font, whatever the design says.
    explicit TestForm(TFormDesign design, TForm *owner = nullptr)
        : TForm(owner, (design.Font = kWindowLook, design)) {}

    TGroupBox *Group = nullptr;
    TButton *Button = nullptr;
    TRadioButton *First = nullptr;
    TRadioButton *Second = nullptr;
    TTrackBar *Slider = nullptr;
    TStaticText *Text = nullptr;
    TStaticText *Wrapped = nullptr;
    TCGauge *Gauge = nullptr;
    TImage *Picture = nullptr;
    TBevel *Line = nullptr;
};

// A box is left, top, width, height, counted from the parent named in the row: Button at 10, 35
// inside Group at 5, 50 lies at 15, 85 in the form. Text and Picture give a position only, because
// their size comes from what they show. The tests below repeat these numbers, so a change here has
// to be carried into them.
constexpr ControlRow<TestForm> kControls[] = {
    {.control = &TestForm::Line, .name = "Line", .box = {0, 0, 200, 2}},
    {.control = &TestForm::Gauge, .name = "Gauge", .box = {4, 4, 192, 22}},
    {.control = &TestForm::Text, .name = "Text", .box = {8, 30}, .text = "0 MB free", .autoSize = true},
    {.control = &TestForm::Group,
     .name = "Group",
     .box = {5, 50, 190, 90},
     .text = "Mode",
     .look = kWindowBoldLook},
    {.control = &TestForm::First,
     .name = "First",
     .box = {10, 15, 80, 17},
     .text = "&One",
     .parent = &TestForm::Group},
    {.control = &TestForm::Second,
     .name = "Second",
     .box = {100, 15, 80, 17},
     .text = "&Two",
     .parent = &TestForm::Group},
    {.control = &TestForm::Button,
     .name = "Button",
     .box = {10, 35, 50, 25},
     .text = "&Go!",
     .parent = &TestForm::Group},
    {.control = &TestForm::Slider, .name = "Slider", .box = {5, 60, 180, 25}, .parent = &TestForm::Group},
    {.control = &TestForm::Wrapped,
     .name = "Wrapped",
     .box = {5, 145, 100, 40},
     .text = "Words that do not fit on one line of the box"},
    {.control = &TestForm::Picture, .name = "Picture", .box = {150, 150}},
};

// High enough for the lowest control: Wrapped ends at 145 + 40 = 185 and the 32 pixel picture at
// 150 + 32 = 182.
constexpr TFormDesign kDesign{.ClientWidth = 200, .ClientHeight = 190};

// Gives the starting state the control tests count on: First checked, Button the default, the
// slider running from 1 to 50, a 32 by 32 picture. No handler is set yet, so nothing done here
// shows up in a test's click or change counts. The form is not shown; a test that needs it on
// screen calls Show itself.
std::unique_ptr<TestForm> MakeForm(const TFormDesign &design = kDesign) {
    auto form = std::make_unique<TestForm>(design);
    BuildControls(*form, std::span<const ControlRow<TestForm>>(kControls));
    form->Picture->SetPicture("module-red-32");
    form->First->SetChecked(true);
    form->Button->SetDefault(true);
    form->Slider->SetMin(1);
    form->Slider->SetMax(50);
    return form;
}

// The buffer starts zeroed, so a window that cannot be asked gives an empty string, which matches
// no expected class. Names beyond 63 characters would be cut.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The design gives the client area, so the outer window has to grow by whatever its frame and menu
// bar take. A menu counted wrongly shows up as a client height other than 164.
TEST(Forms, ClientAreaHasTheDesignedSizeWithEveryFrame) {
    struct Case {
        TBorderStyle border;
        bool menu;
    };
    for (const Case &row : {Case{TBorderStyle::Single, true}, Case{TBorderStyle::Single, false},
                            Case{TBorderStyle::Dialog, false}, Case{TBorderStyle::DialogWithMinimize, false},
                            Case{TBorderStyle::ToolWindow, false}}) {
        TestForm form(
            {.ClientWidth = 398, .ClientHeight = 164, .BorderStyle = row.border, .HasMainMenu = row.menu});
        // The design already announces the menu through HasMainMenu, but the items come after the
        // window exists. The size is read once they are in place, since a menu bar takes its
        // height from the client area.
        if (row.menu) {
            auto *menu = form.Own<TMainMenu>(form);
            TMenuItem *file = menu->Add("File", "&File", nullptr, true);
            menu->Add("Exit", "E&xit", file);
            menu->Add("Info", "&Info...");
        }
        const SIZE client = ClientSizeOf(Win32Window(form));
        EXPECT_EQ(client.cx, 398) << static_cast<int>(row.border) << " menu " << row.menu;
        EXPECT_EQ(client.cy, 164) << static_cast<int>(row.border) << " menu " << row.menu;
        // Guards the size checks above: a menu that never got attached would leave the client area
        // at its designed height and let them pass.
        EXPECT_EQ(GetMenu(Win32Window(form)) != nullptr, row.menu);
    }
}

// Reads the style bits off the real window, since the border style is only a request until the
// window carries it.
TEST(Forms, FrameFollowsTheBorderStyle) {
    struct Case {
        TBorderStyle border;
        bool minimize;
        bool toolWindow;
    };
    for (const Case &row :
         {Case{TBorderStyle::Single, true, false}, Case{TBorderStyle::Dialog, false, false},
          Case{TBorderStyle::DialogWithMinimize, true, false}, Case{TBorderStyle::ToolWindow, false, true}}) {
        TestForm form({.ClientWidth = 100, .ClientHeight = 100, .BorderStyle = row.border});
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(Win32Window(form), GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(Win32Window(form), GWL_EXSTYLE));
        EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, row.minimize);
        // Both bits are masked together and compared with zero, so either one alone fails the row.
        EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0U) << "never resized or maximised";
        EXPECT_EQ((exStyle & WS_EX_TOOLWINDOW) != 0, row.toolWindow);
    }
}

TEST(Controls, EachKindIsTheWin32ControlOfItsKind) {
    auto form = MakeForm();
    const std::pair<const TControl *, const char *> kinds[] = {
        {form->Line, "Static"},          {form->Gauge, "BrevoraGauge"},    {form->Text, "Static"},
        {form->Group, "Button"},         {form->First, "Button"},          {form->Button, "Button"},
        {form->Slider, TRACKBAR_CLASSA}, {form->Picture, "BrevoraPicture"}};
    for (const auto &[control, className] : kinds) {
        // Windows treats class names without regard to case, and the spelling it returns is the
        // one the class was registered with, so the comparison ignores case too.
        EXPECT_EQ(_stricmp(ClassOf(Win32Handle(*control)).c_str(), className), 0) << control->Name();
        // The form is the parent window even of First, Button and Slider, which the design puts
        // inside Group. The group box is a sibling window, so offsets within it have to be added
        // by the library and not by Windows.
        EXPECT_EQ(GetParent(Win32Handle(*control)), Win32Window(*form)) << control->Name();
    }
    const auto sliderStyle = static_cast<DWORD>(GetWindowLongPtrA(Win32Handle(*form->Slider), GWL_STYLE));
    // Horizontal and ticks-at-the-bottom are the zero values of the trackbar styles and have no
    // bit to test for. They are shown by the absence of the bits for their opposites.
    EXPECT_EQ(sliderStyle & (TBS_VERT | TBS_TOP | TBS_BOTH | TBS_NOTICKS), 0U) << "ticks below the channel";
    EXPECT_NE(sliderStyle & TBS_AUTOTICKS, 0U);
}

TEST(Controls, PlacesAreTheDesignedOnesAndGroupBoxesHoldTheirControls) {
    auto form = MakeForm();
    RECT button{};
    GetWindowRect(Win32Handle(*form->Button), &button);
    // Turns screen coordinates into the form's client coordinates. The count of 2 treats the RECT
    // as its two corner points, so both are moved alike.
    MapWindowPoints(nullptr, Win32Window(*form), reinterpret_cast<POINT *>(&button), 2);
    EXPECT_EQ(button.left, 5 + 10);
    EXPECT_EQ(button.top, 50 + 35);
    EXPECT_EQ(button.right - button.left, 50);
    EXPECT_EQ(button.bottom - button.top, 25);
    // The control itself keeps answering in its group's coordinates, with width and height as the
    // last two numbers, while its window sits at 15, 85.
    EXPECT_EQ(form->Button->BoundsRect(), (TRect{10, 35, 50, 25}));

    // Because the group's window is not the parent of the button's window, Windows does not carry
    // the button along. The library has to place it again: 25 + 10 = 35, where it was 15.
    form->Group->SetLeft(25); // the controls inside move with their group
    GetWindowRect(Win32Handle(*form->Button), &button);
    MapWindowPoints(nullptr, Win32Window(*form), reinterpret_cast<POINT *>(&button), 2);
    EXPECT_EQ(button.left, 25 + 10);
}

TEST(Controls, AutoSizedTextsAndPicturesTakeTheSizeOfWhatTheyShow) {
    auto form = MakeForm();
    const int shortWidth = form->Text->Width();
    // A longer text must widen the control to the right: the left edge stays at the designed 8,
    // and the window has to follow the width the control reports.
    form->Text->SetCaption("4096 MB free / 4096 MB total");
    EXPECT_GT(form->Text->Width(), shortWidth);
    EXPECT_EQ(form->Text->Left(), 8);
    EXPECT_EQ(ClientSizeOf(Win32Handle(*form->Text)).cx, form->Text->Width());
    EXPECT_EQ(form->Picture->Width(), 32);
    EXPECT_EQ(form->Picture->Height(), 32);
}

TEST(Controls, LastLineOfAWrappedTextIsWhereTheControlDrawsIt) {
    auto form = MakeForm();
    // The peer measures the last line inside the 100 pixel box. A top above zero proves the text
    // wrapped, and a width between 0 and 100 proves the measure is of that line and not of the
    // whole text laid out in one.
    const TTextTail last = form->Wrapped->TextPeer().LastLine();
    EXPECT_GT(last.Top, 0.0) << "the text takes more than one line";
    EXPECT_GT(last.Width, 0.0);
    EXPECT_LT(last.Width, 100.0);
    EXPECT_GT(last.SpaceWidth, 0.0);
    const TPoint next = form->Wrapped->NextWordPosition(1);
    // The next word goes on the last line, so its Y is the control's top, 145, plus the line's top
    // cut to a whole pixel.
    EXPECT_EQ(next.Y, 145 + static_cast<int>(last.Top));
}

TEST(Controls, TextsAndEnabledStatesReachTheWindows) {
    auto form = MakeForm();
    form->Button->SetCaption("&Stop");
    // The mnemonic mark has to reach the window unchanged, since the control itself turns it into
    // the underline and the Alt key.
    EXPECT_EQ(TextOf(Win32Handle(*form->Button)), "&Stop");
    form->Button->SetEnabled(false);
    EXPECT_EQ(IsWindowEnabled(Win32Handle(*form->Button)), FALSE);
    form->Button->SetEnabled(true);
    EXPECT_NE(IsWindowEnabled(Win32Handle(*form->Button)), FALSE);
    form->SetCaption("A caption");
    EXPECT_EQ(TextOf(Win32Window(*form)), "A caption");
}

// The default mark lives in two places, the button's own style and the id the form answers to
// DM_GETDEFID. They must agree, or the button drawn as default would differ from the one a
// dialog's Enter key looks up.
TEST(Controls, ButtonClickRunsOnClickAndTheDefaultButtonIsMarked) {
    auto form = MakeForm();
    int clicks = 0;
    form->Button->OnClick = [&](TObject *) {
        ++clicks;
    };
    Click(*form->Button);
    EXPECT_EQ(clicks, 1);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(Win32Handle(*form->Button), GWL_STYLE));
    // The button kinds are numbers in the low bits, not separate flags, so the kind is masked out
    // and compared whole.
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    // The id is in the low word of the answer; the high word carries the marker that there is a
    // default at all.
    EXPECT_EQ(LOWORD(SendMessageA(Win32Window(*form), DM_GETDEFID, 0, 0)),
              GetDlgCtrlID(Win32Handle(*form->Button)));
}

// MakeForm leaves First checked, so the click on Second is a real change of both. The library's
// state and the windows' own check marks are compared separately, because either could move
// without the other.
TEST(Controls, RadioButtonsCheckOneOfTheGroupAndReportOnlyBecomingChecked) {
    auto form = MakeForm();
    int firstClicks = 0;
    int secondClicks = 0;
    form->First->OnClick = [&](TObject *) {
        ++firstClicks;
    };
    form->Second->OnClick = [&](TObject *) {
        ++secondClicks;
    };

    Click(*form->Second);
    EXPECT_TRUE(form->Second->Checked());
    EXPECT_FALSE(form->First->Checked());
    EXPECT_EQ(SendMessageA(Win32Handle(*form->Second), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(Win32Handle(*form->First), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Click(*form->Second); // already checked: nothing runs
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(firstClicks, 0);

    // Checking from code runs OnClick just as a click does. Second loses its mark without a click
    // of its own being counted.
    form->First->SetChecked(true);
    EXPECT_EQ(firstClicks, 1);
    EXPECT_FALSE(form->Second->Checked());
    // Tab reaches the checked one of the group only.
    EXPECT_NE(GetWindowLongPtrA(Win32Handle(*form->First), GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(GetWindowLongPtrA(Win32Handle(*form->Second), GWL_STYLE) & WS_TABSTOP, 0);
}

// One Slide yields two notifications with the same position, and OnChange runs for both. A handler
// that acts on each must therefore bear being called twice for one value.
TEST(Controls, SliderReportsEveryNotificationAndKeepsItsRange) {
    auto form = MakeForm();
    std::vector<int> seen;
    form->Slider->OnChange = [&](TObject *) {
        seen.push_back(form->Slider->Position());
    };
    Slide(*form->Slider, 37);
    EXPECT_EQ(seen, (std::vector<int>{37, 37})) << "the movement and the end of it";
    // Beyond the maximum of 50 that MakeForm set, so the position stops there.
    Slide(*form->Slider, 500);
    EXPECT_EQ(form->Slider->Position(), 50);
    // The new maximum lies below the current position of 50; the check is that it reaches the
    // trackbar itself, not just the control's own field.
    form->Slider->SetMax(10);
    EXPECT_EQ(SendMessageA(Win32Handle(*form->Slider), TBM_GETRANGEMAX, 0, 0), 10);
}

// The text straddles the fill's edge, clipped at it: black over the white
// part; over the bar white on a dark colour and black on a light one.
TEST(Controls, GaugeDrawsBarWhiteRestBorderAndTextClippedAtTheFill) {
    // The bar's colour and the colour the text must have where it lies over the bar.
    struct Case {
        TColor bar;
        unsigned textOnBar;
    };
    for (const Case c : {Case{clBlue, 0xFFFFFFU}, Case{clYellow, 0x000000U}}) {
        auto form = MakeForm();
        form->Gauge->SetForeColor(c.bar);
        form->Gauge->SetProgress(50);
        EXPECT_EQ(TextOf(Win32Handle(*form->Gauge)), "50%");
        const WindowPixels pixels(Win32Handle(*form->Gauge));
        const int middle = pixels.Height() / 2;
        EXPECT_EQ(pixels.At(0, middle), 0x000000U) << "border";
        // A point near the top left corner, inside the one pixel border and clear of the centred
        // text. Its counterpart four pixels in from the right end reads the unfilled part.
        EXPECT_EQ(pixels.At(3, 2), c.bar) << "bar";
        EXPECT_EQ(pixels.At(pixels.Width() - 4, 2), 0xFFFFFFU) << "rest";
        // Where half of the area inside the border ends. For the designed width of 192 that is 1 +
        // 190 / 2 = 96, so the loops read columns 84 to 95 over the bar and 96 to 107 over the
        // white rest.
        const int edge = 1 + (pixels.Width() - 2) / 2;
        int textOnBar = 0;
        int blackOnWhite = 0;
        for (int x = edge - 12; x < edge; ++x) {
            textOnBar += pixels.CountInColumn(x, c.textOnBar);
        }
        for (int x = edge; x < edge + 12; ++x) {
            // The border puts one black pixel at the top and one at the bottom of every column, so
            // two are taken off and only text remains.
            blackOnWhite += pixels.CountInColumn(x, 0x000000U) - 2; // less the border above and below
        }
        // Black text on the yellow bar is counted together with the border, 2 pixels in each of 12
        // columns, so it must exceed 24. White text on blue shares its colour with nothing else
        // there, so more than zero is enough.
        EXPECT_GT(textOnBar, c.textOnBar == 0x000000U ? 2 * 12 : 0) << std::hex << c.bar;
        EXPECT_GT(blackOnWhite, 0) << std::hex << c.bar;
    }
}

// Checks the route from a menu command back to the item's OnClick, and that the popup's default is
// known to Windows and not just to the library.
TEST(Menus, ItemsRunTheirCommandAndTheDefaultItemIsMarked) {
    TestForm form({.ClientWidth = 200, .ClientHeight = 100, .HasMainMenu = true});
    auto *bar = form.Own<TMainMenu>(form);
    TMenuItem *file = bar->Add("File", "&File", nullptr, true);
    TMenuItem *exit = bar->Add("Exit", "E&xit", file);
    auto *popup = form.Own<TPopupMenu>(form);
    TMenuItem *first = popup->Add("First", "E&xit");
    TMenuItem *restore = popup->Add("Restore", "&Restore");
    restore->SetDefault(true);
    int exits = 0;
    exit->OnClick = [&](TObject *) {
        ++exits;
    };
    Choose(form, *exit);
    EXPECT_EQ(exits, 1);
    // With FALSE the answer is the item's command id and not its position, so it can be compared
    // with the id the item was given.
    EXPECT_EQ(GetMenuDefaultItem(Win32Menu(*popup), FALSE, 0), Win32Command(*restore));
    // Two items sharing an id would make the default check above meaningless and would send one
    // item's command to the other.
    EXPECT_NE(Win32Command(*first), Win32Command(*restore));
    char caption[32] = {};
    // Position 0 of the bar is File, and position 0 of its submenu is Exit, which shows that the
    // parent passed to Add decides where an item lands.
    GetMenuStringA(GetSubMenu(Win32Menu(*bar), 0), 0, caption, sizeof caption, MF_BYPOSITION);
    EXPECT_STREQ(caption, "E&xit");
}

// Handles messages for a while, long after a short timer would have fired.
void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        // Sleeps until a message arrives, for 10 ms at most, so that the loop neither spins nor
        // oversleeps its end.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TEST(Components, TimerTicksWhileEnabledAndNeverAfter) {
    constexpr std::chrono::milliseconds kQuiet{300}; // many intervals
    // Held by a plain pointer because the form is destroyed in the middle of the test. The counter
    // is a local of the test and outlives it, so a late tick would be seen.
    auto *form = new TestForm(kDesign);
    auto *timer = form->Own<TTimer>();
    int ticks = 0;
    timer->OnTimer = [&](TObject *) {
        ++ticks;
    };
    timer->SetInterval(5);
    timer->SetEnabled(true);
    // Waits for two ticks, which a timer that fires once and stops would not give.
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer->SetEnabled(false);
    const int stoppedAt = ticks;
    PumpFor(kQuiet);
    EXPECT_EQ(ticks, stoppedAt);

    // A running timer goes with its owner: no tick reaches the destroyed handler.
    timer->SetEnabled(true);
    // Deleted while the timer is running, after it was enabled again. The count is read only after
    // the delete, so ticks up to that point do not matter.
    delete form;
    const int destroyedAt = ticks;
    PumpFor(kQuiet);
    EXPECT_EQ(ticks, destroyedAt);
}

// The worker is joined before any message is handled, so Post must return without waiting for its
// call to run; otherwise both threads would wait for each other. The calls then run inside
// PumpUntil on this thread, which is why the two vectors need no lock.
TEST(Application, PostedCallsRunOnTheWindowThreadInOrder) {
    const DWORD windowThread = GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // The loop variable is captured by value: by the time the call runs, the loop and the
            // worker are gone.
            Application->Post([&, i] {
                order.push_back(i);
                threads.push_back(GetCurrentThreadId());
            });
        }
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (DWORD thread : threads) {
        EXPECT_EQ(thread, windowThread);
    }
}

TEST(Application, ErrorBoxShowsTheMessageWithItsFullStopUnderTheTitle) {
    auto form = MakeForm();
    form->Show();
    // Show does not return until the box is answered, so the thread that answers it has to be
    // started first.
    auto seen = std::async(std::launch::async, [&] { return AnswerErrorBox(kTestTitle, nullptr); });
    Application->Services().Errors().Show("Cannot Create System Shell Notification Icon");
    const ErrorBoxSeen box = seen.get();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.caption, kTestTitle);
    // The message was passed without a full stop; the box adds it.
    EXPECT_EQ(box.text, "Cannot Create System Shell Notification Icon.");
    EXPECT_NE(IsWindowEnabled(Win32Window(*form)), FALSE) << "enabled again once the box is gone";
}

TEST(Forms, ModalWindowDisablesTheOthersUntilItCloses) {
    auto owner = MakeForm();
    owner->Show();
    auto *dialog = new TestForm({.ClientWidth = 120,
                                 .ClientHeight = 80,
                                 .BorderStyle = TBorderStyle::Dialog,
                                 .Position = TPosition::ScreenCenter},
                                owner.get());
    bool ownerDisabledMeanwhile = false;
    int closes = 0;
    dialog->OnClose = [&](TObject *) {
        ++closes;
    };
    // Posted ahead of ShowModal, which returns only when the dialog has closed. The call runs from
    // the modal loop, the one moment at which the owner's disabled state can be seen.
    Application->Post([&] {
        ownerDisabledMeanwhile = IsWindowEnabled(Win32Window(*owner)) == FALSE;
        // Posted and not sent, so the dialog closes after this call has returned and not from
        // within it.
        PostMessageA(Win32Window(*dialog), WM_CLOSE, 0, 0); // the close box
    });
    dialog->ShowModal();
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialog->Visible());
    // An owner left disabled would take no more input, so it must be enabled again by the time
    // ShowModal returns.
    EXPECT_NE(IsWindowEnabled(Win32Window(*owner)), FALSE);
    delete dialog;
}

TEST(Forms, HideAndRestoreBringTheWindowBack) {
    auto form = MakeForm();
    form->Show();
    EXPECT_TRUE(form->Visible());
    form->Hide();
    EXPECT_FALSE(form->Visible());
    // Restore has to undo Hide as well as a minimised state, since bringing the window back from
    // the tray starts from a hidden window.
    form->Restore();
    EXPECT_TRUE(form->Visible());
}

// The icon's picture and tooltip change while the taskbar has yet to answer
// the add: the changes follow it.
TEST(NotificationArea, AddsModifiesAndDeletesTheShellIcon) {
    TestTaskbar taskbar;
    ASSERT_TRUE(taskbar.Found());
    auto form = MakeForm();
    form->Show();
    auto *images = form->Own<TImageList>();
    // The order of adding gives the indexes: 0 is grey and 1 is red, so the change of index below
    // changes the picture.
    images->Add("level-0-grey", "module-grey-32");
    images->Add("level-2-red", "module-red-32");
    auto *tray = form->Own<TTrayIcon>(*form, Application->Services().CreateNotificationArea());
    tray->SetIcons(images);
    tray->SetIconIndex(0); // not shown: nothing goes to the shell

    // From here to Minimize no messages are handled, so the hint and the new picture are set
    // before the add is answered. They must arrive as two changes of their own, after the add.
    tray->SetVisible(true);
    tray->SetHint("Brevora Lite: 10 MB free / 20 MB total");
    tray->SetIconIndex(1);
    tray->Minimize();
    // Minimize alone does not hide the window. It goes once the taskbar has taken the icon, so
    // that the user is not left with neither.
    ASSERT_TRUE(PumpUntil([&] { return !form->Visible(); })) << "hidden once the icon has its place";
    tray->SetVisible(false);
    ASSERT_TRUE(PumpUntil([&] { return taskbar.Calls().size() >= 4; }));

    const auto calls = taskbar.Calls();
    // The wait above accepts four or more calls; the exact count here catches a repeated add or a
    // needless change.
    ASSERT_EQ(calls.size(), 4U);
    const auto &add = calls[0];
    EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
    EXPECT_FALSE(add.picture.empty()) << "an icon";
    EXPECT_NE(add.flags & NIF_MESSAGE, 0U);
    EXPECT_NE(add.callbackMessage, 0U);
    // The hint was set after the icon was asked for, so the add carries none and the first change
    // brings it.
    EXPECT_EQ(add.toolTip, "");
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(calls[1].toolTip, "Brevora Lite: 10 MB free / 20 MB total");
    EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_FALSE(calls[2].picture.empty());
    EXPECT_NE(calls[2].picture, add.picture) << "the other picture";
    EXPECT_EQ(calls[3].message, static_cast<DWORD>(NIM_DELETE));
    for (const auto &call : calls) {
        // The shell knows an icon by its owner window and id together. A change or delete with
        // another pair would miss the icon that was added.
        EXPECT_EQ(call.owner, add.owner);
        EXPECT_EQ(call.id, add.id);
    }
}

// Answers the error box on a thread of its own while the window's thread
// handles its messages; what the box said, and when it came.
class ErrorBoxWatch {
public:
    // The thread starts looking at once, so a watch has to be made before messages are handled
    // again. From then on a box may open and keep the window's thread inside it until it is
    // answered.
    ErrorBoxWatch()
        : seen_(std::async(std::launch::async, [this] {
              ErrorBoxSeen box = AnswerErrorBox(kTestTitle, nullptr);
              at_ = std::chrono::steady_clock::now();
              return box;
          })) {}

    // Handles messages until the box was answered.
    ErrorBoxSeen Seen() {
        // Asks the future without waiting, so that messages go on being handled; blocking here
        // would keep the box from ever opening on this thread.
        EXPECT_TRUE(
            PumpUntil([&] { return seen_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        // The result is moved out of the future, so Seen can be called once for each watch.
        return seen_.get();
    }
    // Written by the answering thread, so it may be read only after Seen has returned: taking the
    // future's result is what orders the write before the read.
    [[nodiscard]] std::chrono::steady_clock::time_point At() const { return at_; }

private:
    // Has to stay declared before seen_. It is then initialised before the thread that writes it
    // starts, and destroyed after that thread has ended, because a future from std::async waits
    // for its thread when destroyed.
    std::chrono::steady_clock::time_point at_;
    std::future<ErrorBoxSeen> seen_;
};

TEST(NotificationArea, RefusedIconIsReportedAndTheWindowStays) {
    // This taskbar answers every add with a refusal.
    TestTaskbar taskbar(FALSE);
    ASSERT_TRUE(taskbar.Found());
    auto form = MakeForm();
    form->Show();
    auto *tray = form->Own<TTrayIcon>(*form, Application->Services().CreateNotificationArea());
    // Made before the icon is asked for, because the box may come as soon as messages are handled.
    ErrorBoxWatch box;
    tray->SetVisible(true);
    tray->Minimize();
    const ErrorBoxSeen seen = box.Seen();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "Cannot Create System Shell Notification Icon.");
    EXPECT_FALSE(tray->Visible());
    EXPECT_TRUE(form->Visible());
    const auto calls = taskbar.Calls();
    // Only the add: an icon that was refused is not there to be changed or deleted.
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls.front().message, static_cast<DWORD>(NIM_ADD));
}

// A taskbar whose thread is stuck holds neither the window nor its messages:
// the window stays on screen while the icon waits, the error box comes once
// the taskbar has had its time, and an icon it takes later goes again.
TEST(NotificationArea, StuckTaskbarHoldsNeitherTheWindowNorItsMessages) {
    TestTaskbar taskbar;
    ASSERT_TRUE(taskbar.Found());
    auto form = MakeForm();
    form->Show();
    auto *tray = form->Own<TTrayIcon>(*form, Application->Services().CreateNotificationArea());
    taskbar.Hold();
    // Taken before the icon is asked for, so the time measured below covers at least the whole
    // wait.
    const auto asked = std::chrono::steady_clock::now();
    tray->SetVisible(true);
    tray->Minimize();
    // The taskbar is still held after both calls have returned, so neither of them can have waited
    // for its answer.
    ASSERT_TRUE(taskbar.Stuck()) << "the window waited for the taskbar";
    ErrorBoxWatch box;
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(tray->Visible());

    // Two kinds of work prove that messages are still handled: a posted call and a repeating
    // timer, both while the add is unanswered.
    bool posted = false;
    Application->Post([&] { posted = true; });
    auto *timer = form->Own<TTimer>();
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject *) {
        ++ticks;
    };
    timer->SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return posted && ticks >= 2; }));
    timer->SetEnabled(false);

    const ErrorBoxSeen seen = box.Seen();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "Cannot Create System Shell Notification Icon.");
    EXPECT_GE(box.At() - asked, std::chrono::milliseconds(kTrayHostPatienceMs));
    EXPECT_TRUE(taskbar.Stuck()) << "the box came without the taskbar's answer";
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(tray->Visible());

    // The add was already on its way when the program gave it up. Once it is taken, a delete with
    // the same owner and id must follow, or an icon would stay behind that nobody answers for.
    taskbar.Release(); // takes the icon after all
    ASSERT_TRUE(PumpUntil([&] { return taskbar.Calls().size() >= 2; }));
    const auto calls = taskbar.Calls();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(calls[1].owner, calls[0].owner);
    EXPECT_EQ(calls[1].id, calls[0].id);
}

// A taskbar that is slow, not stuck (paged out after a pass), takes the icon
// after the time that once counted as none at all: the window goes to the
// tray then, and no error box comes.
TEST(NotificationArea, SlowTaskbarTakesTheIconLate) {
    TestTaskbar taskbar;
    ASSERT_TRUE(taskbar.Found());
    auto form = MakeForm();
    form->Show();
    auto *tray = form->Own<TTrayIcon>(*form, Application->Services().CreateNotificationArea());
    // An error box, should one come, is answered and counted.
    std::atomic<bool> over{false};
    // Runs until a box is found or the test sets over, and tells which. It answers the box as
    // well, since an open box would hold the window's thread and hang the test instead of failing
    // it.
    auto errorBox = std::async(std::launch::async, [&over] {
        while (!over) {
            HWND box = FindWindowA("#32770", kTestTitle);
            if (box != nullptr && IsWindowVisible(box) != FALSE) {
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return true;
            }
            Sleep(20);
        }
        return false;
    });
    taskbar.Hold();
    tray->SetVisible(true);
    tray->Minimize();
    // One second past the head start, so the answer comes clearly later than that limit.
    const auto release = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTrayHostHeadStartMs) +
                         std::chrono::seconds(1);
    // Used as a clock that keeps handling messages. The checks up to the end of the watch are
    // expectations and not assertions: an early return would leave over unset, and the future's
    // destructor would wait for its thread without end.
    EXPECT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() >= release; }));
    EXPECT_TRUE(form->Visible()) << "on screen while the taskbar has not answered";
    EXPECT_TRUE(tray->Visible());
    taskbar.Release();
    EXPECT_TRUE(PumpUntil([&] { return !form->Visible(); })) << "hidden once the taskbar took the icon";
    EXPECT_TRUE(tray->Visible());
    // Must come before get, which waits for a thread that stops only on this flag or on a box.
    over = true;
    EXPECT_FALSE(errorBox.get()) << "an error box for a slow taskbar";
    tray->SetVisible(false);
}

// Hiding the icon, or ending the window with it, while the taskbar is stuck:
// the delete goes out when the taskbar wakes.
TEST(NotificationArea, IconLeavesAStuckTaskbarWithoutWaitingForIt) {
    // Two ways for the icon to go: hidden by the program, or destroyed with the form that owns it.
    for (const bool endWindow : {false, true}) {
        TestTaskbar taskbar;
        ASSERT_TRUE(taskbar.Found());
        auto form = MakeForm();
        form->Show();
        auto *tray = form->Own<TTrayIcon>(*form, Application->Services().CreateNotificationArea());
        tray->SetVisible(true);
        tray->Minimize();
        // The icon is in place before the taskbar is held, so it is the delete and not the add
        // that meets the stuck thread.
        ASSERT_TRUE(PumpUntil([&] { return !form->Visible(); }));
        taskbar.Hold();
        if (endWindow) {
            form.reset();
        } else {
            tray->SetVisible(false);
        }
        EXPECT_TRUE(taskbar.Stuck()) << "waited for the taskbar; window ended: " << endWindow;
        taskbar.Release();
        // The add and then the delete. In the second round the form is already gone, so the delete
        // has to get out without it.
        ASSERT_TRUE(PumpUntil([&] { return taskbar.Calls().size() >= 2; }));
        EXPECT_EQ(taskbar.Calls().back().message, static_cast<DWORD>(NIM_DELETE));
    }
}

// A taskbar that starts again ("TaskbarCreated" to every top-level window)
// knows nothing of the icon, placed or on its way: the window comes back.
TEST(NotificationArea, NewTaskbarBringsTheWindowBack) {
    for (const bool placed : {true, false}) {
        TestTaskbar taskbar;
        ASSERT_TRUE(taskbar.Found());
        auto form = MakeForm();
        form->Show();
        auto *tray = form->Own<TTrayIcon>(*form, Application->Services().CreateNotificationArea());
        // Held before the icon is asked for, so that the add stays unanswered when the new taskbar
        // is announced.
        if (!placed) {
            taskbar.Hold();
        }
        tray->SetVisible(true);
        tray->Minimize();
        if (placed) {
            ASSERT_TRUE(PumpUntil([&] { return !form->Visible(); }));
        } else {
            // The add on its way: sent, and the taskbar yet to take it (an add
            // not yet sent is simply dropped).
            ASSERT_TRUE(PumpUntil([&] { return taskbar.CallWaiting(); }));
        }
        // The same string gives the same message number in every program, so this reaches the form
        // as a real announcement would. It is posted, so a window that does not respond cannot
        // hold the test.
        PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !tray->Visible(); })) << "placed: " << placed;
        EXPECT_TRUE(form->Visible()) << "placed: " << placed;
        // Lets the waiting add through in the second round. Even then the last call must be a
        // delete, because the program has already given the icon up.
        taskbar.Release();
        ASSERT_TRUE(PumpUntil([&] { return taskbar.Calls().size() >= 2; })) << "placed: " << placed;
        EXPECT_EQ(taskbar.Calls().back().message, static_cast<DWORD>(NIM_DELETE));
    }
}

// Uses the notification area directly, without a TTrayIcon, so the gestures are seen as reported
// and before anything acts on them.
TEST(NotificationArea, MouseOnTheIconIsReportedAsItsGesture) {
    TestTaskbar taskbar;
    ASSERT_TRUE(taskbar.Found());
    auto form = MakeForm();
    auto area = Application->Services().CreateNotificationArea();
    std::vector<NotificationArea::Gesture> gestures;
    area->OnGesture = [&](NotificationArea::Gesture gesture, TPoint) {
        gestures.push_back(gesture);
    };
    std::vector<bool> placed;
    area->OnPlaced = [&](bool answer) {
        placed.push_back(answer);
    };
    // Add gives no verdict of its own here. Pending means the answer comes later through OnPlaced,
    // once, while messages are handled.
    ASSERT_EQ(area->Add(nullptr, 0, {}), NotificationArea::Placement::Pending);
    ASSERT_TRUE(PumpUntil([&] { return !placed.empty(); }));
    EXPECT_EQ(placed, std::vector<bool>{true});
    const auto calls = taskbar.Calls();
    ASSERT_EQ(calls.size(), 1U);
    // Four messages make three gestures: a plain move over the icon is reported as none. No
    // messages are handled before the check, so each has to be delivered by the time Forward
    // returns.
    for (UINT mouse : {WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_LBUTTONUP, WM_MOUSEMOVE}) {
        TestTaskbar::Forward(calls.front(), mouse);
    }
    EXPECT_EQ(gestures, (std::vector<NotificationArea::Gesture>{NotificationArea::Gesture::LeftDoubleClick,
                                                                NotificationArea::Gesture::RightRelease,
                                                                NotificationArea::Gesture::LeftClick}));
    EXPECT_FALSE(area->ReportsActivateOnly());
}

TEST(Services, ShellOpensTheAddressWithTheCommandOfItsScheme) {
    const RecordingUrlScheme scheme("x-brevora-test");
    auto form = MakeForm();
    // The escape, the query and the fragment hold characters that a command line or a round of
    // unescaping could change, so the whole address is compared.
    const std::string address = "x-brevora-test://corvane.example/a%20b?free=10&total=20#mb";
    Application->Services().Shell().Open(address, form.get());
    EXPECT_EQ(scheme.Opened(), address);
}

// A window of another program whose thread is stuck holds the shell while it
// looks for the handler; the address still reaches it, whole, once the window
// wakes. The sound waits behind it, or is left out.
TEST(Services, ShellAndSoundReturnWhileAWindowOfTheDesktopIsStuck) {
    const RecordingUrlScheme scheme("x-brevora-dde", true);
    // Serves here as a top-level window whose thread can be held, not for its icon calls.
    TestTaskbar stuckWindow;
    auto form = MakeForm();
    const std::string address = "x-brevora-dde://corvane.example/a%20b?free=10&total=20#mb";
    stuckWindow.Hold();
    Application->Services().Shell().Open(address, form.get());
    Application->Services().Sound().Play();
    // The second sound is asked for while the first may still be waiting, so a queue that blocks
    // when busy would show.
    Application->Services().Sound().Play();
    EXPECT_TRUE(stuckWindow.Stuck()) << "waited for the stuck window";
    stuckWindow.Release();
    EXPECT_EQ(scheme.Opened(), address);
}

// A debug-output viewer of the test's own, through the objects every such
// viewer shares with the programs that write: a writer waits up to 10 s for
// "buffer ready", then writes its process id and line and sets "data ready".
class DebugOutputViewer {
public:
    // Both events reset themselves and start unset, so a writer that finds this viewer waits until
    // ReadUntil first says ready. The mapping is backed by the paging file and is found by its
    // name alone.
    DebugOutputViewer()
        : bufferReady_(CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY")),
          dataReady_(CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY")),
          buffer_(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize,
                                     "DBWIN_BUFFER")),
          view_(static_cast<const char *>(MapViewOfFile(buffer_, FILE_MAP_READ, 0, 0, kBufferSize))) {}
    ~DebugOutputViewer() {
        UnmapViewOfFile(view_);
        CloseHandle(buffer_);
        CloseHandle(dataReady_);
        CloseHandle(bufferReady_);
    }
    // A copy would close the same handles a second time.
    DebugOutputViewer(const DebugOutputViewer &) = delete;
    DebugOutputViewer &operator=(const DebugOutputViewer &) = delete;

    // Mapping a view fails without a mapping, so a view also proves the buffer was made.
    [[nodiscard]] bool Made() const { return view_ != nullptr; }

    // Reads lines, saying ready for each, until `line` comes; false at the
    // deadline. Until the first ready every writer waits.
    [[nodiscard]] bool ReadUntil(const std::string &line) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            SetEvent(bufferReady_);
            // The text starts after the writer's process id, hence the offset, and is read only
            // once "data ready" is set. Lines from other programs arrive here too; they fail the
            // comparison, and the next turn frees the buffer for the following writer.
            if (WaitForSingleObject(dataReady_, 1000) == WAIT_OBJECT_0 && view_ + sizeof(DWORD) == line) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr DWORD kBufferSize = 4096;
    HANDLE bufferReady_;
    HANDLE dataReady_;
    HANDLE buffer_;
    // Made from buffer_, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    const char *view_;
};

// A viewer that hangs before it is ready holds the writer, not the window: the
// line waits for it on another thread and reaches it whole once it is ready.
TEST(Services, DiagnosticLogReturnsWhileADebugOutputViewerHangs) {
    DebugOutputViewer viewer;
    ASSERT_TRUE(viewer.Made());
    // Nobody has said ready yet, and this thread does so only in ReadUntil below. A Write that
    // waited here would therefore run out its time and the line would never reach the viewer.
    Application->Services().Log().Write("pass: asked for 10 bytes");
    EXPECT_TRUE(viewer.ReadUntil("pass: asked for 10 bytes\n")) << "the line was written here and given up";
}

// The speaker cannot be heard here: playing returns, without an error.
TEST(Services, ExclamationSoundPlays) {
    EXPECT_NO_THROW(Application->Services().Sound().Play());
}

} // namespace
