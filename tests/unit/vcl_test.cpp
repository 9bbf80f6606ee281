// The class library's own logic over a widget set that records what its peers
// are told: no toolkit, so it runs everywhere the parts without windows do.
#include "tests/support/RecordingWidgetSet.h"
#include "tests/support/WindowFakes.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Services.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the class library's controls, caption marks, gauge drawing, window release and tray icon
// against peers that only record what they are told. Each Vcl test gets its own TApplication over
// a fresh RecordingWidgetSet, built before the body and destroyed after it, so a form local to the
// body is gone first. A test acts through a control's public methods, or plays the user with calls
// such as UserMoved, then compares the control's state with what the peer, the fake services or
// the fake notification area received. Window is the small form the controls and tray icons belong
// to.
class Window final : public TForm {
public:
    // A test that wants to see the form destroyed passes the address of a flag, which must outlive
    // the form; the others leave it null.
    explicit Window(TForm *owner = nullptr, bool *destroyed = nullptr)
        : TForm(owner, {.ClientWidth = 100, .ClientHeight = 50}), destroyed_(destroyed) {}
    ~Window() override {
        if (destroyed_ != nullptr) {
            *destroyed_ = true;
        }
    }

private:
    bool *destroyed_;
};

class Vcl : public testing::Test {
protected:
    Vcl() : application_(std::make_unique<RecordingWidgetSet>()) {}
    // The cast is unchecked and holds because the constructor above installs exactly this type.
    RecordingWidgetSet &Widgets() { return static_cast<RecordingWidgetSet &>(application_.Widgets()); }
    FakeServices &Services() { return static_cast<FakeServices &>(application_.Services()); }

private:
    TApplication application_;
};

TEST_F(Vcl, HandlerErrorsGoToTheErrorBoxAndNoFurther) {
    Window window;
    auto *button = window.Own<TButton>(window, nullptr, "Button1");
    int clicks = 0;
    button->OnClick = [&clicks](TObject * /*sender*/) {
        ++clicks;
        throw std::runtime_error("Out of paper");
    };
    // Click must keep the handler's exception to itself. The second click shows that one failure
    // does not unhook the handler, and each click adds its own message, hence two below.
    EXPECT_NO_THROW(button->Click());
    EXPECT_NO_THROW(button->Click());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Services().errors.messages, (std::vector<std::string>{"Out of paper", "Out of paper"}));
}

TEST_F(Vcl, AReleasedWindowGoesOnceTheEventIsOverAndItsOwnerNoLongerHasIt) {
    bool ownerGone = false;
    bool releasedGone = false;
    bool keptGone = false;
    // Plain new, because these forms end in different ways: one by its posted release, one through
    // its owner, and only the owner by a delete here.
    auto *owner = new Window(nullptr, &ownerGone);
    auto *released = new Window(owner, &releasedGone);
    new Window(owner, &keptGone);
    released->Release();
    EXPECT_FALSE(releasedGone); // the handler that released it may still use it
    // The widget set holds posted calls until it is told to run them, which stands for the message
    // loop getting its turn after the event.
    Widgets().RunPosted();
    EXPECT_TRUE(releasedGone);
    delete owner; // takes the window it still owns, and not the released one again
    EXPECT_TRUE(ownerGone);
    EXPECT_TRUE(keptGone);
}

TEST_F(Vcl, TheGaugeIsDrawnAgainOnlyOnChangesWithinItsRange) {
    Window window;
    auto *gauge = window.Own<TCGauge>(window, nullptr, "CGauge1");
    // Taken right after the gauge is made, so that lastGauge is this gauge's peer.
    const RecordingGauge &peer = *Widgets().lastGauge;
    // The first 0 and the second 5 change nothing, 101 and 100 together add a single draw of 100,
    // and -3 ends as 0. With the draw at creation that gives 0, 5, 100, 0.
    for (const int progress : {0, 5, 5, 101, 100, -3}) {
        gauge->SetProgress(progress);
    }
    // Told what it shows when made, then at each change.
    EXPECT_EQ(peer.drawn, (std::vector<int>{0, 5, 100, 0}));
    EXPECT_EQ(gauge->Progress(), 0);
    EXPECT_EQ(peer.colour, clRed);
    // A new colour costs one draw and the same colour again none, so the four draws become five.
    gauge->SetForeColor(clBlue);
    gauge->SetForeColor(clBlue);
    EXPECT_EQ(peer.drawn.size(), 5U);
    EXPECT_EQ(peer.colour, clBlue);
}

