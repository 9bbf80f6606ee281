#include "Controls.h"

#include "Forms.h"

#include <algorithm>
#include <cctype>
#include <cmath>

TControl::TControl(TForm &form, TControl *parent, const TControlDesign &design)
    : form_(form), parent_(parent), name_(design.Name), kind_(design.Kind),
      peer_(Application->Widgets().CreateControl(*this, design, form, parent)) {
    form_.controls_.push_back(this);
}

TControl::~TControl() {
    std::erase(form_.controls_, this);
}

void TControl::SetCaption(const std::string &caption) {
    caption_ = caption;
    peer_->SetCaption(caption);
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
    font_ = look;
    peer_->SetFont(look);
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

TRect TControl::BoundsRect() const {
    return peer_->Bounds();
}

void TControl::SetBounds(const TRect &bounds) {
    peer_->SetBounds(bounds);
}

void TControl::SetLeft(int left) {
    TRect bounds = BoundsRect();
    bounds.Left = left;
    SetBounds(bounds);
}

void TControl::SetTop(int top) {
    TRect bounds = BoundsRect();
    bounds.Top = top;
    SetBounds(bounds);
}

void TControl::Click() {
    if (OnClick) {
        TApplication::RunHandler([this] { OnClick(this); });
    }
}

TLabel::TLabel(TForm &form, TControl *parent, const std::string &name, bool autoSize)
    : TControl(form, parent, {.Kind = TControlKind::Label, .Name = name, .AutoSize = autoSize}) {}

TStaticText::TStaticText(TForm &form, TControl *parent, const std::string &name, bool autoSize)
    : TControl(form, parent, {.Kind = TControlKind::StaticText, .Name = name, .AutoSize = autoSize}) {}

TPoint TStaticText::NextWordPosition(int width) const {
    const TTextTail last = Peer().LastLine();
    const TRect box = BoundsRect();
    const double left = last.Width + last.SpaceWidth;
    if (left + width <= box.Width) {
        return {box.Left + static_cast<int>(std::ceil(left)), box.Top + static_cast<int>(last.Top)};
    }
    return {box.Left, NextLineTop()};
}

int TStaticText::NextLineTop() const {
    const TTextTail last = Peer().LastLine();
    return Top() + static_cast<int>(std::ceil(last.Top + last.Height + last.Leading));
}

TGroupBox::TGroupBox(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::GroupBox, .Name = name}) {}

TBevel::TBevel(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::Bevel, .Name = name}) {}

TButton::TButton(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::Button, .Name = name}) {}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    Peer().SetDefault(isDefault);
}

bool TButton::AccessKey() {
    SetFocus();
    Click();
    return true;
}

TRadioButton::TRadioButton(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::RadioButton, .Name = name}) {}

bool TRadioButton::Checked() const {
    return Peer().Checked();
}

void TRadioButton::SetChecked(bool checked) {
    Peer().SetChecked(checked);
}

bool TRadioButton::AccessKey() {
    SetFocus();
    SetChecked(true);
    return true;
}

TTrackBar::TTrackBar(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::TrackBar, .Name = name}) {
    Peer().SetRange(min_, max_);
    Peer().SetSteps(lineSize_, pageSize_);
}

void TTrackBar::SetMin(int min) {
    min_ = min;
    max_ = std::max(max_, min_);
    Peer().SetRange(min_, max_);
}

void TTrackBar::SetMax(int max) {
    max_ = max;
    min_ = std::min(min_, max_);
    Peer().SetRange(min_, max_);
}

int TTrackBar::Position() const {
    return Peer().Position();
}

void TTrackBar::SetPosition(int position) {
    Peer().SetPosition(std::clamp(position, min_, max_));
}

void TTrackBar::SetFrequency(int frequency) {
    Peer().SetFrequency(frequency);
}

void TTrackBar::SetLineSize(int lineSize) {
    lineSize_ = lineSize;
    Peer().SetSteps(lineSize_, pageSize_);
}

void TTrackBar::SetPageSize(int pageSize) {
    pageSize_ = pageSize;
    Peer().SetSteps(lineSize_, pageSize_);
}

void TTrackBar::Changed() {
    if (OnChange) {
        TApplication::RunHandler([this] { OnChange(this); });
    }
}

TImage::TImage(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::Image, .Name = name}) {}

void TImage::SetPicture(const char *picture) {
    picture_ = picture;
    Peer().SetPicture(picture);
}

TCGauge::TCGauge(TForm &form, TControl *parent, const std::string &name)
    : TControl(form, parent, {.Kind = TControlKind::Gauge, .Name = name}) {
    Peer().SetProgress(progress_);
    Peer().SetForeColor(foreColor_);
}

void TCGauge::SetProgress(int progress) {
    progress = std::clamp(progress, MinValue, MaxValue);
    if (progress != progress_) {
        progress_ = progress;
        Peer().SetProgress(progress);
    }
}

void TCGauge::SetForeColor(TColor color) {
    if (color != foreColor_) {
        foreColor_ = color;
        Peer().SetForeColor(color);
    }
}

TGaugeDrawing GaugeDrawing(int progress, TColor foreColor, int innerWidth) {
    // Luminance weights of 11/32, 16/32 and 5/32; below the middle grey a colour is dark.
    constexpr int kMidGrey = 128;
    const int grey = (RedOf(foreColor) * 11 + GreenOf(foreColor) * 16 + BlueOf(foreColor) * 5) / 32;
    return {.Text = std::to_string(progress) + "%",
            .FilledWidth = innerWidth * progress / TCGauge::MaxValue,
            .TextOnEmpty = clBlack,
            .TextOnBar = grey < kMidGrey ? clWhite : clBlack};
}

std::string StripMnemonic(const std::string &caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        text += caption[i];
    }
    return text;
}

char AccessLetterOf(const std::string &caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
            }
            ++i;
        }
    }
    return 0;
}
