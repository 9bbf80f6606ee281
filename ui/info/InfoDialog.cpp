/*
 * Gives the information windows their base behaviour and places words that continue a wrapped
 * text. CreateText and CreateButton turn layout entries into child widgets, while NextWordPosition
 * and NextLineTop both rely on LayOutLastLine to find where a paragraph ends. Showing a hidden
 * window runs AboutToShow, then Centre, and only then QDialog's own code. Key presses are tried as
 * access letters before QDialog sees them.
 */
#include "InfoDialog.h"

#include "Accessibility.h"
#include "Fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The last line of a word-wrapped text, laid out as the label paints it.
struct LastLine {
    qreal top = 0;
    qreal height = 0;
    qreal width = 0;
};

// Wraps the text at the box's contents width and overwrites `last` for each line, so the final one
// remains. `height` starts at minus the leading, which puts the first line at 0; with a line
// height of 13.4 and no leading, the second starts at ceil(13.4) = 14.
LastLine LayOutLastLine(const TStaticText &box) {
    QTextLayout layout(box.text(), box.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(box.font()).leading();
    LastLine last;
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.contentsRect().width());
        height = std::ceil(height + leading); // lines start on whole pixels
        line.setPosition(QPointF(0, height));
        last = {height, line.ascent() + line.descent(), line.naturalTextWidth()};
        height += last.height;
    }
    layout.endLayout();
    return last;
}

QScreen *ScreenOf(const QWidget *widget) {
    return widget != nullptr ? widget->screen() : nullptr;
}

} // namespace

QPoint CentredTopLeft(const QRect &area, const QSize &outer) {
    return area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                   std::max(0, (area.height() - outer.height()) / 2));
}

TStaticText *CreateText(QWidget *parent, const TextBox &box) {
    auto *text = new TStaticText(parent, box.sizing);
    text->setFont(DesignedFont(box.look.family, box.look.pixels, {.bold = box.look.bold, .italic = false}));
    if (!box.look.systemInk) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgb(box.look.ink));
        text->setPalette(palette);
    }
    text->setAutoFillBackground(box.kind == TextBox::Kind::StaticText);
    text->move(box.left, box.top);
    if (box.sizing == TStaticText::Sizing::Fixed) {
        text->resize(box.width, box.height);
    }
    text->SetCaption(QString::fromLatin1(box.text));
    return text;
}

QPushButton *CreateButton(QWidget *parent, const ButtonLayout &layout) {
    auto *button = new QPushButton(QString::fromLatin1(layout.caption), parent);
    button->setGeometry(layout.box);
    if (layout.hint != nullptr) {
        button->setToolTip(QString::fromLatin1(layout.hint));
    }
    return button;
}

QPoint NextWordPosition(const TStaticText &box, int width) {
    const LastLine last = LayOutLastLine(box);
    const QFontMetricsF metrics(box.font());
    // The space before the word counts too. A last line of 180 pixels and a space of 3 give 183; a
    // word of 25 then ends at 208, which fits in 357, so it goes 183 to the right of the box's
    // left edge.
    const qreal left = last.width + metrics.horizontalAdvance(QLatin1Char(' '));
    if (left + width <= box.contentsRect().width()) {
        return box.pos() + QPoint(static_cast<int>(std::ceil(left)), static_cast<int>(last.top));
    }
    return {box.x(), NextLineTop(box)};
}

int NextLineTop(const TStaticText &box) {
    const LastLine last = LayOutLastLine(box);
    const qreal leading = QFontMetricsF(box.font()).leading();
    // Rounds up as the loop in LayOutLastLine does, so the result is where a further line of this
    // text would start.
    return box.y() + static_cast<int>(std::ceil(last.top + last.height + leading));
}

InfoDialog::InfoDialog(QWidget *owner, Qt::WindowFlags frame, const QSize &client, CentreOn centreOn)
    : QDialog(owner, frame), centreOn_(centreOn) {
    setFont(WindowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setFixedSize(client);
    // Texts are created in stacking order, not in the order they are read.
    ReadInReadingOrder(*this);
}

void InfoDialog::setVisible(bool visible) {
    // Only the change from hidden to visible places the window; a repeated show leaves it where
    // the user moved it. The `move` in Centre also keeps QDialog from choosing a position of its
    // own.
    if (visible && !isVisible()) {
        AboutToShow();
        Centre();
    }
    QDialog::setVisible(visible);
}

void InfoDialog::Centre() {
    const QWidget *owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QScreen *screen = nullptr;
    if (centreOn_ == CentreOn::ActiveScreen) {
        screen = ScreenOf(QApplication::activeWindow());
        if (screen == nullptr) {
            screen = ScreenOf(owner);
        }
    }
    // For Desktop the primary screen only gives access to the virtual geometry, which spans its
    // sibling screens too; for ActiveScreen it is the last resort.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = centreOn_ == CentreOn::Desktop ? screen->virtualGeometry() : screen->geometry();

    // The frame is known once a window has been on screen; until then the
    // window borrows the frame of its owner, drawn by the same window manager.
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull() && owner != nullptr && owner->isVisible() && owner->windowHandle() != nullptr) {
        frame = owner->windowHandle()->frameMargins();
    }
    // `move` positions the outer frame while `size` is the client area, so the margins are added:
    // 387x275 with margins of 3, 26, 3 and 3 counts as 393x304.
    move(CentredTopLeft(area, size().grownBy(frame)));
}

void InfoDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // no cancel button: Escape does nothing
        return;
    }
    if (PressButtonWithAccessKey(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool InfoDialog::PressButtonWithAccessKey(const QKeyEvent &event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier) {
        return false;
    }
    const auto buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // For "&OK" the mnemonic is Alt+O, and only its key part is compared, so O and Alt+O both
        // match, while Shift+O was refused above. A caption without an access letter gives an
        // empty sequence, which must be ruled out before `key[0]` is read.
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (!key.isEmpty() && key[0].key() == event.key() && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}
