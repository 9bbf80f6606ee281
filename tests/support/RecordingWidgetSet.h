/*
 * Stands in for a toolkit behind TWidgetSet: each Create call hands its caller a new peer to own,
 * and most setters drop their arguments. What tests can read back is kept in public fields of a
 * few peers, reached through the raw pointers the set notes as it creates gauges, track bars,
 * radio buttons and menus. Those pointers own nothing, so they may be followed only while the
 * matching peer lives. Nothing happens by itself: timers never tick, Run returns at once, and
 * posted calls wait for RunPosted.
 */
#pragma once

// A widget set without any toolkit, for tests of the class library and of
// the windows that need no screen: every peer keeps what it was told.

#include "tests/support/WindowFakes.h"
#include "vcl/Forms.h"
#include "vcl/Services.h"
#include "vcl/WidgetSet.h"

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Every control's peer: shows nothing.
class RecordingControl : public virtual TControlPeer {
public:
    // The base is virtual so that a peer which reaches TControlPeer again through its own
    // interface shares one base, and these empty bodies serve for both. A test cannot read bounds,
    // visibility or focus back from here.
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
    // Kept because TextExtent measures it: a caption of 5 bytes is 30 wide and 13 high, an empty
    // one 0 wide. Bytes are counted, not letters, so a two-byte UTF-8 letter adds 12, and a line
    // break adds 6 to the width and nothing to the height.
    void SetCaption(const std::string &caption) override { caption_ = caption; }
    // Six pixels a character, thirteen high.
    [[nodiscard]] TSize TextExtent() const override { return {static_cast<int>(caption_.size()) * 6, 13}; }
    // The default tail whatever the caption, so layout that follows the last line of a text gets
    // no real position here.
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
    // Changes this button alone. The marks of a group stay exclusive only if the caller unchecks
    // the others.
    void SetChecked(bool checked) override { shownChecked = checked; }
    void SetTabStop(bool /*tabStop*/) override {}
    bool shownChecked = false;
};

class RecordingTrackBar final : public RecordingControl, public TTrackBarPeer {
public:
    void SetRange(int /*min*/, int /*max*/) override {}
    // Kept as given, since SetRange drops its limits: after a range of 0 to 10, a position of 15
    // still reads 15.
    void SetPosition(int position) override { shownPosition = position; }
    void SetFrequency(int /*frequency*/) override {}
    void SetSteps(int /*lineSize*/, int /*pageSize*/) override {}
    int shownPosition = 0;
};

class RecordingImage final : public RecordingControl, public TImagePeer {
public:
    void SetPicture(const char * /*picture*/) override {}
    // The same size for any picture, even before one is set.
    [[nodiscard]] TSize PictureSize() const override { return {32, 32}; }
};

// Records the progress it was told each time it was to be drawn again.
class RecordingGauge final : public RecordingControl, public TGaugePeer {
public:
    // Equal values are not merged: progress 0, 50, 50 leaves three entries in drawn, so its size
    // counts the calls. Only the latest colour is kept.
    void SetState(int progress, TColor foreColor) override {
        drawn.push_back(progress);
        colour = foreColor;
    }
    std::vector<int> drawn;
    TColor colour = clBlack;
};

// Visibility is a single flag, false until the form is first shown; the reference to the form
// serves only to report a close.
class RecordingForm final : public TFormPeer {
public:
    explicit RecordingForm(TForm &form) : form_(form) {}
    void SetCaption(const std::string & /*caption*/) override {}
    void SetIcon(std::span<const char *const> /*drawings*/) override {}
    void SetIcon(const TImageList & /*images*/, int /*index*/) override {}
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    // The flag falls first, so code run by Closed already finds the window hidden. No member is
    // used after that call, which keeps this order sound even if closing leads to the end of this
    // peer.
    void Close() override {
        visible_ = false;
        form_.Closed();
    }
    // Returns at once instead of waiting for the window to close, so code after a modal call runs
    // while the form still counts as visible.
    void ShowModal() override { Show(); }
    [[nodiscard]] bool Visible() const override { return visible_; }
    // Also shows a form that was hidden, as no separate minimised state is kept.
    void Restore() override { visible_ = true; }
    void SetStayOnTopWhileActive(bool /*stayOnTop*/) override {}
    [[nodiscard]] TControl *FocusedControl() const override { return nullptr; }

private:
    TForm &form_;
    bool visible_ = false;
};

class RecordingMenuItem final : public TMenuItemPeer {
public:
    void SetDefault(bool isDefault) override { shownDefault = isDefault; }
    bool shownDefault = false;
};

class NoMenu final : public TMenuPeer {
public:
    // The nesting is dropped and the menu keeps no pointer to the item's peer; the returned
    // pointer is the only way to it.
    std::unique_ptr<TMenuItemPeer> AddItem(TMenuItem & /*item*/, TMenuItemPeer * /*under*/,
                                           bool /*opensSubmenu*/) override {
        return std::make_unique<RecordingMenuItem>();
    }
    // Only the place is noted, once for each call. No item is chosen, so a test must trigger the
    // item's action itself.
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

// A back end without a toolkit: its peers record what they are told, and
// posted calls wait in a queue until the test runs them, as an event loop
// would.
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
        // Noted before ownership passes to the caller; the move leaves the peer's address
        // unchanged. Entries stay in order of creation and are not removed when a peer goes, so
        // with two windows the second one's buttons follow the first one's.
        radios.push_back(peer.get());
        return peer;
    }
    std::unique_ptr<TTrackBarPeer> CreateTrackBar(TTrackBar & /*slider*/, TForm & /*form*/,
                                                  TControl * /*parent*/) override {
        auto peer = std::make_unique<RecordingTrackBar>();
        // Only the latest is remembered: a second track bar replaces the first here.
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
        // Menu bars and popup menus alike land here, so the order in which a window creates them
        // decides which one a test sees.
        lastMenu = menu.get();
        return menu;
    }
    // The tick is discarded, so starting the timer can never call it.
    std::unique_ptr<TTimerPeer> CreateTimer(std::function<void()> /*tick*/) override {
        return std::make_unique<NoTimer>();
    }
    std::unique_ptr<TImageListPeer> CreateImageList() override { return std::make_unique<NoImages>(); }
    // A set of stand-ins, which the application owns.
    std::unique_ptr<TServices> CreateServices() override { return std::make_unique<FakeServices>(); }
    // Does not run the posted calls either; those still need RunPosted.
    int Run() override { return 0; }
    void SetTitle(const std::string & /*title*/) override {}
    void SetDesktopFileName(const std::string & /*id*/) override {}
    void SubstituteFace(const TFaceSubstitute & /*substitute*/) override {}
    void KeepDesignedLook() override {}
    void SetIcon(std::span<const char *const> /*drawings*/) override {}
    // The queue has no lock, so calls to Post and RunPosted must not overlap.
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }

    void RunPosted() {
        while (!posted.empty()) {
            // Taken out of the queue before it runs, so the call may itself post: with A and B
            // waiting and A posting C, the order is A, B, C, all in one RunPosted. A call that
            // posts itself again every time would keep this loop from ending.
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
};
