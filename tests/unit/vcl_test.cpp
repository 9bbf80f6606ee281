// The class library's own logic over a widget set that records what its peers
// are told: no toolkit, so it runs everywhere the parts without windows do.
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

// Every control's peer: shows nothing.
class RecordingControl : public virtual TControlPeer {
public:
    void SetBounds(const TRect & /*bounds*/) override {}
    void SetEnabled(bool /*enabled*/) override {}
    void SetVisible(bool /*visible*/) override {}
    void SetHint(const std::string & /*hint*/) override {}
    void SetFont(const TFontLook & /*look*/) override {}
    void SetCursor(TCursor /*cursor*/) override {}
    void SetFocus() override {}
    void Repaint() override {}
    void SetAccessibleName(const std::string & /*name*/) override {}
    void PresentAsLink() override {}
    void PresentAsDecoration() override {}
};

class RecordingText final : public RecordingControl, public TTextPeer {
public:
    void SetCaption(const std::string &caption) override { caption_ = caption; }
    // Six pixels a character, thirteen high.
    [[nodiscard]] TSize TextExtent() const override { return {static_cast<int>(caption_.size()) * 6, 13}; }
    [[nodiscard]] TTextTail LastLine() const override { return {}; }

private:
    std::string caption_;
};

class RecordingGroupBox final : public RecordingControl, public TGroupBoxPeer {
public:
    void SetCaption(const std::string & /*caption*/) override {}
};

class RecordingBevel final : public RecordingControl, public TBevelPeer {};

class RecordingButton final : public RecordingControl, public TButtonPeer {
public:
    void SetCaption(const std::string & /*caption*/) override {}
    void SetDefault(bool /*isDefault*/) override {}
};

class RecordingRadioButton final : public RecordingControl, public TRadioButtonPeer {
public:
    void SetCaption(const std::string & /*caption*/) override {}
    void SetChecked(bool checked) override { shownChecked = checked; }
    void SetTabStop(bool /*tabStop*/) override {}
    bool shownChecked = false;
};

class RecordingTrackBar final : public RecordingControl, public TTrackBarPeer {
public:
    void SetRange(int /*min*/, int /*max*/) override {}
    void SetPosition(int position) override { shownPosition = position; }
    void SetFrequency(int /*frequency*/) override {}
    void SetSteps(int /*lineSize*/, int /*pageSize*/) override {}
    int shownPosition = 0;
};

class RecordingImage final : public RecordingControl, public TImagePeer {
public:
    void SetPicture(const char * /*picture*/) override {}
    [[nodiscard]] TSize PictureSize() const override { return {32, 32}; }
};

// Records the progress it was told each time it was to be drawn again.
class RecordingGauge final : public RecordingControl, public TGaugePeer {
public:
    void SetState(int progress, TColor foreColor) override {
        drawn.push_back(progress);
        colour = foreColor;
    }
    std::vector<int> drawn;
    TColor colour = clBlack;
};

class RecordingForm final : public TFormPeer {
public:
    explicit RecordingForm(TForm &form) : form_(form) {}
    void SetCaption(const std::string & /*caption*/) override {}
    void SetIcon(std::span<const char *const> /*drawings*/) override {}
    void SetIcon(const TImageList & /*images*/, int /*index*/) override {}
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    void Close() override {
        visible_ = false;
        form_.Closed();
    }
    void ShowModal() override { Show(); }
    [[nodiscard]] bool Visible() const override { return visible_; }
    void Restore() override { visible_ = true; }
    void SetStayOnTopWhileActive(bool /*stayOnTop*/) override {}
    [[nodiscard]] TControl *FocusedControl() const override { return nullptr; }

private:
    TForm &form_;
    bool visible_ = false;
};

class NoMenu final : public TMenuPeer {
public:
    std::unique_ptr<TMenuItemPeer> AddItem(TMenuItem & /*item*/, TMenuItemPeer * /*under*/,
                                           bool /*opensSubmenu*/) override {
        return nullptr;
    }
    void Popup(TPoint at) override { poppedUpAt.push_back(at); }
    std::vector<TPoint> poppedUpAt;
};

class NoTimer final : public TTimerPeer {
public:
    void Start(int /*intervalMs*/) override {}
    void Stop() override {}
};

class NoImages final : public TImageListPeer {
public:
    void Add(const char * /*picture*/, const char * /*largeDrawing*/) override {}
};

