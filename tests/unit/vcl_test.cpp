// The class library's own logic over a widget set that records what its peers
// are told: no toolkit, so it runs everywhere the parts without windows do.
#include "Components.h"
#include "Controls.h"
#include "Forms.h"
#include "Menus.h"
#include "Services.h"
#include "WindowFakes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct ControlRecord {
    std::vector<int> progress; // every progress handed to a gauge
    int position = 0;
};

class RecordingControl final : public TControlPeer {
public:
    explicit RecordingControl(ControlRecord &record) : record_(record) {}
    void SetCaption(const std::string & /*caption*/) override {}
    void SetBounds(const TRect &bounds) override { bounds_ = bounds; }
    [[nodiscard]] TRect Bounds() const override { return bounds_; }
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
    void SetPosition(int position) override { record_.position = position; }
    [[nodiscard]] int Position() const override { return record_.position; }
    void SetProgress(int progress) override { record_.progress.push_back(progress); }

private:
    ControlRecord &record_;
    TRect bounds_;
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
    std::unique_ptr<TControlPeer> CreateControl(TControl & /*control*/, const TControlDesign & /*design*/,
                                                TForm & /*form*/, TControl * /*parent*/) override {
        return std::make_unique<RecordingControl>(controls.emplace_back());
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
    int Run() override { return 0; }
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void ProcessMessages() override { RunPosted(); }

    void RunPosted() {
        while (!posted.empty()) {
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }

    std::deque<ControlRecord> controls; // stable addresses
    std::deque<std::function<void()>> posted;
    NoMenu *lastMenu = nullptr;
    RecordingErrorBox errors;
    RecordingShell shell;
    CountingSound sound;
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

TEST_F(Vcl, TheGaugeIsToldOnlyOfChangesWithinItsRange) {
    Window window;
    auto *gauge = window.Own<TCGauge>(window, nullptr, "CGauge1");
    const ControlRecord &peer = Widgets().controls.back();
    for (const int progress : {0, 5, 5, 101, 100, -3}) {
        gauge->SetProgress(progress);
    }
    EXPECT_EQ(peer.progress, (std::vector<int>{0, 5, 100, 0})); // the first is the initial value
    EXPECT_EQ(gauge->Progress(), 0);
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

TEST_F(Vcl, TheSliderHoldsItsPositionWithinItsRange) {
    Window window;
    auto *slider = window.Own<TTrackBar>(window, nullptr, "TrackBar1");
    slider->SetMin(1);
    slider->SetMax(20);
    slider->SetPosition(25);
    EXPECT_EQ(slider->Position(), 20);
    slider->SetPosition(0);
    EXPECT_EQ(slider->Position(), 1);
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
