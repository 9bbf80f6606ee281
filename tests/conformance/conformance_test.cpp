// One behaviour on every back end: the windows and the class library's
// controls driven as the user drives them (UserInput.h), read back from the
// class library and from what the back end shows. The designed tables are
// read from the windows themselves.

#include "tests/conformance/UserInput.h"

#include "tests/conformance/AccessibleWays.h"

#include "platform/core/ErrorText.h"
#include "tests/support/DesignedRows.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/WindowFakes.h"
#include "ui/MainWindowTexts.h"
#include "ui/PassRun.h"
#include "ui/Program.h"
#include "ui/Unit1.h"
#include "ui/info/Unit2.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"
#include "vcl/Components.h"
#include "vcl/FormTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The pictures as designed: XPM is C, each file one array of its lines.
#include "resources/donate-button.xpm"
#include "resources/level-0-grey.xpm"
#include "resources/module-grey-32.xpm"
#include "resources/module-red-32.xpm"
#include "resources/module-yellow-32.xpm"

using namespace MainWindowTexts;

namespace {

constexpr int kOuterWidth = kClientWidth + 2 * kDesignedFrameWidth;

// A main window whose passes wait for the test to open the heap.
struct MainWindow : testing::Test, MainWindowFixture {
    explicit MainWindow(bool trayAvailable = true) : MainWindowFixture(false, trayAvailable) {}
    ~MainWindow() override { ProcessEvents(); }

    [[nodiscard]] TForm1 &W() const { return *window; }

    bool WaitForStandby() {
        return ProcessEventsUntil([this] { return W().Button1->Caption() == kGo; });
    }
};

void ExpectStandby(const TForm1 &w) {
    EXPECT_EQ(w.Button1->Caption(), kGo);
    EXPECT_EQ(ShownControlOf(*w.Button1).Text, kGo);
    EXPECT_EQ(w.Button1->Hint(), kGoHint);
    for (const TControl *mode :
         std::initializer_list<const TControl *>{w.AutoFree, w.ManualFree, w.StaticText2}) {
        EXPECT_TRUE(ShownControlOf(*mode).Enabled) << mode->Name();
    }
    EXPECT_EQ(ShownControlOf(*w.TrackBar1).Enabled, w.ManualFree->Checked());
    EXPECT_TRUE(w.Timer1->Enabled());
}

void ExpectFreeing(const TForm1 &w) {
    EXPECT_EQ(ShownControlOf(*w.Button1).Text, kStop);
    EXPECT_EQ(w.Button1->Hint(), kStopHint);
    for (const TControl *mode :
         std::initializer_list<const TControl *>{w.AutoFree, w.ManualFree, w.StaticText2, w.TrackBar1}) {
        EXPECT_FALSE(ShownControlOf(*mode).Enabled) << mode->Name();
    }
    EXPECT_FALSE(w.Timer1->Enabled());
}

// The status line is centred against the outer width, frame included.
void ExpectStatusCentred(const TForm1 &w) {
    EXPECT_EQ(w.StaticText1->Left(), (kOuterWidth - w.StaticText1->Width()) / 2);
}

// ---- The main window ----

TEST_F(MainWindow, OpensWithTheDesignedStateAndTheFirstFigures) {
    EXPECT_EQ(Form1, &W());
    const ShownWindow shown = ShownWindowOf(W());
    EXPECT_EQ(shown.Caption, kCaption);
    EXPECT_EQ(shown.ClientWidth, kClientWidth);
    EXPECT_EQ(shown.ClientHeight, kClientHeight);
    EXPECT_FALSE(shown.Resizable);
    EXPECT_FALSE(shown.Maximizable);

    EXPECT_TRUE(ShownControlOf(*W().AutoFree).Checked);
    EXPECT_FALSE(ShownControlOf(*W().ManualFree).Checked);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, kManualDesigned);
    const ShownControl slider = ShownControlOf(*W().TrackBar1);
    EXPECT_FALSE(slider.Enabled);
    EXPECT_EQ(slider.Position, 1);
    EXPECT_EQ(slider.Min, 1);
    EXPECT_EQ(slider.Max, 513);
    EXPECT_EQ(slider.TickSpacing, 52);
    EXPECT_EQ(ShownControlOf(*W().Button1).Text, kGo);
    EXPECT_TRUE(ShownControlOf(*W().Button1).Default);
    EXPECT_EQ(W().Timer1->Interval(), 1000);
    EXPECT_TRUE(W().Timer1->Enabled());
    // The first snapshot is on screen before the window is shown.
    EXPECT_EQ(ShownControlOf(*W().StaticText1).Text,
              "201326592 bytes (192 MB) free / 536870912 bytes (513 MB) installed");
    EXPECT_EQ(W().CGauge1->Progress(), 37);
    EXPECT_EQ(ShownControlOf(*W().CGauge1).GaugeText, "37%");
    EXPECT_EQ(W().CGauge1->ForeColor(), clBlue);
    EXPECT_EQ(W().ImageList1->Count(), 3);
    EXPECT_FALSE(tray->shown);
    EXPECT_EQ(memory.reads, 2); // the baseline, then the first refresh
}

