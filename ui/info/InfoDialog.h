#pragma once

#include "AppTexts.h"
#include "DesignColors.h"
#include "TStaticText.h"

#include <QDialog>
#include <QRect>
#include <QRgb>

class QPushButton;

// Where an information window is centred each time it is shown.
enum class CentreOn {
    Desktop,      // the whole desktop
    ActiveScreen, // the monitor that shows the program's active window
};

// Top-left corner of a window of `outer` size (frame included) centred in
// `area`; an offset that would be negative becomes 0.
[[nodiscard]] QPoint CentredTopLeft(const QRect &area, const QSize &outer);

// How a text is drawn: face, character height in pixels and colour.
struct TextLook {
    const char *family;
    int pixels;
    bool bold = false;
    bool systemInk = true; // the system's window-text colour, else `ink`
    QRgb ink = 0;
};

// A text of a fixed window definition. Static texts are child windows that
// paint their own background; labels are drawn on the window's background.
struct TextBox {
    enum class Kind { StaticText, Label };

    Kind kind;
    TStaticText::Sizing sizing;
    int left;
    int top;
    int width; // fixed boxes only; auto-sized ones follow their text
    int height;
    TextLook look;
    const char *text;
};

// The window font, regular and bold.
inline constexpr TextLook kWindowLook{.family = kWindowFontFamily, .pixels = kWindowFontPixels};
inline constexpr TextLook kWindowBoldLook{
    .family = kWindowFontFamily, .pixels = kWindowFontPixels, .bold = true};
// The title of the usage notes and about windows: Arial 16 pt, bold, navy.
inline constexpr TextLook kArialTitleLook{
    .family = kArialFamily, .pixels = 21, .bold = true, .systemInk = false, .ink = kNavy};

[[nodiscard]] TStaticText *CreateText(QWidget *parent, const TextBox &box);

// A push button of a fixed window definition; no hint when `hint` is null.
struct ButtonLayout {
    QRect box;
    const char *caption;
    const char *hint = nullptr;
};

[[nodiscard]] QPushButton *CreateButton(QWidget *parent, const ButtonLayout &layout);

// Where the next word goes after the word-wrapped text of `box`: the end of
// its last line, or the start of the line after it when `width` more pixels
// do not fit there. In the coordinates of the box's parent.
[[nodiscard]] QPoint NextWordPosition(const TStaticText &box, int width);

// Top of the line after the last line of the word-wrapped `box`, in the
// coordinates of its parent.
[[nodiscard]] int NextLineTop(const TStaticText &box);

// Releases a closed information window: the global pointer that holds it is
// cleared at once, and the window is destroyed once the handler that opened it
// has returned to the event loop.
template <typename Form> void ReleaseForm(Form *&global) {
    if (global != nullptr) {
        global->deleteLater();
    }
    global = nullptr;
}

// An information window: a fixed client size, centred each time it is shown,
// shown modally by its opener. Escape does nothing (there is no cancel
// button), and a button's access letter works with or without Alt. Screen
// readers read its controls top to bottom, each line left to right.
class InfoDialog : public QDialog {
    Q_OBJECT
public:
    void setVisible(bool visible) override;

protected:
    InfoDialog(QWidget *owner, Qt::WindowFlags frame, const QSize &client, CentreOn centreOn);

    // Runs each time the window is about to appear, before it is placed.
    virtual void AboutToShow() {}

    void keyPressEvent(QKeyEvent *event) override;

private:
    void Centre();
    [[nodiscard]] bool PressButtonWithAccessKey(const QKeyEvent &event);

    CentreOn centreOn_;
};