TEST_F(Vcl, AnAutoSizedTextTakesItsTextsSizeAndAStaticTextItsMargin) {
    Window window;
    auto *label = window.Own<TLabel>(window, nullptr, "Label1", true);
    auto *text = window.Own<TStaticText>(window, nullptr, "StaticText1", true);
    auto *fixed = window.Own<TStaticText>(window, nullptr, "StaticText2", false);
    for (TControl *control : std::initializer_list<TControl *>{label, text, fixed}) {
        // The bounds come first, so the caption has to replace a size of 100 by 30 where
        // auto-sizing is on.
        control->SetBounds({10, 20, 100, 30});
        control->SetCaption("abcd");
    }
    // This widget set measures "abcd" as 24 by 13. Auto-sizing changes the size and keeps the
    // corner at 10, 20; the static text adds 2 each way, and the fixed one keeps the size it was
    // given.
    EXPECT_EQ(label->BoundsRect(), (TRect{10, 20, 24, 13}));
    EXPECT_EQ(text->BoundsRect(), (TRect{10, 20, 24 + 2, 13 + 2}));
    EXPECT_EQ(fixed->BoundsRect(), (TRect{10, 20, 100, 30}));
}

TEST_F(Vcl, OnlyBecomingCheckedRunsARadioButtonsClick) {
    Window window;
    auto *first = window.Own<TRadioButton>(window, nullptr, "First");
    auto *second = window.Own<TRadioButton>(window, nullptr, "Second");
    int clicks = 0;
    first->OnClick = [&](TObject *) {
        ++clicks;
    };
    first->UserChecked();
    // The button is already checked, so this runs no click.
    first->UserChecked();
    EXPECT_EQ(clicks, 1);
    // Checking the second button unchecks the first, which must not count as a click of the first.
    // The 2 at the end proves that, and also that checking from code runs the click just as the
    // user's choice does.
    second->SetChecked(true);
    EXPECT_FALSE(first->Checked());
    EXPECT_FALSE(Widgets().radios[0]->shownChecked);
    EXPECT_TRUE(Widgets().radios[1]->shownChecked);
    first->SetChecked(true);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Vcl, TheArrowsGoToTheNextEnabledShownButtonOfTheGroupRoundAndRound) {
    Window window;
    auto *first = window.Own<TRadioButton>(window, nullptr, "First");
    auto *disabled = window.Own<TRadioButton>(window, nullptr, "Disabled");
    auto *third = window.Own<TRadioButton>(window, nullptr, "Third");
    auto *hidden = window.Own<TRadioButton>(window, nullptr, "Hidden");
    auto *box = window.Own<TGroupBox>(window, nullptr, "Box");
    auto *alone = window.Own<TRadioButton>(window, box, "Alone");
    disabled->SetEnabled(false);
    hidden->SetVisible(false);
    struct Step {
        TRadioButton *from;
        bool forward;
        TRadioButton *to;
    };
    // Only First and Third can be reached in their group: forward from Third passes over Hidden
    // and wraps to First, backward from First wraps to Third. A disabled button is skipped as a
    // target but still works as a start. Alone sits in the box, a group of its own, and so finds
    // itself.
    for (const Step &step :
         {Step{first, true, third}, Step{third, true, first}, Step{first, false, third},
          Step{disabled, true, third}, Step{alone, true, alone}, Step{alone, false, alone}}) {
        EXPECT_EQ(step.from->Neighbour(step.forward), step.to)
            << step.from->Name() << (step.forward ? " forward" : " backward");
    }
    alone->SetChecked(true);
    first->SetChecked(true);
    EXPECT_TRUE(alone->Checked()) << "a button of another group stays checked";
}

// Every back end draws the gauge's text this way: readable over either part.
// One reading of a caption's "&" marks serves the access letter, the text
// shown and read aloud, and each back end's underlined letters.
TEST(ReadMarks, TextMarkedLettersAndAccessLetter) {
    struct Case {
        const char *caption;
        const char *text;
        std::vector<std::size_t> marked;
        char accessLetter;
    };
    // Marked holds positions in the shown text, not in the caption: "a&&&b" reads as a literal "&"
    // and then a marked b, which is at 2 in "a&b". A single "&" at the very end stays as text. Of
    // two marked letters the first is the access letter, given in lower case.
    const Case cases[] = {
        {"E&xit", "Exit", {1}, 'x'}, {"&Restore", "Restore", {0}, 'r'}, {"A && B", "A & B", {}, '\0'},
        {"a&&&b", "a&b", {2}, 'b'},  {"end&", "end&", {}, '\0'},        {"&One &two", "One two", {0, 4}, 'o'},
        {"", "", {}, '\0'},
    };
    for (const Case &c : cases) {
        const TMarkedCaption read = ReadMarks(c.caption);
        EXPECT_EQ(read.Text, c.text) << c.caption;
        EXPECT_EQ(read.Marked, c.marked) << c.caption;
        EXPECT_EQ(StripMnemonic(c.caption), c.text) << c.caption;
        EXPECT_EQ(AccessLetterOf(c.caption), c.accessLetter) << c.caption;
    }
}