TEST_F(MainWindow, MenusAreTheDesignedOnes) {
    std::vector<std::string> shown;
    for (const auto &item : W().MainMenu1->Items()) {
        shown.push_back(item->Caption());
    }
    std::vector<std::string> designed;
    for (const MenuRow<TForm1> &row : TForm1::MainMenuTable()) {
        designed.push_back(row.caption);
        EXPECT_EQ((W().*row.item)->Name(), row.name);
    }
    EXPECT_EQ(shown, designed);
    for (const MenuRow<TForm1> &row : TForm1::TrayMenuTable()) {
        EXPECT_EQ((W().*row.item)->Caption(), row.caption);
    }
    EXPECT_TRUE(W().Restore2->Default());
}

struct RefreshRow {
    const char *name;
    std::uint32_t available;
    const char *text;
    int percent;
    int level;
    TColor color;
};

constexpr RefreshRow kRefreshRows[] = {
    {"plenty", 201326592U, "201326592 bytes (192 MB) free", 37, 0, clBlue},
    {"low", 100000000U, "100000000 bytes (95 MB) free", 18, 1, clYellow},
    {"critical", 50000000U, "50000000 bytes (47 MB) free", 9, 2, clRed},
    {"above total", 1073741824U, "1073741824 bytes (1024 MB) free", 100, 0, clBlue},
};

TEST_F(MainWindow, EachRefreshShowsTheFiguresAndTheLevel) {
    for (const RefreshRow &row : kRefreshRows) {
        SCOPED_TRACE(row.name);
        memory.available = row.available;
        W().Timer1->Tick();
        EXPECT_EQ(ShownControlOf(*W().StaticText1).Text,
                  std::string(row.text) + " / 536870912 bytes (513 MB) installed");
        EXPECT_EQ(W().CGauge1->Progress(), row.percent);
        EXPECT_EQ(ShownControlOf(*W().CGauge1).GaugeText, std::to_string(row.percent) + "%");
        EXPECT_EQ(W().CGauge1->ForeColor(), row.color);
        EXPECT_EQ(W().TrayComp1->IconIndex(), row.level);
        ExpectStatusCentred(W());
        EXPECT_TRUE(W().TrayComp1->Hint().empty()); // the icon is hidden: no tooltip
    }
}

TEST_F(MainWindow, TheTimerRefreshesByItself) {
    memory.available = 50000000U;
    const int reads = memory.reads;
    ASSERT_TRUE(ProcessEventsUntil([&] { return memory.reads > reads; }));
    EXPECT_EQ(W().CGauge1->Progress(), 9);
}

TEST_F(MainWindow, GoClickedRunsAPassThatEndsInStandbyWithTheBeep) {
    ExpectStandby(W());
    ClickControl(*W().Button1);
    ExpectFreeing(W());
    EXPECT_EQ(W().CGauge1->Progress(), 0);
    EXPECT_EQ(W().CGauge1->ForeColor(), clBlue);
    EXPECT_EQ(ShownControlOf(*W().StaticText1).Text, kAutoFreeing);
    ExpectStatusCentred(W());

    memory.available = 50000000U; // the end's refresh shows a fresh snapshot
    heap.Open();
    ASSERT_TRUE(WaitForStandby());
    ExpectStandby(W());
    EXPECT_FALSE(W().Pass->Running());
    EXPECT_EQ(sound.plays, 1);
    EXPECT_EQ(W().CGauge1->Progress(), 9);
    EXPECT_EQ(W().CGauge1->ForeColor(), clRed);
    EXPECT_EQ(ShownControlOf(*W().StaticText1).Text.rfind("50000000 bytes", 0), 0U);
}

