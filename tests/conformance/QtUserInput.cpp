// The user's input and what is shown, through Qt: mouse and key events sent
// as QTest sends them, read back from the widgets.
#include "tests/conformance/UserInput.h"

#include "platform/qt/QtPeers.h"
#include "platform/qt/StaticTextWidget.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>
#include <QWindow>

#include <cmath>

namespace {

// Counted afresh in each ProcessEventsUntil call: 120000 ms is two minutes.
constexpr qint64 kDeadlineMs = 120000; // a loaded machine is slow, not broken

// Keys go to whichever widget of the application has the focus, even one outside `form`; the
// form's window receives them only when no widget has it. ShowActive is what gets the form active
// first, so that the focus lies where a user would find it.
QWidget *FocusTarget(const TForm &form) {
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus : QtWindow(form);
}

// One byte per character, so expected texts with characters beyond ASCII must be given in Latin-1,
// not UTF-8.
std::string Latin1Of(const QString &text) {
    return text.toLatin1().toStdString();
}

// Rounds up to whole pixels, so that a text needing part of a pixel counts as needing all of it,
// with a slack of 0.01 for floating-point noise: 12.005 gives 12, 12.3 gives 13.
int Up(qreal pixels) {
    return static_cast<int>(std::ceil(pixels - 0.01));
}

// The widest line and the height of the lines of `text` word-wrapped at `width`.
QSizeF WrappedSize(const QString &text, const QFont &font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    qreal height = -metrics.leading();
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line is laid out by being given its width; its ascent, descent and text width mean
        // nothing before that.
        line.setLineWidth(width);
        height = std::ceil(height + metrics.leading());
        height += line.ascent() + line.descent();
        // The natural width is that of the text itself, not of the line. Word wrapping does not
        // break inside a word, so a word longer than `width` makes the result wider than the room,
        // which is how a caller sees that it does not fit.
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

} // namespace

void ClickControl(const TControl &control) {
    QWidget *widget = QtWidget(control);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    ProcessEvents();
}

// The switch names each TKey and has no default, so a key added to the enum needs its own case
// here; without one, Key_unknown would be sent.
void PressKey(const TForm &form, TKey key) {
    Qt::Key code = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    switch (key) {
    case TKey::Enter:
        code = Qt::Key_Return;
        break;
    case TKey::KeypadEnter:
        // Qt tells the two Enter keys apart: the main one is Key_Return, the keypad's is Key_Enter
        // with the keypad modifier.
        code = Qt::Key_Enter;
        modifiers = Qt::KeypadModifier;
        break;
    case TKey::Tab:
        code = Qt::Key_Tab;
        break;
    case TKey::ShiftTab:
        // Qt reports Tab with Shift held as a key of its own, Key_Backtab, not as Key_Tab with a
        // modifier.
        code = Qt::Key_Backtab;
        modifiers = Qt::ShiftModifier;
        break;
    case TKey::Left:
        code = Qt::Key_Left;
        break;
    case TKey::Right:
        code = Qt::Key_Right;
        break;
    case TKey::PageUp:
        code = Qt::Key_PageUp;
        break;
    case TKey::PageDown:
        code = Qt::Key_PageDown;
        break;
    case TKey::Space:
        code = Qt::Key_Space;
        break;
    case TKey::Escape:
        code = Qt::Key_Escape;
        break;
    }
    QTest::keyClick(FocusTarget(form), code, modifiers);
    ProcessEvents();
}

void PressLetter(const TForm &form, char letter, bool alt) {
    QTest::keyClick(FocusTarget(form), letter, alt ? Qt::AltModifier : Qt::NoModifier);
    ProcessEvents();
}

void ChooseMenuItem(const TForm & /*form*/, const TMenuItem &item) {
    // Triggers the action directly without opening its menu, which is why the form is not needed.
    QtAction(item)->trigger();
    ProcessEvents();
}

void SlideTo(const TTrackBar &slider, int position) {
    auto *widget = qobject_cast<QSlider *>(QtWidget(slider));
    // The thumb is held down while it moves, so the slider goes through press, move and release as
    // in a drag. A slider without tracking takes over the new value only on release, so the last
    // setSliderDown is needed for the position to count.
    widget->setSliderDown(true);
    widget->setSliderPosition(position);
    widget->setSliderDown(false);
    ProcessEvents();
}

// As the accessibility bridge calls them for a screen reader: the same
// interfaces, in-process.
bool ActivateAccessibly(const TControl &control) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(QtWidget(control));
    QAccessibleActionInterface *actions = accessible != nullptr ? accessible->actionInterface() : nullptr;
    if (actions == nullptr || actions->actionNames().isEmpty()) {
        return false;
    }
    actions->doAction(actions->actionNames().first()); // the default action, as Orca's "activate"
    ProcessEvents();
    return true;
}