TEST(GaugeDrawing, TextStandsOutOverBothParts) {
    struct Case {
        TColor bar;
        TColor onBar;
    };
    for (const Case c : {Case{clBlue, clWhite}, Case{clRed, clWhite}, Case{clYellow, clBlack}}) {
        const TGaugeDrawing drawing = GaugeDrawing(37, c.bar, 200);
        EXPECT_EQ(drawing.Text, "37%");
        // 37 percent of 200 is exactly 74, so no rounding is involved.
        EXPECT_EQ(drawing.FilledWidth, 74);
        EXPECT_EQ(drawing.TextOnEmpty, clBlack);
        EXPECT_EQ(drawing.TextOnBar, c.onBar) << std::hex << c.bar;
    }
}

TEST_F(Vcl, TheSliderHoldsItsPositionWithinItsRangeAndEveryChangeNotifies) {
    Window window;
    auto *slider = window.Own<TTrackBar>(window, nullptr, "TrackBar1");
    int changes = 0;
    slider->OnChange = [&](TObject *) {
        ++changes;
    };
    slider->SetMin(1); // the position follows: a change
    EXPECT_EQ(changes, 1);
    // Leaves the position alone and so notifies nobody. The count of 3 below comes from SetMin,
    // from 25 held to 20 and from 0 held to 1.
    slider->SetMax(20);
    slider->SetPosition(25);
    EXPECT_EQ(slider->Position(), 20);
    EXPECT_EQ(Widgets().lastTrackBar->shownPosition, 20);
    slider->SetPosition(0);
    EXPECT_EQ(slider->Position(), 1);
    EXPECT_EQ(changes, 3);
    slider->SetPosition(1);
    EXPECT_EQ(changes, 3);
    // Unlike SetPosition, a move by the user notifies even when the position is the same.
    slider->UserMoved(1); // the end of a key press where the position stays
    EXPECT_EQ(changes, 4);
}

TEST_F(Vcl, ARefusedTrayIconStaysHiddenWithTheShellsMessage) {
    Window window;
    TTrayIcon tray(window, std::make_unique<FakeNotificationArea>(false));
    // Caught by hand so that the message can be compared as well as the type.
    try {
        tray.SetVisible(true);
        FAIL() << "no error";
    } catch (const OutOfResources &error) {
        EXPECT_STREQ(error.what(), kCannotCreateTrayIcon);
    }
    EXPECT_FALSE(tray.Visible());
}

TEST_F(Vcl, TheTrayIconHandsOnOnlyWhatChangedAndShortEnoughHints) {
    Window window;
    auto owned = std::make_unique<FakeNotificationArea>();
    // Bound before the pointer is moved into the tray icon; afterwards owned is null, but the
    // object lives on inside the tray icon.
    FakeNotificationArea &area = *owned;
    TTrayIcon tray(window, std::move(owned));
    tray.SetHint("42 MB free");
    tray.SetVisible(true);
    EXPECT_EQ(area.toolTip, "42 MB free");
    // Index 0 is no change, the first 2 is handed on and the second 2 is not, so one icon is
    // counted.
    tray.SetIconIndex(0);
    tray.SetIconIndex(2);
    tray.SetIconIndex(2);
    tray.SetHint("42 MB free");
    // A hint of exactly kTrayHintLimit characters is already too long and is not handed on, not
    // even cut short. Only "41 MB free" adds to the count.
    tray.SetHint(std::string(kTrayHintLimit, 'x'));
    tray.SetHint("41 MB free");
    EXPECT_EQ(area.iconsHanded, 1);
    EXPECT_EQ(area.toolTipsHanded, 1);
    EXPECT_EQ(area.toolTip, "41 MB free");
}

// The host goes away: a window hidden in the tray comes back; a shown one stays
// as it is; either way the icon counts as not shown.
TEST_F(Vcl, ALostHostBringsAHiddenWindowBack) {
    for (const bool hidden : {true, false}) {
        Window window;
        window.Show();
        auto owned = std::make_unique<FakeNotificationArea>();
        FakeNotificationArea &host = *owned;
        TTrayIcon tray(window, std::move(owned));
        int restores = 0;
        tray.OnRestore = [&restores](TObject * /*sender*/) {
            ++restores;
        };
        tray.SetVisible(true);
        if (hidden) {
            tray.Minimize();
        }
        host.LoseHost();
        EXPECT_FALSE(tray.Visible());
        EXPECT_TRUE(window.Visible());
        // OnRestore runs only when a window really came back, so the shown window counts none.
        EXPECT_EQ(restores, hidden ? 1 : 0);
    }
}