TEST_F(MainWindow, TicksCountOnTheGauge) {
    W().StartFreeProcedure();
    for (int tick = 1; tick <= 3; ++tick) {
        W().GaugeTick();
        EXPECT_EQ(W().CGauge1->Progress(), tick);
        EXPECT_EQ(ShownControlOf(*W().CGauge1).GaugeText, std::to_string(tick) + "%");
    }
    EXPECT_EQ(W().CGauge1->ForeColor(), clBlue);
}

TEST_F(MainWindow, StopWhileAllocatingEndsWithoutTicks) {
    ClickControl(*W().Button1);
    heap.WaitForRequest();
    ClickControl(*W().Button1); // "&Stop"
    ClickControl(*W().Button1); // twice is the same as once
    ExpectFreeing(W());         // nothing changes until the worker ends
    heap.Open();
    ASSERT_TRUE(WaitForStandby());
    ExpectStandby(W());
    EXPECT_EQ(sound.plays, 1);
    EXPECT_EQ(W().CGauge1->Progress(), 37); // the end's refresh, no tick before it
}

TEST_F(MainWindow, AManualPassSaysWhatItAttemptsAndLogsWhatItHeld) {
    ClickControl(*W().ManualFree);
    ASSERT_TRUE(ShownControlOf(*W().TrackBar1).Enabled);
    SlideTo(*W().TrackBar1, 64);
    ClickControl(*W().Button1);
    EXPECT_EQ(ShownControlOf(*W().StaticText1).Text, "Attempting to free 64 MB...");
    ExpectStatusCentred(W());
    heap.Open();
    ASSERT_TRUE(WaitForStandby());
    EXPECT_TRUE(ShownControlOf(*W().TrackBar1).Enabled); // manual mode is still chosen
    EXPECT_TRUE(W().ManualFree->Checked());
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"pass: asked for 67108860 bytes, held them at the first request"});
}

TEST_F(MainWindow, OnlyTheExactGoCaptionStartsAPass) {
    W().Button1->SetCaption("&go!"); // differs in letter case: counts as freeing
    ClickControl(*W().Button1);
    EXPECT_FALSE(W().Pass->Running());
    EXPECT_TRUE(W().AutoFree->Enabled());
    EXPECT_EQ(sound.plays, 0);
}

TEST_F(MainWindow, TheModeChoiceAndTheSliderRewriteTheManualCaption) {
    ShowActive(W());
    ClickControl(*W().ManualFree);
    EXPECT_TRUE(ShownControlOf(*W().TrackBar1).Enabled);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, kManualDesigned) << "untouched until the slider moves";

    SlideTo(*W().TrackBar1, 37);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, "&Try to free 37 MB of RAM?");
    SlideTo(*W().TrackBar1, 1);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, "&Try to free 1 MB of RAM?");

    // A key at the minimum leaves the position but still notifies.
    W().ManualFree->SetCaption(kManualDesigned);
    W().TrackBar1->SetFocus();
    PressKey(W(), TKey::Left);
    EXPECT_EQ(W().TrackBar1->Position(), 1);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, "&Try to free 1 MB of RAM?");
    // Arrow keys step by 1, page keys by 2; Page Up goes toward the minimum,
    // as on the Windows slider.
    PressKey(W(), TKey::Right);
    EXPECT_EQ(W().TrackBar1->Position(), 2);
    PressKey(W(), TKey::PageDown);
    EXPECT_EQ(W().TrackBar1->Position(), 4);
    PressKey(W(), TKey::PageDown);
    PressKey(W(), TKey::PageUp);
    EXPECT_EQ(W().TrackBar1->Position(), 4);
    EXPECT_EQ(ShownControlOf(*W().TrackBar1).Position, 4);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, "&Try to free 4 MB of RAM?");

    // A click on the AutoFree text selects AutoFree again; the slider keeps its place.
    ClickControl(*W().StaticText2);
    EXPECT_TRUE(ShownControlOf(*W().AutoFree).Checked);
    EXPECT_FALSE(ShownControlOf(*W().ManualFree).Checked);
    EXPECT_FALSE(ShownControlOf(*W().TrackBar1).Enabled);
    EXPECT_EQ(W().TrackBar1->Position(), 4);
    ClickControl(*W().StaticText2); // again: nothing changes
    EXPECT_TRUE(W().AutoFree->Checked());
    EXPECT_FALSE(ShownControlOf(*W().TrackBar1).Enabled);
}

