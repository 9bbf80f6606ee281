#pragma once

// The controls of the windows. Each keeps every property and applies every
// rule of its kind, and hands what is to be shown to its peer, the back
// end's control; the peer reports what the user did.

#include "vcl/Classes.h"
#include "vcl/WidgetSet.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class TForm;

class TControl : public TObject {
public:
    ~TControl() override;

    [[nodiscard]] const std::string &Name() const { return name_; }
    [[nodiscard]] TForm &Form() const { return form_; }
    [[nodiscard]] TControl *Parent() const { return parent_; }

    [[nodiscard]] const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    [[nodiscard]] const std::string &Hint() const { return hint_; }
    void SetHint(const std::string &hint);
    [[nodiscard]] const TFontLook &Font() const { return font_; }
    void SetFont(const TFontLook &look);
    void SetCursor(TCursor cursor);
    // What screen readers call it where its caption does not say.
    void SetAccessibleName(const std::string &name);
    // A text or picture that opens something when clicked, read as a link.
    void PresentAsLink();
    // A picture that only decorates: screen readers leave it out.
    void PresentAsDecoration();
    void SetFocus();
    void Repaint();

    // In the coordinates of the parent; an auto-sized text's or a picture's
    // size is its content's.
    [[nodiscard]] TRect BoundsRect() const { return bounds_; }
    void SetBounds(const TRect &bounds);
    [[nodiscard]] int Left() const { return bounds_.Left; }
    [[nodiscard]] int Top() const { return bounds_.Top; }
    [[nodiscard]] int Width() const { return bounds_.Width; }
    [[nodiscard]] int Height() const { return bounds_.Height; }
    void SetLeft(int left);
    void SetTop(int top);

    TNotifyEvent OnClick;
    // Runs OnClick through the application's guarded path (back ends and tests).
    void Click();
    // Its access letter was pressed: true when the control takes it.
    virtual bool AccessKey() { return false; }

    [[nodiscard]] TControlPeer &Peer() const { return *peer_; }

protected:
    TControl(TForm &form, TControl *parent, std::string name);

    // Takes the control's peer; a control with a caption hands it on too.
    template <typename Peer> Peer &Attach(std::unique_ptr<Peer> peer) {
        Peer &typed = *peer;
        if constexpr (std::is_base_of_v<TCaptionPeer, Peer>) {
            captionPeer_ = &typed;
        }
        peer_ = std::move(peer);
        return typed;
    }
    // The box the control takes when asked for `bounds`: as asked, unless
    // its size follows what it shows.
    [[nodiscard]] virtual TRect Fitted(const TRect &bounds) const { return bounds; }
    // Takes the size that follows its content again.
    void Refit();

private:
    TForm &form_;
    TControl *parent_;
    std::string name_;
    std::string caption_;
    std::string hint_;
    bool enabled_ = true;
    bool visible_ = true;
    TFontLook font_;
    TRect bounds_;
    std::unique_ptr<TControlPeer> peer_;
    TCaptionPeer *captionPeer_ = nullptr;
};

// A text, one line as wide as its text when auto-sized, otherwise
// word-wrapped in its box, cutting off what does not fit. "&" marks an
// underlined letter ("&&" stands for one "&").
class TCustomText : public TControl {
public:
    [[nodiscard]] bool AutoSize() const { return autoSize_; }

    // Where the next word goes after the text: the end of its last line, or
    // the start of the line after it when `width` more pixels do not fit
    // there. In the coordinates of the parent.
    [[nodiscard]] TPoint NextWordPosition(int width) const;
    // Top of the line after the text's last line, in the parent's coordinates.
    [[nodiscard]] int NextLineTop() const;

    [[nodiscard]] TTextPeer &TextPeer() const { return *text_; }

protected:
    TCustomText(TForm &form, TControl *parent, const std::string &name, bool autoSize, int margin);
    void SetPeer(std::unique_ptr<TTextPeer> peer);
    [[nodiscard]] TRect Fitted(const TRect &bounds) const override;

private:
    bool autoSize_;
    int margin_; // each side of an auto-sized text
    TTextPeer *text_ = nullptr;
};

// A text drawn on its parent's background; auto-sized, its box is its text's.
class TLabel : public TCustomText {
public:
    TLabel(TForm &form, TControl *parent, const std::string &name, bool autoSize);
};

// A text in a box of its own; auto-sized, the box has a margin of
// kStaticTextMargin around the text.
class TStaticText : public TCustomText {
public:
    static constexpr int kStaticTextMargin = 1;

    TStaticText(TForm &form, TControl *parent, const std::string &name, bool autoSize);
};

class TGroupBox : public TControl {
public:
    TGroupBox(TForm &form, TControl *parent, const std::string &name);
};

