/*
 * Keeps a window's ownership, events and keyboard rules, and leaves showing and closing to its
 * peer. Show, ShowModal and Restore run OnShow for a hidden window before they call the peer; the
 * back end reports back through Closed, EnterPressed and AccessKeyPressed. The keyboard methods
 * search controls_ in its stored order. An owned window dies with its owner unless Release has
 * handed it to a posted call.
 */
#include "vcl/Forms.h"

#include "vcl/Controls.h"

#include <algorithm>
#include <iterator>

TPoint CentredTopLeft(const TRect &area, int outerWidth, int outerHeight) {
    // An area at Left 100, 1000 wide, puts a window 600 wide at 100 + 200 = 300; one 1200 wide
    // gives -100, held to 0, so it starts at 100.
    return {area.Left + std::max(0, (area.Width - outerWidth) / 2),
            area.Top + std::max(0, (area.Height - outerHeight) / 2)};
}

// CreateForm receives this window before components_, ownedForms_ and controls_ are constructed,
// so it must not use them yet.
TForm::TForm(TForm *owner, const TFormDesign &design)
    : owner_(owner), design_(design), peer_(Application->Widgets().CreateForm(*this, design, owner)) {
    if (owner_ != nullptr) {
        owner_->ownedForms_.push_back(this);
    }
}

TForm::~TForm() {
    // Owned windows first: their peers may lie inside this one's.
    while (!ownedForms_.empty()) {
        delete ownedForms_.back(); // takes itself off the list
    }
    if (owner_ != nullptr) {
        std::erase(owner_->ownedForms_, this);
    }
    // Clearing here, not in the member destructors, also keeps controls_ alive while the controls
    // go.
    components_.clear(); // before the window that holds their peers
}

void TForm::SetCaption(const std::string &caption) {
    caption_ = caption;
    peer_->SetCaption(caption);
}

void TForm::SetIcon(std::span<const char *const> drawings) {
    peer_->SetIcon(drawings);
}

void TForm::SetIcon(const TImageList &images, int index) {
    peer_->SetIcon(images, index);
}

void TForm::Show() {
    Showing();
    peer_->Show();
}

void TForm::Hide() {
    peer_->Hide();
}

bool TForm::Visible() const {
    return peer_->Visible();
}

void TForm::Close() {
    peer_->Close();
}

void TForm::ShowModal() {
    Showing();
    peer_->ShowModal();
}

void TForm::Restore() {
    Showing();
    peer_->Restore();
}

void TForm::SetStayOnTopWhileActive(bool stayOnTop) {
    peer_->SetStayOnTopWhileActive(stayOnTop);
}

void TForm::Release() {
    // Whoever owned it no longer destroys it: the posted call does.
    if (owner_ != nullptr) {
        std::erase(owner_->ownedForms_, this);
        owner_ = nullptr;
    }
    // The call holds a bare pointer: release a window once, and let nothing else delete it
    // meanwhile.
    Application->Post([this] { delete this; });
}

void TForm::Showing() {
    // Tested before the peer shows the window, so a window already visible gets no second OnShow.
    // An error in the handler is reported and the window still appears.
    if (!Visible() && OnShow) {
        TCustomApplication::RunHandler([this] { OnShow(this); });
    }
}

TControl *TForm::FocusedControl() const {
    return peer_->FocusedControl();
}

namespace {

bool Shown(const TControl &control) {
    // A control's own flag is not enough: one inside a hidden group box counts as hidden too.
    for (const TControl *at = &control; at != nullptr; at = at->Parent()) {
        if (!at->Visible()) {
            return false;
        }
    }
    return true;
}

bool StopsTab(const TControl &control) {
    bool kind = dynamic_cast<const TButton *>(&control) != nullptr ||
                dynamic_cast<const TTrackBar *>(&control) != nullptr;
    if (const auto *radio = dynamic_cast<const TRadioButton *>(&control)) {
        // Tab enters a group at its checked button; a group with none checked is passed over.
        kind = radio->Checked();
    }
    return kind && control.Enabled() && Shown(control);
}

} // namespace

TControl *TForm::NextTabStop(const TControl *from, bool backwards) const {
    std::vector<TControl *> stops;
    std::copy_if(controls_.begin(), controls_.end(), std::back_inserter(stops),
                 [from](const TControl *control) { return control == from || StopsTab(*control); });
    if (stops.empty()) {
        return nullptr;
    }
    // A focused control that is no stop itself (a radio button just clicked
    // off) still marks where Tab goes on from.
    const auto at = std::find(stops.begin(), stops.end(), from);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t index = backwards ? count - 1 : 0;
    if (at != stops.end()) {
        // With three stops, forward from the last gives (2 + 1) % 3 = 0, and backwards from the
        // first (0 + 2) % 3 = 2.
        index = ((at - stops.begin()) + (backwards ? count - 1 : 1)) % count;
    }
    TControl *next = stops[static_cast<std::size_t>(index)];
    // `from` may come round to itself without being a stop; then nothing takes the focus.
    return StopsTab(*next) ? next : nullptr;
}

TButton *TForm::ButtonForEnter() const {
    if (auto *focused = dynamic_cast<TButton *>(FocusedControl())) {
        return focused;
    }
    for (TControl *control : controls_) {
        auto *button = dynamic_cast<TButton *>(control);
        if (button != nullptr && button->Default()) {
            return button;
        }
    }
    return nullptr;
}

bool TForm::EnterPressed() {
    TButton *button = ButtonForEnter();
    if (button == nullptr) {
        return false;
    }
    // A disabled or hidden button is not clicked, yet Enter still counts as handled.
    if (button->Enabled() && button->Visible()) {
        button->Click();
    }
    return true;
}

bool TForm::AccessKeyPressed(char letter) {
    for (TControl *control : controls_) {
        // `letter` must be lower case, as AccessLetterOf returns it. Where controls share a
        // letter, one that declines passes it on to the next.
        if (control->Enabled() && control->Visible() && AccessLetterOf(control->Caption()) == letter &&
            control->AccessKey()) {
            return true;
        }
    }
    return false;
}

void TForm::Closed() {
    if (OnClose) {
        TCustomApplication::RunHandler([this] { OnClose(this); });
    }
}

void TApplication::SetTitle(const std::string &title) {
    title_ = title;
    Widgets().SetTitle(title);
}

void TApplication::SetDesktopFileName(const std::string &id) {
    desktopFileName_ = id;
    Widgets().SetDesktopFileName(id);
}

void TApplication::SetIcon(std::span<const char *const> drawings) {
    Widgets().SetIcon(drawings);
}

void TApplication::SubstituteFace(const TFaceSubstitute &substitute) {
    Widgets().SubstituteFace(substitute);
}

void TApplication::KeepDesignedLook() {
    Widgets().KeepDesignedLook();
}

int TApplication::Run() {
    return Widgets().Run();
}
