/*
 * Keeps the state of each control and passes it on to a native peer made by the application's
 * widget set. Constructors enter the control in its form's list and attach the peer, which the
 * setters then rely on. Bounds go through Fitted, so text and pictures that size themselves can
 * override the width and height asked for. Clicks and slider moves reach the event handlers
 * through RunHandler. The free functions at the end work out how a gauge is drawn and how '&'
 * marks in captions are read.
 */
#include "vcl/Controls.h"

#include "vcl/Forms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

TControl::TControl(TForm &form, TControl *parent, std::string name)
    : form_(form), parent_(parent), name_(std::move(name)), font_(form.Font()) {
    // The list holds plain pointers in creation order, which the destructor takes out again;
    // TRadioButton::Group searches it.
    form_.controls_.push_back(this);
}

TControl::~TControl() {
    std::erase(form_.controls_, this);
}

void TControl::SetCaption(const std::string &caption) {
    caption_ = caption;
    // Not every control has a peer that shows a caption; the text is kept in either case.
    if (captionPeer_ != nullptr) {
        captionPeer_->SetCaption(caption);
    }
    Refit();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        peer_->SetEnabled(enabled);
    }
}

void TControl::SetVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        peer_->SetVisible(visible);
    }
}

void TControl::SetHint(const std::string &hint) {
    hint_ = hint;
    peer_->SetHint(hint);
}

void TControl::SetFont(const TFontLook &look) {
    font_ = InWindowFont(look, form_.Font());
    peer_->SetFont(font_);
    // Measuring has to wait until the peer has the new font.
    Refit();
}

void TControl::SetCursor(TCursor cursor) {
    peer_->SetCursor(cursor);
}

void TControl::SetAccessibleName(const std::string &name) {
    peer_->SetAccessibleName(name);
}

void TControl::PresentAsLink() {
    peer_->PresentAsLink();
}

void TControl::PresentAsDecoration() {
    peer_->PresentAsDecoration();
}

void TControl::SetFocus() {
    peer_->SetFocus();
}

void TControl::Repaint() {
    peer_->Repaint();
}

void TControl::SetBounds(const TRect &bounds) {
    // bounds_ holds the fitted rectangle, not the one asked for, so that it agrees with the native
    // control.
    bounds_ = Fitted(bounds);
    peer_->SetBounds(bounds_);
}

void TControl::Refit() {
    const TRect fitted = Fitted(bounds_);
    // Skips the peer when the content still has the same size.
    if (fitted != bounds_) {
        SetBounds(fitted);
    }
}

void TControl::SetLeft(int left) {
    TRect bounds = bounds_;
    bounds.Left = left;
    SetBounds(bounds);
}

void TControl::SetTop(int top) {
    TRect bounds = bounds_;
    bounds.Top = top;
    SetBounds(bounds);
}

void TControl::Click() {
    if (OnClick) {
        TCustomApplication::RunHandler([this] { OnClick(this); });
    }
}

TCustomText::TCustomText(TForm &form, TControl *parent, const std::string &name, bool autoSize, int margin)
    : TControl(form, parent, name), autoSize_(autoSize), margin_(margin) {}

void TCustomText::SetPeer(std::unique_ptr<TTextPeer> peer) {
    text_ = &Attach(std::move(peer));
}

// The margin lies on both sides: a text of 100 by 13 with a margin of 2 gives a box of 104 by 17.
// Only the corner of the given bounds is used then.
TRect TCustomText::Fitted(const TRect &bounds) const {
    if (!autoSize_) {
        return bounds;
    }
    const TSize text = text_->TextExtent();
    return {bounds.Left, bounds.Top, text.Width + 2 * margin_, text.Height + 2 * margin_};
}

// Finds where a word of this width would go on after the text. With a box at Left 20, 357 wide,
// and a last line of 190.25 plus a space of 3.25, a word 30 wide ends at 223.5 and fits, so X is
// 20 + 194 = 214. After a last line of 340 it would end at 373.25, so it goes to the start of the
// next line.
TPoint TCustomText::NextWordPosition(int width) const {
    const TTextTail last = text_->LastLine();
    const TRect box = BoundsRect();
    const double left = last.Width + last.SpaceWidth;
    if (left + width <= box.Width) {
        return {box.Left + static_cast<int>(std::ceil(left)), box.Top + static_cast<int>(last.Top)};
    }
    return {box.Left, NextLineTop()};
}

int TCustomText::NextLineTop() const {
    const TTextTail last = text_->LastLine();
    // Rounds up so the next line does not run into this one: 26 + 13 + 0.5 gives 40 below Top.
    return Top() + static_cast<int>(std::ceil(last.Top + last.Height + last.Leading));
}