// Posted calls wait in a queue until the test runs them, as an event loop would.
class RecordingWidgetSet final : public TWidgetSet {
public:
    std::unique_ptr<TFormPeer> CreateForm(TForm &form, const TFormDesign & /*design*/,
                                          TForm * /*owner*/) override {
        return std::make_unique<RecordingForm>(form);
    }
    std::unique_ptr<TTextPeer> CreateLabel(TLabel & /*label*/, TForm & /*form*/, TControl * /*parent*/,
                                           bool /*wordWrap*/) override {
        return std::make_unique<RecordingText>();
    }
    std::unique_ptr<TTextPeer> CreateStaticText(TStaticText & /*text*/, TForm & /*form*/,
                                                TControl * /*parent*/, bool /*wordWrap*/) override {
        return std::make_unique<RecordingText>();
    }
    std::unique_ptr<TGroupBoxPeer> CreateGroupBox(TGroupBox & /*group*/, TForm & /*form*/,
                                                  TControl * /*parent*/) override {
        return std::make_unique<RecordingGroupBox>();
    }
    std::unique_ptr<TBevelPeer> CreateBevel(TBevel & /*bevel*/, TForm & /*form*/,
                                            TControl * /*parent*/) override {
        return std::make_unique<RecordingBevel>();
    }
    std::unique_ptr<TButtonPeer> CreateButton(TButton & /*button*/, TForm & /*form*/,
                                              TControl * /*parent*/) override {
        return std::make_unique<RecordingButton>();
    }
    std::unique_ptr<TRadioButtonPeer> CreateRadioButton(TRadioButton & /*radio*/, TForm & /*form*/,
                                                        TControl * /*parent*/) override {
        auto peer = std::make_unique<RecordingRadioButton>();
        radios.push_back(peer.get());
        return peer;
    }
    std::unique_ptr<TTrackBarPeer> CreateTrackBar(TTrackBar & /*slider*/, TForm & /*form*/,
                                                  TControl * /*parent*/) override {
        auto peer = std::make_unique<RecordingTrackBar>();
        lastTrackBar = peer.get();
        return peer;
    }
    std::unique_ptr<TImagePeer> CreateImage(TImage & /*image*/, TForm & /*form*/,
                                            TControl * /*parent*/) override {
        return std::make_unique<RecordingImage>();
    }
    std::unique_ptr<TGaugePeer> CreateGauge(TCGauge & /*gauge*/, TForm & /*form*/,
                                            TControl * /*parent*/) override {
        auto peer = std::make_unique<RecordingGauge>();
        lastGauge = peer.get();
        return peer;
    }
    std::unique_ptr<TMenuPeer> CreateMenu(TForm & /*form*/, bool /*popup*/) override {
        auto menu = std::make_unique<NoMenu>();
        lastMenu = menu.get();
        return menu;
    }
    std::unique_ptr<TTimerPeer> CreateTimer(std::function<void()> /*tick*/) override {
        return std::make_unique<NoTimer>();
    }
    std::unique_ptr<TImageListPeer> CreateImageList() override { return std::make_unique<NoImages>(); }
    std::unique_ptr<NotificationArea> CreateNotificationArea() override { return nullptr; }
    ErrorBox &StandardErrorBox() override { return errors; }
    ShellOpener &Shell() override { return shell; }
    ExclamationSound &Sound() override { return sound; }
    DiagnosticLog &Log() override { return log; }
    int Run() override { return 0; }
    void SetTitle(const std::string & /*title*/) override {}
    void SetDesktopFileName(const std::string & /*id*/) override {}
    void SetIcon(std::span<const char *const> /*drawings*/) override {}
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }

    void RunPosted() {
        while (!posted.empty()) {
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }

    RecordingGauge *lastGauge = nullptr;
    RecordingTrackBar *lastTrackBar = nullptr;
    std::vector<RecordingRadioButton *> radios;
    std::deque<std::function<void()>> posted;
    NoMenu *lastMenu = nullptr;
    RecordingErrorBox errors;
    RecordingShell shell;
    CountingSound sound;
    RecordingLog log;
};

class Window final : public TForm {
public:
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
    RecordingWidgetSet &Widgets() { return static_cast<RecordingWidgetSet &>(application_.Widgets()); }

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
    EXPECT_NO_THROW(button->Click());
    EXPECT_NO_THROW(button->Click());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Widgets().errors.messages, (std::vector<std::string>{"Out of paper", "Out of paper"}));
}