TEST_F(MainWindow, GoToTrayShowsTheIconWithItsTooltipAndRestoreTakesItAway) {
    ShowActive(W());
    ChooseMenuItem(W(), *W().GotoTray1);
    EXPECT_FALSE(W().Visible());
    EXPECT_TRUE(tray->shown);
    memory.available = 50331648U;
    W().Timer1->Tick(); // the tooltip follows the refresh
    EXPECT_EQ(tray->toolTip, "Brevora Lite: 48 MB free / 513 MB total");
    ChooseMenuItem(W(), *W().Restore2);
    EXPECT_TRUE(W().Visible());
    EXPECT_FALSE(tray->shown);
}

struct RefusedTray : MainWindow {
    RefusedTray() : MainWindow(false) {}
};

TEST_F(RefusedTray, ShowsTheErrorBoxAndTheWindowStays) {
    ShowActive(W());
    ChooseMenuItem(W(), *W().GotoTray1);
    EXPECT_EQ(errors.messages, std::vector<std::string>{kCannotCreateTrayIcon});
    EXPECT_EQ(ErrorBoxText(kCannotCreateTrayIcon), "Cannot Create System Shell Notification Icon.");
    EXPECT_TRUE(W().Visible());
}

TEST_F(MainWindow, ExitFromEitherMenuEndsWithStatusZero) {
    for (TMenuItem *exit : {W().Exit1, W().Exit2}) {
        endedWith.reset();
        if (exit == W().Exit1) {
            ChooseMenuItem(W(), *exit);
        } else {
            exit->Click();
        }
        EXPECT_EQ(endedWith, std::optional<int>(0));
    }
    EXPECT_EQ(sound.plays, 0);
}

TEST_F(MainWindow, AWindowGoneDuringAPassIsNeverTouched) {
    ClickControl(*W().Button1);
    heap.WaitForRequest();
    window.reset(); // the window closes while the worker allocates
    EXPECT_EQ(Form1, nullptr);
    heap.Open(); // the worker goes on, ticks into nothing, ends without waiting
    heap.WaitUntilIdle();
    ProcessEvents();
    EXPECT_EQ(sound.plays, 0);
}

TEST_F(MainWindow, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
    W().Button1->OnClick = [](TObject * /*Sender*/) {
        throw std::runtime_error("Handler failed");
    };
    ClickControl(*W().Button1);
    bool later = false;
    Application->Post([&later] { later = true; });
    ASSERT_TRUE(ProcessEventsUntil([&later] { return later; }));
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Handler failed"});
}

TEST_F(MainWindow, AFailureInTheTimerIsShownAndTheTimerGoesOn) {
    memory.failing = true;
    ASSERT_TRUE(ProcessEventsUntil([this] { return !errors.messages.empty(); }));
    EXPECT_EQ(errors.messages, std::vector<std::string>{"No figures"});
    memory.failing = false;
    const int reads = memory.reads;
    ASSERT_TRUE(ProcessEventsUntil([&] { return memory.reads > reads; })); // it still ticks
    EXPECT_EQ(errors.messages.size(), 1U);
}

TEST(MainWindowStart, AFailureInFormCreateShowsTheBoxAndTheWindowStill) {
    FakeServices services;
    const ServicesInUse inUse(services);
    services.memory.failing = true;
    TForm1 window(services);
    EXPECT_EQ(services.errors.messages, std::vector<std::string>{"No figures"});
    window.Show();
    EXPECT_TRUE(window.Visible());
}

TEST(MainWindowStart, AFailureWhileBuildingTheWindowEndsWithNonZeroStatus) {
    FakeServices services;
    const ServicesInUse inUse(services);
    services.notificationArea = []() -> std::unique_ptr<NotificationArea> {
        throw std::runtime_error("No notification area");
    };
    EXPECT_EQ(RunProgram(static_cast<TApplication &>(*Application)), kStartupFailureStatus);
    EXPECT_EQ(services.errors.messages, std::vector<std::string>{"No notification area"});
    EXPECT_EQ(Form1, nullptr);
}