// A shown window whose tray icon's host answers only when told to.
struct WaitingTray {
    WaitingTray() {
        window.Show();
        // Set before any test shows the icon, so that SetVisible leaves the request waiting for
        // Answer.
        host.answersLater = true;
    }
    Window window;
    // The order of these members matters: host must bind to the object before tray's initialiser
    // moves the pointer away, and window must exist before tray is given it.
    std::unique_ptr<FakeNotificationArea> owned = std::make_unique<FakeNotificationArea>();
    FakeNotificationArea &host = *owned;
    TTrayIcon tray{window, std::move(owned)};

    // The tie holds references, so the names a test unpacks are the members themselves, not
    // copies, and are valid only while the struct lives.
    [[nodiscard]] auto Parts() { return std::tie(window, host, tray); }
};

// A host that must answer first: the window stays on screen until the icon
// has its place, and a host that never takes it leaves the window there with
// the error box, never hidden without an icon.
TEST_F(Vcl, AWindowLeavesTheScreenOnlyOnceItsIconHasAPlace) {
    struct Case {
        const char *name;
        bool minimize;
        bool placed;
        bool windowShownAfter;
        bool iconShownAfter;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"placed, minimised while waiting", true, true, false, true, {}},
        {"placed, not minimised", false, true, true, true, {}},
        {"refused, minimised while waiting", true, false, true, false, {kCannotCreateTrayIcon}},
        {"refused, not minimised", false, false, true, false, {kCannotCreateTrayIcon}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The services outlast a row of the table, so the previous row's messages have to go.
        Services().errors.messages.clear();
        WaitingTray waiting;
        auto [window, host, tray] = waiting.Parts();
        tray.SetVisible(true);
        // The icon counts as visible while it still waits; a refusal takes that back.
        EXPECT_TRUE(tray.Visible());
        tray.SetHint("42 MB free"); // reaches the waiting icon
        EXPECT_EQ(host.toolTip, "42 MB free");
        if (c.minimize) {
            tray.Minimize();
        }
        EXPECT_TRUE(window.Visible()) << "hidden before the icon had a place";
        // Settles what was held back: a place lets the waiting Minimize hide the window, while a
        // refusal drops it, shows the error and makes the icon count as hidden.
        host.Answer(c.placed);
        EXPECT_EQ(window.Visible(), c.windowShownAfter);
        EXPECT_EQ(tray.Visible(), c.iconShownAfter);
        EXPECT_EQ(Services().errors.messages, c.errors);
        host.answersLater = false; // a second try goes through
        tray.SetVisible(true);
        EXPECT_TRUE(host.shown);
    }
}

// Restored (or the host gone) while the icon waits: a late answer neither
// hides the window nor shows an error.
TEST_F(Vcl, ALateAnswerAfterTheIconWasGivenUpChangesNothing) {
    for (const bool hostLost : {false, true}) {
        SCOPED_TRACE(hostLost ? "host lost" : "icon hidden");
        Services().errors.messages.clear();
        WaitingTray waiting;
        auto [window, host, tray] = waiting.Parts();
        tray.SetVisible(true);
        tray.Minimize();
        if (hostLost) {
            host.LoseHost();
        } else {
            tray.SetVisible(false);
        }
        EXPECT_FALSE(host.pending);
        // The host answers although nothing is pending any more, once with each result, and
        // neither may have an effect.
        for (const bool placed : {true, false}) {
            host.Answer(placed);
            EXPECT_TRUE(window.Visible());
            EXPECT_FALSE(tray.Visible());
            EXPECT_TRUE(Services().errors.messages.empty());
        }
    }
}

TEST_F(Vcl, TheTrayMenuOpensWhereTheRightButtonWasReleased) {
    Window window;
    auto *menu = window.Own<TPopupMenu>(window);
    NoMenu &peer = *Widgets().lastMenu;
    auto owned = std::make_unique<FakeNotificationArea>();
    const FakeNotificationArea &host = *owned;
    TTrayIcon tray(window, std::move(owned));
    tray.SetPopupMenu(menu);
    // The left click must open nothing, or the peer would hold two positions.
    host.Make(NotificationArea::Gesture::LeftClick, {1, 2});
    host.Make(NotificationArea::Gesture::RightRelease, {300, 200});
    // Stops the test here if nothing opened, since the next line reads the first entry.
    ASSERT_EQ(peer.poppedUpAt.size(), 1U);
    EXPECT_EQ(peer.poppedUpAt[0], (TPoint{300, 200}));
}

} // namespace