TLabel::TLabel(TForm &form, TControl *parent, const std::string &name, bool autoSize)
    : TCustomText(form, parent, name, autoSize, 0) {
    SetPeer(Application->Widgets().CreateLabel(*this, form, parent, !autoSize));
}

TStaticText::TStaticText(TForm &form, TControl *parent, const std::string &name, bool autoSize)
    : TCustomText(form, parent, name, autoSize, kStaticTextMargin) {
    SetPeer(Application->Widgets().CreateStaticText(*this, form, parent, !autoSize));
}

TGroupBox::TGroupBox(TForm &form, TControl *parent, const std::string &name) : TControl(form, parent, name) {
    Attach(Application->Widgets().CreateGroupBox(*this, form, parent));
}

TBevel::TBevel(TForm &form, TControl *parent, const std::string &name) : TControl(form, parent, name) {
    Attach(Application->Widgets().CreateBevel(*this, form, parent));
}

TButton::TButton(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, name),
      button_(&Attach(Application->Widgets().CreateButton(*this, form, parent))) {}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    button_->SetDefault(isDefault);
}

bool TButton::AccessKey() {
    // Focus moves first, so if the handler moves it elsewhere, that move is the last one.
    SetFocus();
    Click();
    return true;
}

TRadioButton::TRadioButton(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, name),
      radio_(&Attach(Application->Widgets().CreateRadioButton(*this, form, parent))) {
    // A new button is unchecked, and SetChecked makes it a tab stop once it is checked.
    radio_->SetTabStop(false);
}

// Checks or unchecks the button and keeps at most one of its group checked. The others are cleared
// before Click, so OnClick finds the group settled. Clearing them runs no handler and goes no
// deeper, because the loop and the click belong to checking only. Checking from code runs OnClick
// as well, but checking a button that is already checked does not.
void TRadioButton::SetChecked(bool checked) {
    if (checked == checked_) {
        radio_->SetChecked(checked); // the native control may have changed on its own
        return;
    }
    checked_ = checked;
    if (checked) {
        for (TRadioButton *other : Group()) {
            if (other != this) {
                other->SetChecked(false);
            }
        }
    }
    radio_->SetChecked(checked);
    radio_->SetTabStop(checked); // Tab reaches the checked one of a group and no other
    if (checked) {
        Click();
    }
}

void TRadioButton::UserChecked() {
    SetChecked(true);
}

std::vector<TRadioButton *> TRadioButton::Group() const {
    std::vector<TRadioButton *> group;
    for (TControl *control : Form().Controls()) {
        auto *radio = dynamic_cast<TRadioButton *>(control);
        // Buttons with the same parent form a group, this one included; those placed directly on
        // the form share a null parent.
        if (radio != nullptr && radio->Parent() == Parent()) {
            group.push_back(radio);
        }
    }
    return group;
}

TRadioButton *TRadioButton::Neighbour(bool forward) const {
    std::vector<TRadioButton *> group = Group();
    // This button stays in even when disabled or hidden, so the search below finds it and count is
    // at least 1.
    std::erase_if(group, [this](const TRadioButton *radio) {
        return radio != this && !(radio->Enabled() && radio->Visible());
    });
    const auto at = std::find(group.begin(), group.end(), this);
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    // Going back adds count - 1 to avoid a negative remainder: in a group of three, back from 0
    // gives 2 % 3 = 2, and forward from 2 gives 3 % 3 = 0. A button alone gets itself.
    return group[static_cast<std::size_t>(((at - group.begin()) + (forward ? 1 : count - 1)) % count)];
}

bool TRadioButton::AccessKey() {
    SetFocus();
    UserChecked();
    return true;
}

TTrackBar::TTrackBar(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, name),
      slider_(&Attach(Application->Widgets().CreateTrackBar(*this, form, parent))) {
    // Gives the new slider the values the fields start with, the range before the position that
    // has to lie in it.
    slider_->SetRange(min_, max_);
    slider_->SetSteps(lineSize_, pageSize_);
    slider_->SetPosition(position_);
}

void TTrackBar::SetMin(int min) {
    min_ = min;
    // Keeps min_ <= max_, which std::clamp requires. With a range of 0 to 10, SetMin(20) makes it
    // 20 to 20 and moves the position to 20, which runs OnChange.
    max_ = std::max(max_, min_);
    slider_->SetRange(min_, max_);
    Clamp();
}