// ---- The rules of the class library, the same on every back end ----

// A radio button reports a click only when it becomes the checked one, by
// the user or by the program.
TEST_F(MainWindow, ARadioButtonReportsAClickOnlyWhenItBecomesChecked) {
    ShowActive(W());
    int autoClicks = 0;
    int manualClicks = 0;
    W().AutoFree->OnClick = [&](TObject *) {
        ++autoClicks;
    };
    W().ManualFree->OnClick = [&](TObject *) {
        ++manualClicks;
    };
    ClickControl(*W().AutoFree); // already checked
    EXPECT_EQ(autoClicks, 0);
    ClickControl(*W().ManualFree);
    EXPECT_EQ(manualClicks, 1);
    EXPECT_FALSE(W().AutoFree->Checked());
    EXPECT_FALSE(ShownControlOf(*W().AutoFree).Checked);
    ClickControl(*W().ManualFree);
    EXPECT_EQ(manualClicks, 1);
    W().AutoFree->SetChecked(true);
    EXPECT_EQ(autoClicks, 1);
    EXPECT_FALSE(W().ManualFree->Checked());
    EXPECT_FALSE(ShownControlOf(*W().ManualFree).Checked);
    W().AutoFree->SetChecked(true);
    EXPECT_EQ(autoClicks, 1);
    EXPECT_EQ(manualClicks, 1);

    // The arrows move the check through the group, each a click.
    W().AutoFree->SetFocus();
    PressKey(W(), TKey::Right);
    EXPECT_TRUE(ShownControlOf(*W().ManualFree).Checked);
    EXPECT_FALSE(ShownControlOf(*W().AutoFree).Checked);
    EXPECT_EQ(manualClicks, 2);
    PressKey(W(), TKey::Left);
    EXPECT_TRUE(ShownControlOf(*W().AutoFree).Checked);
    EXPECT_EQ(autoClicks, 2);
}

// A screen reader, a switch device or voice control works the window through
// the accessibility actions: each reaches the same event as the mouse and the
// keys, so the choice it makes is the one the pass uses.

TEST_F(MainWindow, AccessibilityActionsReachTheSameEvents) {
    ShowActive(W());
    int autoClicks = 0;
    const TNotifyEvent autoFreeClick = W().AutoFree->OnClick;
    W().AutoFree->OnClick = [&](TObject *sender) {
        ++autoClicks;
        autoFreeClick(sender);
    };

    ASSERT_ACCESSIBLY(ActivateAccessibly(*W().ManualFree));
    EXPECT_TRUE(W().ManualFree->Checked());
    EXPECT_FALSE(W().AutoFree->Checked());
    EXPECT_TRUE(ShownControlOf(*W().TrackBar1).Enabled);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, kManualDesigned);

    ASSERT_ACCESSIBLY(SetValueAccessibly(*W().TrackBar1, 37));
    EXPECT_EQ(W().TrackBar1->Position(), 37);
    EXPECT_EQ(ShownControlOf(*W().ManualFree).Text, "&Try to free 37 MB of RAM?");

    ASSERT_ACCESSIBLY(ActivateAccessibly(*W().Button1));
    ASSERT_TRUE(ProcessEventsUntil([this] { return W().Button1->Caption() == kStop; }));
    EXPECT_EQ(ShownControlOf(*W().StaticText1).Text, "Attempting to free 37 MB...");
    ExpectFreeing(W());
    heap.WaitForRequest();
    ASSERT_ACCESSIBLY(ActivateAccessibly(*W().Button1)); // "&Stop"
    heap.Open();
    ASSERT_TRUE(WaitForStandby());
    EXPECT_TRUE(W().ManualFree->Checked());
    EXPECT_TRUE(ShownControlOf(*W().TrackBar1).Enabled);

    ASSERT_ACCESSIBLY(ActivateAccessibly(*W().AutoFree));
    EXPECT_TRUE(W().AutoFree->Checked());
    EXPECT_FALSE(W().ManualFree->Checked());
    EXPECT_FALSE(ShownControlOf(*W().ManualFree).Checked);
    EXPECT_FALSE(ShownControlOf(*W().TrackBar1).Enabled);
    EXPECT_EQ(autoClicks, 1);
    ASSERT_ACCESSIBLY(ActivateAccessibly(*W().AutoFree)); // already checked: nothing runs
    EXPECT_TRUE(ShownControlOf(*W().AutoFree).Checked);
    EXPECT_EQ(autoClicks, 1);

    ASSERT_ACCESSIBLY(ChooseMenuItemAccessibly(W(), *W().GotoTray1));
    EXPECT_FALSE(W().Visible());
    EXPECT_TRUE(tray->shown);
    ASSERT_ACCESSIBLY(ChooseMenuItemAccessibly(W(), *W().Restore2));
    EXPECT_TRUE(W().Visible());
    EXPECT_FALSE(tray->shown);
    endedWith.reset();
    ASSERT_ACCESSIBLY(ChooseMenuItemAccessibly(W(), *W().Exit1));
    EXPECT_EQ(endedWith, std::optional<int>(0));
}