TEST_F(Vcl, AReleasedWindowGoesOnceTheEventIsOverAndItsOwnerNoLongerHasIt) {
    bool ownerGone = false;
    bool releasedGone = false;
    bool keptGone = false;
    auto *owner = new Window(nullptr, &ownerGone);
    auto *released = new Window(owner, &releasedGone);
    new Window(owner, &keptGone);
    released->Release();
    EXPECT_FALSE(releasedGone); // the handler that released it may still use it
    Widgets().RunPosted();
    EXPECT_TRUE(releasedGone);
    delete owner; // takes the window it still owns, and not the released one again
    EXPECT_TRUE(ownerGone);
    EXPECT_TRUE(keptGone);
}

TEST_F(Vcl, TheGaugeIsDrawnAgainOnlyOnChangesWithinItsRange) {
    Window window;
    auto *gauge = window.Own<TCGauge>(window, nullptr, "CGauge1");
    const RecordingGauge &peer = *Widgets().lastGauge;
    for (const int progress : {0, 5, 5, 101, 100, -3}) {
        gauge->SetProgress(progress);
    }
    // Told what it shows when made, then at each change.
    EXPECT_EQ(peer.drawn, (std::vector<int>{0, 5, 100, 0}));
    EXPECT_EQ(gauge->Progress(), 0);
    EXPECT_EQ(peer.colour, clRed);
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
        control->SetBounds({10, 20, 100, 30});
        control->SetCaption("abcd");
    }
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
    first->UserChecked();
    EXPECT_EQ(clicks, 1);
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
TEST(GaugeDrawing, TextStandsOutOverBothParts) {
    struct Case {
        TColor bar;
        TColor onBar;
    };
    for (const Case c : {Case{clBlue, clWhite}, Case{clRed, clWhite}, Case{clYellow, clBlack}}) {
        const TGaugeDrawing drawing = GaugeDrawing(37, c.bar, 200);
        EXPECT_EQ(drawing.Text, "37%");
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
    slider->SetMax(20);
    slider->SetPosition(25);
    EXPECT_EQ(slider->Position(), 20);
    EXPECT_EQ(Widgets().lastTrackBar->shownPosition, 20);
    slider->SetPosition(0);
    EXPECT_EQ(slider->Position(), 1);
    EXPECT_EQ(changes, 3);
    slider->SetPosition(1);
    EXPECT_EQ(changes, 3);
    slider->UserMoved(1); // the end of a key press where the position stays
    EXPECT_EQ(changes, 4);
}

TEST_F(Vcl, ARefusedTrayIconStaysHiddenWithTheShellsMessage) {
    Window window;
    TTrayIcon tray(window, std::make_unique<FakeNotificationArea>(false));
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
    FakeNotificationArea &area = *owned;
    TTrayIcon tray(window, std::move(owned));
    tray.SetHint("42 MB free");
    tray.SetVisible(true);
    EXPECT_EQ(area.toolTip, "42 MB free");
    tray.SetIconIndex(0);
    tray.SetIconIndex(2);
    tray.SetIconIndex(2);
    tray.SetHint("42 MB free");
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
        EXPECT_EQ(restores, hidden ? 1 : 0);
    }
}

// A shown window whose tray icon's host answers only when told to.
struct WaitingTray {
    WaitingTray() {
        window.Show();
        host.answersLater = true;
    }
    Window window;
    std::unique_ptr<FakeNotificationArea> owned = std::make_unique<FakeNotificationArea>();
    FakeNotificationArea &host = *owned;
    TTrayIcon tray{window, std::move(owned)};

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
        Widgets().errors.messages.clear();
        WaitingTray waiting;
        auto [window, host, tray] = waiting.Parts();
        tray.SetVisible(true);
        EXPECT_TRUE(tray.Visible());
        tray.SetHint("42 MB free"); // reaches the waiting icon
        EXPECT_EQ(host.toolTip, "42 MB free");
        if (c.minimize) {
            tray.Minimize();
        }
        EXPECT_TRUE(window.Visible()) << "hidden before the icon had a place";
        host.Answer(c.placed);
        EXPECT_EQ(window.Visible(), c.windowShownAfter);
        EXPECT_EQ(tray.Visible(), c.iconShownAfter);
        EXPECT_EQ(Widgets().errors.messages, c.errors);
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
        Widgets().errors.messages.clear();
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
        for (const bool placed : {true, false}) {
            host.Answer(placed);
            EXPECT_TRUE(window.Visible());
            EXPECT_FALSE(tray.Visible());
            EXPECT_TRUE(Widgets().errors.messages.empty());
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
    host.Make(NotificationArea::Gesture::LeftClick, {1, 2});
    host.Make(NotificationArea::Gesture::RightRelease, {300, 200});
    ASSERT_EQ(peer.poppedUpAt.size(), 1U);
    EXPECT_EQ(peer.poppedUpAt[0], (TPoint{300, 200}));
}

} // namespace