void TTrackBar::SetMax(int max) {
    max_ = max;
    min_ = std::min(min_, max_);
    slider_->SetRange(min_, max_);
    Clamp();
}

void TTrackBar::Clamp() {
    // Passes the position on only if the new range changes it, hence the second call, which brings
    // the slider back in line regardless.
    SetPosition(position_);
    slider_->SetPosition(position_); // the native control may have clamped on its own
}

void TTrackBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    // A change made by code runs OnChange too; setting the same position again does not, which
    // ends any loop of handlers that set each other's value.
    if (position != position_) {
        position_ = position;
        slider_->SetPosition(position);
        Changed();
    }
}

void TTrackBar::SetFrequency(int frequency) {
    slider_->SetFrequency(frequency);
}

void TTrackBar::SetLineSize(int lineSize) {
    lineSize_ = lineSize;
    slider_->SetSteps(lineSize_, pageSize_);
}

void TTrackBar::SetPageSize(int pageSize) {
    pageSize_ = pageSize;
    slider_->SetSteps(lineSize_, pageSize_);
}

void TTrackBar::Changed() {
    if (OnChange) {
        TCustomApplication::RunHandler([this] { OnChange(this); });
    }
}

void TTrackBar::UserMoved(int position) {
    // The slider has already moved, so the position is not sent back to it. OnChange runs even if
    // the value is the same.
    position_ = std::clamp(position, min_, max_);
    Changed();
}

TImage::TImage(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, name), image_(&Attach(Application->Widgets().CreateImage(*this, form, parent))) {
}

void TImage::SetPicture(const char *picture) {
    picture_ = picture;
    image_->SetPicture(picture);
    // The size comes from the picture, so the peer must have it first.
    Refit();
}

TRect TImage::Fitted(const TRect &bounds) const {
    const TSize size = image_->PictureSize();
    return {bounds.Left, bounds.Top, size.Width, size.Height};
}

TCGauge::TCGauge(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, name), gauge_(&Attach(Application->Widgets().CreateGauge(*this, form, parent))) {
    gauge_->SetState(progress_, foreColor_);
}

void TCGauge::SetProgress(int progress) {
    progress = std::clamp(progress, MinValue, MaxValue);
    // Compared after clamping, so values beyond the end of a full gauge cause no further redraw.
    if (progress != progress_) {
        progress_ = progress;
        gauge_->SetState(progress_, foreColor_);
    }
}

void TCGauge::SetForeColor(TColor color) {
    if (color != foreColor_) {
        foreColor_ = color;
        gauge_->SetState(progress_, foreColor_);
    }
}

TGaugeDrawing GaugeDrawing(int progress, TColor foreColor, int innerWidth) {
    // Luminance weights of 11/32, 16/32 and 5/32; below the middle grey a colour is dark.
    constexpr int kMidGrey = 128;
    // The weights add up to 32, so grey stays within 0 to 255. Pure blue gives 255 * 5 / 32 = 39,
    // which is dark and gets white text; yellow gives 255 * 27 / 32 = 215 and gets black.
    const int grey = (RedOf(foreColor) * 11 + GreenOf(foreColor) * 16 + BlueOf(foreColor) * 5) / 32;
    // The width is multiplied before dividing, since progress / MaxValue alone would be 0 in whole
    // numbers until the gauge is full.
    return {.Text = std::to_string(progress) + "%",
            .FilledWidth = innerWidth * progress / TCGauge::MaxValue,
            .TextOnEmpty = clBlack,
            .TextOnBar = grey < kMidGrey ? clWhite : clBlack};
}

// Splits a caption into the text to show and the positions of its marked letters. "Save && E&xit"
// becomes "Save & Exit" with position 8 marked: a double '&' stands for one, and a single '&' at
// the very end stays as text.
TMarkedCaption ReadMarks(const std::string &caption) {
    TMarkedCaption read;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&') {
                // Noted before the letter is appended, so the size is the index that letter is
                // about to get.
                read.Marked.push_back(read.Text.size());
            }
        }
        read.Text += caption[i];
    }
    return read;
}

std::string StripMnemonic(const std::string &caption) {
    return ReadMarks(caption).Text;
}

char AccessLetterOf(const std::string &caption) {
    const TMarkedCaption read = ReadMarks(caption);
    // The first mark counts if there are several, and '\0' means none: "&Cancel" gives 'c'. The
    // cast to unsigned char is needed because std::tolower is undefined for negative values other
    // than EOF.
    return read.Marked.empty()
               ? '\0'
               : static_cast<char>(std::tolower(static_cast<unsigned char>(read.Text[read.Marked.front()])));
}