// A position set by the program notifies the slider's handler when it changes.
TEST_F(MainWindow, ASliderSetByTheProgramNotifiesItsHandler) {
    int changes = 0;
    W().TrackBar1->OnChange = [&](TObject *) {
        ++changes;
    };
    W().TrackBar1->SetPosition(20);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ShownControlOf(*W().TrackBar1).Position, 20);
    W().TrackBar1->SetPosition(20);
    EXPECT_EQ(changes, 1);
    W().TrackBar1->SetPosition(100000); // held within the range
    EXPECT_EQ(W().TrackBar1->Position(), 513);
    EXPECT_EQ(changes, 2);
}

// Enter presses the default button wherever the focus is, unless another
// push button has it; also once the focus has passed over the button.
TEST_F(MainWindow, EnterPressesTheDefaultButtonWhereverTheFocusIs) {
    ShowActive(W());
    ClickControl(*W().ManualFree);
    W().ManualFree->SetFocus();
    PressKey(W(), TKey::Tab);
    EXPECT_EQ(W().FocusedControl(), W().Button1);
    PressKey(W(), TKey::Tab);
    EXPECT_EQ(W().FocusedControl(), W().TrackBar1);
    PressKey(W(), TKey::Enter);
    ExpectFreeing(W());
    heap.Open();
    ASSERT_TRUE(WaitForStandby());
}

// Tab goes round the controls that take the focus, in the designed order:
// the checked radio button, the button, the slider while it is enabled.
TEST_F(MainWindow, TabGoesRoundInTheDesignedOrder) {
    ShowActive(W());
    W().AutoFree->SetFocus();
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        const TControl *focused = W().FocusedControl();
        order.push_back(focused != nullptr ? focused->Name() : "none");
        PressKey(W(), TKey::Tab);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"AutoFree", "Button1", "AutoFree", "Button1"}));

    ClickControl(*W().ManualFree);
    W().ManualFree->SetFocus();
    order.clear();
    for (int i = 0; i < 4; ++i) {
        const TControl *focused = W().FocusedControl();
        order.push_back(focused != nullptr ? focused->Name() : "none");
        PressKey(W(), TKey::Tab);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ManualFree", "Button1", "TrackBar1", "ManualFree"}));
    PressKey(W(), TKey::ShiftTab); // from Button1
    EXPECT_EQ(W().FocusedControl(), W().ManualFree);
    PressKey(W(), TKey::ShiftTab);
    EXPECT_EQ(W().FocusedControl(), W().TrackBar1);
}

// Alt and an access letter act on its control; the AutoFree text's letter
// has no control and does nothing.
TEST_F(MainWindow, AccessKeysActOnTheirControls) {
    ShowActive(W());
    W().AutoFree->SetFocus();
    PressLetter(W(), 'r', true);
    EXPECT_TRUE(W().ManualFree->Checked());
    EXPECT_TRUE(ShownControlOf(*W().TrackBar1).Enabled);
    PressLetter(W(), 'a', true);
    EXPECT_TRUE(W().ManualFree->Checked());
    PressLetter(W(), 'g', false); // without Alt too
    ExpectFreeing(W());
    heap.Open();
    ASSERT_TRUE(WaitForStandby());
}

// A window about to appear runs OnShow, at every showing, modal or not, and
// before it is visible.
class ShowCounter final : public TForm {
public:
    ShowCounter()
        : TForm(nullptr, {.Font = kWindowLook,
                          .ClientWidth = 100,
                          .ClientHeight = 60,
                          .BorderStyle = TBorderStyle::Dialog}) {
        OnShow = [this](TObject *) {
            ++shows;
            visibleAtShow = Visible();
        };
    }
    int shows = 0;
    bool visibleAtShow = true;
};