namespace {

// Depth-first search for the interface that stands for `object`, starting with `under` itself. The
// starting interface has depth 0 and anything deeper than 8 is not looked at, which bounds the
// walk. The interface found belongs to Qt's accessibility layer; callers must not delete it.
QAccessibleInterface *AccessibleOf(QAccessibleInterface *under, const QObject *object, int depth = 0) {
    if (under == nullptr || depth > 8) {
        return nullptr;
    }
    if (under->object() == object) {
        return under;
    }
    for (int i = 0; i < under->childCount(); ++i) {
        if (QAccessibleInterface *found = AccessibleOf(under->child(i), object, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

bool ChooseMenuItemAccessibly(const TForm &form, const TMenuItem &item) {
    // Reached from the window down, as a screen reader walks to it; a menu
    // not shown in the window (the tray's) from its own interface.
    QAction *action = QtAction(item);
    QAccessibleInterface *accessible =
        AccessibleOf(QAccessible::queryAccessibleInterface(QtWindow(form)), action);
    for (QObject *menu : action->associatedObjects()) {
        // The null check keeps the first interface found: the menus are tried only when the walk
        // from the window found nothing, and no more are searched after a hit.
        if (accessible == nullptr && menu->isWidgetType()) {
            accessible = AccessibleOf(QAccessible::queryAccessibleInterface(menu), action);
        }
    }
    QAccessibleActionInterface *actions = accessible != nullptr ? accessible->actionInterface() : nullptr;
    // Asks for the press action by name instead of taking the first one listed, so an item that
    // offers only other actions gives false.
    if (actions == nullptr || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
        return false;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    ProcessEvents();
    return true;
}

bool SetValueAccessibly(const TTrackBar &slider, int value) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(QtWidget(slider));
    QAccessibleValueInterface *values = accessible != nullptr ? accessible->valueInterface() : nullptr;
    if (values == nullptr) {
        return false;
    }
    // Sets the value in one step, without the press and release that SlideTo goes through.
    values->setCurrentValue(value);
    ProcessEvents();
    return true;
}

bool EveryAccessibleWayOffered() {
    // With true here, ASSERT_ACCESSIBLY reports a way that returned false as a failure and not as
    // a skipped test.
    return true;
}

// The window is shown before it is activated, since a hidden window cannot become active. If
// activation does not come in time, a warning is logged and the test goes on.
void ShowActive(TForm &form) {
    form.Show();
    QWidget *window = QtWindow(form);
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) {
        qWarning("the window did not become active");
    }
    ProcessEvents();
}

void ProcessEvents() {
    // Does not wait when nothing is pending; for work that finishes later, use ProcessEventsUntil.
    QCoreApplication::processEvents();
}

bool ProcessEventsUntil(const std::function<bool()> &done) {
    QElapsedTimer elapsed;
    elapsed.start();
    // `done` is asked before the clock is read, so a condition that already holds returns true
    // without handling events, and one met late still wins over the deadline.
    while (!done()) {
        if (elapsed.elapsed() > kDeadlineMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A short pause between rounds, so that waiting does not keep the processor busy.
        QTest::qWait(5);
    }
    return true;
}

ShownWindow ShownWindowOf(const TForm &form) {
    const QWidget *window = QtWindow(form);
    const auto *main = qobject_cast<const QMainWindow *>(window);
    // A main window's client area is its central widget, which leaves out the menu bar; other
    // windows count whole.
    const QSize client = main != nullptr ? main->centralWidget()->size() : window->size();
    // A window is taken as fixed when its minimum and maximum sizes are equal.
    return {.Caption = Latin1Of(window->windowTitle()),
            .ClientWidth = client.width(),
            .ClientHeight = client.height(),
            .OuterWidth = window->frameGeometry().width(),
            .OuterHeight = window->frameGeometry().height(),
            .Resizable = window->minimumSize() != window->maximumSize(),
            .Maximizable = window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint),
            .Minimizable = window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)};
}

ShownControl ShownControlOf(const TControl &control) {
    const QWidget *widget = QtWidget(control);
    // Fields that do not apply to the kind of widget found below keep their defaults.
    ShownControl shown;
    shown.Enabled = widget->isEnabled();
    shown.Hint = Latin1Of(widget->toolTip());
    if (const auto *text = qobject_cast<const StaticTextWidget *>(widget)) {
        shown.Text = Latin1Of(text->Caption());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        shown.Text = Latin1Of(button->text());
        shown.Checked = button->isChecked();
        if (const auto *push = qobject_cast<const QPushButton *>(widget)) {
            shown.Default = push->isDefault();
        }
    } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
        shown.Text = Latin1Of(group->title());
    } else if (const auto *slider = qobject_cast<const QSlider *>(widget)) {
        shown.Position = slider->value();
        shown.Min = slider->minimum();
        shown.Max = slider->maximum();
        shown.TickSpacing = slider->tickInterval();
    } else if (QAccessibleInterface *accessible =
                   QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
               accessible != nullptr && accessible->role() == QAccessible::ProgressBar) {
        shown.GaugeText = Latin1Of(accessible->text(QAccessible::Name));
    }
    return shown;
}

TSize ScreenSize() {
    // The whole screen, including what a taskbar or panel covers.
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return {size.width(), size.height()};
}

TRect ShownBoxOf(const TControl &control) {
    // The last two values are width and height; QRect's right() and bottom() would lie one pixel
    // short of the true edges.
    const QRect box = QtWidget(control)->geometry();
    return {box.left(), box.top(), box.width(), box.height()};
}

ShownAccessibly AccessibleOf(const TControl &control) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(QtWidget(control));
    if (accessible == nullptr) {
        return {};
    }
    return {.Name = Latin1Of(accessible->text(QAccessible::Name)),
            .Link = accessible->role() == QAccessible::Link,
            .Focusable = accessible->state().focusable != 0};
}

// Measures the text as StripMnemonic returns it and compares it with the room left for it. Kinds
// of control not handled here give all zeros.
TextFit TextFitOf(const TControl &control) {
    QWidget *widget = QtWidget(control);
    const QFont font = widget->font();
    const QFontMetricsF metrics(font);
    if (const auto *text = qobject_cast<const StaticTextWidget *>(widget)) {
        const QString shown = StripMnemonic(text->Caption());
        const QRect room = text->contentsRect();
        const QSizeF size = text->wordWrap() ? WrappedSize(shown, font, room.width())
                                             : QSizeF(metrics.horizontalAdvance(shown), metrics.height());
        return {Up(size.width()), Up(size.height()), room.width(), room.height()};
    }
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        // The style knows how much the round indicator takes; what remains is the room for the
        // text.
        const QRect room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        const QString shown = StripMnemonic(radio->text());
        return {Up(metrics.horizontalAdvance(shown)), Up(metrics.height()), room.width(), room.height()};
    }
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString shown = StripMnemonic(button->text());
        return {Up(metrics.horizontalAdvance(shown)), Up(metrics.height()), room.width(), room.height()};
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        const QString shown = StripMnemonic(group->title());
        // A group box's room is its whole widget, not just the strip its title is drawn in.
        return {Up(metrics.horizontalAdvance(shown)), Up(metrics.height()), group->width(), group->height()};
    }
    return {};
}