// A sunken horizontal line that separates what lies above and below it.
class TBevel : public TControl {
public:
    TBevel(TForm &form, TControl *parent, const std::string &name);
};

class TButton : public TControl {
public:
    TButton(TForm &form, TControl *parent, const std::string &name);

    // Enter presses the window's default button unless another push button
    // has the focus.
    [[nodiscard]] bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool AccessKey() override;

private:
    TButtonPeer *button_;
    bool default_ = false;
};

// One of a group: the radio buttons with the same parent. OnClick runs each
// time the button becomes the checked one of its group, by the user or by
// the program, and at no other time.
class TRadioButton : public TControl {
public:
    TRadioButton(TForm &form, TControl *parent, const std::string &name);

    [[nodiscard]] bool Checked() const { return checked_; }
    // Checking one unchecks the others of its group and runs OnClick.
    void SetChecked(bool checked);
    bool AccessKey() override;

    // The user chose it (a click, a key).
    void UserChecked();
    // The next enabled, shown button of its group after it (`forward`) or
    // before it, round and round; itself when it is the only one.
    [[nodiscard]] TRadioButton *Neighbour(bool forward) const;

private:
    // The buttons of its group, itself included, in the order they were made.
    [[nodiscard]] std::vector<TRadioButton *> Group() const;

    TRadioButtonPeer *radio_;
    bool checked_ = false;
};

class TTrackBar : public TControl {
public:
    TTrackBar(TForm &form, TControl *parent, const std::string &name);

    [[nodiscard]] int Min() const { return min_; }
    [[nodiscard]] int Max() const { return max_; }
    void SetMin(int min);
    void SetMax(int max);
    [[nodiscard]] int Position() const { return position_; }
    // Held within Min..Max; a change runs OnChange.
    void SetPosition(int position);
    // The distance between tick marks.
    void SetFrequency(int frequency);
    void SetLineSize(int lineSize);
    void SetPageSize(int pageSize);

    // Every change notification: a change the program makes, each step,
    // every drag movement, and the end of a drag or key press even where the
    // position stays.
    TNotifyEvent OnChange;
    // Runs OnChange through the guarded path.
    void Changed();
    // The user moved it (or ended a move) to `position`.
    void UserMoved(int position);

private:
    void Clamp();

    TTrackBarPeer *slider_;
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    int lineSize_ = 1;
    int pageSize_ = 2;
};

// A picture of the program's resources (Pictures.h), sized to the picture and
// drawn on the parent's background; never takes the focus.
class TImage : public TControl {
public:
    TImage(TForm &form, TControl *parent, const std::string &name);

    [[nodiscard]] const char *Picture() const { return picture_; }
    void SetPicture(const char *picture);

protected:
    [[nodiscard]] TRect Fitted(const TRect &bounds) const override;

private:
    TImagePeer *image_;
    const char *picture_ = nullptr;
};

// A horizontal gauge: white background, one-pixel border, a bar in ForeColor
// and the value with "%" centred, readable over both parts.
class TCGauge : public TControl {
public:
    static constexpr int MinValue = 0;
    static constexpr int MaxValue = 100;

    TCGauge(TForm &form, TControl *parent, const std::string &name);

    [[nodiscard]] int Progress() const { return progress_; }
    // Held within MinValue..MaxValue; the gauge is drawn again only on a change.
    void SetProgress(int progress);
    [[nodiscard]] TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor color);

private:
    int progress_ = MinValue;
    TColor foreColor_ = clRed;
    TGaugePeer *gauge_;
};

// How every back end draws a gauge whose inner part (inside its border) is
// `innerWidth` pixels wide: the bar from the left, and the text centred, drawn
// twice, each time clipped to one part in a colour that stands out there.
struct TGaugeDrawing {
    std::string Text;   // "37%"
    int FilledWidth;    // of the inner part
    TColor TextOnEmpty; // over the white part
    TColor TextOnBar;   // over the bar: white on dark colours, black on light ones
};
[[nodiscard]] TGaugeDrawing GaugeDrawing(int progress, TColor foreColor, int innerWidth);

// A caption read once for its "&" marks: its text without them ("&&" stands
// for one "&") and where in that text each marked letter stands, the first
// being the access letter. Every back end reads captions through this.
struct TMarkedCaption {
    std::string Text;
    std::vector<std::size_t> Marked;
};
[[nodiscard]] TMarkedCaption ReadMarks(const std::string &caption);

// The caption without its "&" marks ("&&" stands for one "&").
[[nodiscard]] std::string StripMnemonic(const std::string &caption);
// The letter a caption marks with "&", in lower case; 0 where there is none.
[[nodiscard]] char AccessLetterOf(const std::string &caption);