TEST(Forms, OnShowRunsBeforeEveryShowing) {
    ShowCounter form;
    form.Show();
    EXPECT_EQ(form.shows, 1);
    EXPECT_FALSE(form.visibleAtShow);
    form.Show(); // already shown: not about to appear
    EXPECT_EQ(form.shows, 1);
    form.Hide();
    form.Show();
    EXPECT_EQ(form.shows, 2);
    form.Hide();
    Application->Post([&form] { form.Close(); });
    form.ShowModal();
    EXPECT_EQ(form.shows, 3);
    EXPECT_FALSE(form.Visible());
}

TEST_F(MainWindow, TheMainWindowRunsOnShowToo) {
    int shows = 0;
    W().OnShow = [&](TObject *) {
        ++shows;
    };
    W().Show();
    EXPECT_EQ(shows, 1);
}

// ---- Every designed text fits its box ----

void ExpectTextsFit(const std::vector<DesignedRow> &controls, int clientWidth) {
    for (const DesignedRow &designed : controls) {
        const TControl &control = *designed.control;
        if (control.Caption().empty()) {
            continue;
        }
        SCOPED_TRACE(control.Name() + " \"" + control.Caption() + "\"");
        const TextFit fit = TextFitOf(control);
        EXPECT_LE(fit.TextWidth, fit.RoomWidth) << "cut off at the right";
        EXPECT_LE(fit.TextHeight, fit.RoomHeight) << "cut off at the bottom";
        if (designed.autoSize) {
            // An auto-sized text stays inside its parent.
            const int parentWidth = designed.parent != nullptr ? designed.parent->Width() : clientWidth;
            EXPECT_LE(control.BoundsRect().Right(), parentWidth);
        } else {
            // The designed box stays as designed.
            EXPECT_EQ(control.Width(), designed.box.Width);
            EXPECT_EQ(control.Height(), designed.box.Height);
        }
    }
}

TEST_F(MainWindow, EveryDesignedTextFitsItsBox) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    ExpectTextsFit(DesignedRows(W()), W().ClientWidth());
    // The texts the program puts in later fit too.
    W().Button1->SetCaption(kStop);
    W().TrackBar1->SetPosition(W().TrackBar1->Max());
    W().TrackBar1Change(nullptr);
    ExpectTextsFit(DesignedRows(W()), W().ClientWidth());
}

TEST(InformationWindows, EveryDesignedTextFitsItsBox) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    FakeServices services;
    const TForm2 notes(nullptr);
    ExpectTextsFit(DesignedRows(notes), notes.ClientWidth());
    const TForm3 about(nullptr, services);
    ExpectTextsFit(DesignedRows(about), about.ClientWidth());
    const TForm4 contribution(nullptr, services);
    ExpectTextsFit(DesignedRows(contribution), contribution.ClientWidth());
}

// ---- Every face grows with the scale ----

// Each designed text is drawn at its designed character height times the
// scale (to a pixel): none keeps its 96-dpi size, none is drawn at a
// neighbouring size of a face that lacks this one.
void ExpectFontsScaled(const std::vector<DesignedRow> &controls, const char *window) {
    bool reported = false;
    for (const DesignedRow &designed : controls) {
        if (designed.control->Caption().empty()) {
            continue;
        }
        SCOPED_TRACE(designed.control->Name());
        const ShownFont font = ShownFontOf(*designed.control);
        EXPECT_NEAR(font.CharacterHeight, designed.look.Pixels * DrawingScale(), 1.0) << font.Face;
        if (!reported && std::strcmp(designed.look.Family, kWindowFontFamily) == 0 && !designed.look.Bold) {
            // For the reader of the log: the face the window font became here.
            std::printf("window font of %s at %.2f: %s, %d px\n", window, DrawingScale(), font.Face.c_str(),
                        font.CharacterHeight);
            std::fflush(stdout);
            reported = true;
        }
    }
}

TEST_F(MainWindow, EveryFaceGrowsWithTheScale) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    ExpectFontsScaled(DesignedRows(W()), "the main window");
}