namespace {

DrawnPixels PixelsOf(const QImage &image, QRgb face) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    DrawnPixels drawn{.Width = argb.width(), .Height = argb.height(), .Argb = {}, .Face = face};
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // Stored row by row, so pixel (x, y) is at y * Width + x: in a 16-pixel-wide image,
            // (3, 2) is at 35.
            drawn.Argb.push_back(argb.pixel(x, y));
        }
    }
    return drawn;
}

} // namespace

ShownFont ShownFontOf(const TControl &control) {
    const QWidget *widget = QtWidget(control);
    // QFontInfo describes the font actually matched on this system, whereas the widget's QFont
    // holds only what was asked for.
    const QFontInfo info(widget->font());
    return {.Face = Latin1Of(info.family()),
            .CharacterHeight = static_cast<int>(std::lround(info.pixelSize() * widget->devicePixelRatioF())),
            .Bold = info.bold(),
            .Italic = info.italic(),
            .Underline = info.underline()};
}

DrawnPixels DrawnPictureOf(const TImage &image) {
    QWidget *widget = QtWidget(image);
    // Painted as on screen, over the window's face.
    QPixmap drawn(widget->size() * widget->devicePixelRatioF());
    // The pixmap is allocated in device pixels, and this ratio lets the widget paint in its own
    // units: 32 units at 1.5 fill 48 pixels.
    drawn.setDevicePixelRatio(widget->devicePixelRatioF());
    const QRgb face = widget->palette().color(QPalette::Window).rgba();
    // Filled before rendering, so the face shows through wherever the picture is clear;
    // DrawChildren alone leaves out the widget's own window background.
    drawn.fill(QColor::fromRgba(face));
    widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    return PixelsOf(drawn.toImage(), face);
}

DrawnPixels DrawnWindowIconOf(const TForm &form, int designedSize) {
    const QWidget *window = QtWindow(form);
    // The scale is applied here, and the pixmap is then asked for at ratio 1.0 so that it is not
    // applied twice: 16 at 1.5 gives 24. Face is fully transparent because the icon is not drawn
    // over a window.
    const int size = static_cast<int>(std::lround(designedSize * window->devicePixelRatioF()));
    // What the window system is handed: the icon's own drawing at that size.
    return PixelsOf(window->windowIcon().pixmap(QSize(size, size), 1.0).toImage(), qRgba(0, 0, 0, 0));
}

// Takes the first top-level window as standing for them all; before any window exists, the
// application's own ratio is used.
double DrawingScale() {
    const QWindow *window =
        QGuiApplication::topLevelWindows().isEmpty() ? nullptr : QGuiApplication::topLevelWindows().first();
    return window != nullptr ? window->devicePixelRatio() : qApp->devicePixelRatio();
}