TEST(InformationWindows, EveryFaceGrowsWithTheScale) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    FakeServices services;
    const TForm2 notes(nullptr);
    ExpectFontsScaled(DesignedRows(notes), "the usage notes");
    const TForm3 about(nullptr, services);
    ExpectFontsScaled(DesignedRows(about), "the about window");
    const TForm4 contribution(nullptr, services);
    ExpectFontsScaled(DesignedRows(contribution), "the contribution window");
}

// ---- Every picture keeps its own palette ----

// The colours a picture's pixels use (0xAARRGGBB, clear ones 0), read from its XPM lines.
std::set<std::uint32_t> ColoursOfXpm(const char *const *xpm) {
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
    std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel);
    std::map<std::string, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const std::string value = line.substr(line.find(" c ") + 3);
        palette[line.substr(0, static_cast<std::size_t>(perPixel))] =
            value.rfind("None", 0) == 0
                ? 0U
                : 0xFF000000U | static_cast<std::uint32_t>(std::strtoul(value.c_str() + 1, nullptr, 16));
    }
    std::set<std::uint32_t> used;
    for (int y = 0; y < height; ++y) {
        const std::string row = xpm[1 + colours + y];
        for (int x = 0; x < width; ++x) {
            used.insert(palette.at(
                row.substr(static_cast<std::size_t>(x * perPixel), static_cast<std::size_t>(perPixel))));
        }
    }
    return used;
}

// The colours drawn, clear pixels and the window's face counted as clear.
std::set<std::uint32_t> ColoursDrawn(const DrawnPixels &drawn) {
    std::set<std::uint32_t> colours;
    for (const std::uint32_t pixel : drawn.Argb) {
        colours.insert((pixel >> 24U) == 0 || pixel == drawn.Face ? 0U : pixel);
    }
    return colours;
}

// Drawn with the picture's own colours and no other, every one of them
// there (a blend of two pixels is a colour of neither); the face shows only
// where the picture is clear.
void ExpectOwnPalette(const DrawnPixels &drawn, std::set<std::uint32_t> designed) {
    ASSERT_GT(drawn.Width, 0);
    const bool clear = designed.erase(0U) != 0;
    std::set<std::uint32_t> shown = ColoursDrawn(drawn);
    const bool faceShown = shown.erase(0U) != 0;
    EXPECT_EQ(shown, designed) << shown.size() << " colours drawn, " << designed.size() << " designed";
    if (!clear) {
        EXPECT_FALSE(faceShown) << "an opaque picture lets the face show";
    }
}

int Scaled(int designed) {
    return static_cast<int>(std::lround(designed * DrawingScale()));
}

TEST(InformationWindows, EveryPictureIsDrawnWithItsOwnPalette) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    FakeServices services;
    TForm2 notes(nullptr);
    ShowActive(notes);
    ProcessEvents();
    const char *const *modules[] = {module_grey_32, module_yellow_32, module_red_32};
    const TImage *pictures[] = {notes.Image1, notes.Image2, notes.Image3};
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        SCOPED_TRACE(pictures[i]->Name());
        const DrawnPixels drawn = DrawnPictureOf(*pictures[i]);
        EXPECT_NEAR(drawn.Width, Scaled(32), 1);
        ExpectOwnPalette(drawn, ColoursOfXpm(modules[i]));
    }
    notes.Hide();
    TForm4 contribution(nullptr, services);
    ShowActive(contribution);
    ProcessEvents();
    SCOPED_TRACE("the donation picture");
    const DrawnPixels drawn = DrawnPictureOf(*contribution.Image1);
    EXPECT_NEAR(drawn.Width, Scaled(contribution.Image1->Width()), 1);
    ExpectOwnPalette(drawn, ColoursOfXpm(donate_button));
    contribution.Hide();
}

TEST_F(MainWindow, TheWindowIconKeepsItsPaletteAtEverySize) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    std::set<std::uint32_t> designed = ColoursOfXpm(level_0_grey);
    designed.merge(ColoursOfXpm(module_grey_32));
    for (const int size : {16, 32}) {
        SCOPED_TRACE(size);
        const DrawnPixels drawn = DrawnWindowIconOf(W(), size);
        ASSERT_GT(drawn.Width, 0);
        for (const std::uint32_t colour : ColoursDrawn(drawn)) {
            EXPECT_TRUE(colour == 0U || designed.contains(colour))
                << std::hex << colour << " is no designed colour";
        }
    }
}

} // namespace
