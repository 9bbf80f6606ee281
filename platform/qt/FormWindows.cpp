#include "platform/qt/FormWindows.h"

#include "platform/qt/Accessibility.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtPeers.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

QScreen *ScreenOf(const QWidget *widget) {
    return widget != nullptr ? widget->screen() : nullptr;
}

// Enter and the access letters go to the class library, which knows which
// control takes them.
bool HandDialogKey(TForm &form, const QKeyEvent &event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return modifiers == Qt::NoModifier && form.EnterPressed();
    }
    if ((modifiers == Qt::NoModifier || modifiers == Qt::AltModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z) {
        return form.AccessKeyPressed(static_cast<char>('a' + (event.key() - Qt::Key_A)));
    }
    return false;
}

// Tab and Shift+Tab go round in the form's order, not the toolkit's focus chain.
bool TabInFormOrder(const TForm &form, bool next) {
    if (const TControl *to = form.NextTabStop(form.FocusedControl(), !next)) {
        QtWidget(*to)->setFocus(Qt::TabFocusReason);
    }
    return true;
}

} // namespace

QPoint CentredTopLeft(const QRect &area, const QSize &outer) {
    const TPoint topLeft =
        CentredTopLeft(TRect{area.x(), area.y(), area.width(), area.height()}, outer.width(), outer.height());
    return {topLeft.X, topLeft.Y};
}

MainFormWindow::MainFormWindow(TForm &form, const QSize &client) : form_(form), client_(new QWidget(this)) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    client_->setFixedSize(client);
    setCentralWidget(client_);
    // Controls are made in stacking order, not in the order they are read.
    ReadInReadingOrder(*client_);
    FixSize();
}

void MainFormWindow::FixSize() {
    setFixedSize(sizeHint());
}

QAction *MainFormWindow::MenuItemFor(const QKeyEvent &event) const {
    if (event.modifiers() != Qt::AltModifier || event.key() < Qt::Key_A || event.key() > Qt::Key_Z ||
        QApplication::activePopupWidget() != nullptr) {
        return nullptr;
    }
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(event.key())));
    const QList<QAction *> items = menuBar()->actions();
    const auto item = std::find_if(items.begin(), items.end(), [&pressed](const QAction *action) {
        return action->menu() != nullptr && action->isVisible() && action->isEnabled() &&
               QKeySequence::mnemonic(action->text()) == pressed;
    });
    return item != items.end() ? *item : nullptr;
}

// Alt and the letter of a menu that drops down open it when the key press itself arrives,
// not when the window system first reports the keys. While a screen reader
// listens, the toolkit holds each key press until the accessibility registry
// has answered, but matches shortcuts at once: the menu would open before the
// held Alt press is delivered, and that Alt would close it again. The
// shortcut is therefore put off here and carried out from keyPressEvent, in
// the order the keys were pressed. A command on the bar itself keeps the
// shortcut: it runs at once, and a late Alt finds no menu open to close.
bool MainFormWindow::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride && !openingMenu_ &&
        MenuItemFor(*static_cast<QKeyEvent *>(event)) != nullptr) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void MainFormWindow::keyPressEvent(QKeyEvent *event) {
    if (!openingMenu_ && MenuItemFor(*event) != nullptr) {
        // Sent again, now matched as the menu bar's own shortcut, so the menu
        // opens exactly as Alt and its letter open it.
        openingMenu_ = true;
        QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(this, &again);
        openingMenu_ = false;
        event->accept();
        return;
    }
    if (HandDialogKey(form_, *event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainFormWindow::focusNextPrevChild(bool next) {
    return TabInFormOrder(form_, next);
}

void MainFormWindow::closeEvent(QCloseEvent *event) {
    QMainWindow::closeEvent(event);
    form_.Closed();
}

DialogFormWindow::DialogFormWindow(TForm &form, QWidget *owner, Qt::WindowFlags frame, const QSize &client,
                                   CentreOn centreOn)
    : QDialog(owner, frame), form_(form), centreOn_(centreOn) {
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setFixedSize(client);
    // Texts are created in stacking order, not in the order they are read.
    ReadInReadingOrder(*this);
    connect(this, &QDialog::finished, this, [this] { form_.Closed(); });
}

void DialogFormWindow::setVisible(bool visible) {
    if (visible && !isVisible()) {
        Centre();
    }
    QDialog::setVisible(visible);
}

void DialogFormWindow::StayOnTopWhileActive() {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { KeepOnTop(state == Qt::ApplicationActive); });
    KeepOnTop(QGuiApplication::applicationState() == Qt::ApplicationActive);
}

void DialogFormWindow::KeepOnTop(bool onTop) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // setWindowFlags would re-create the native window and hide it; the
    // window system takes the new stacking on the window as it is.
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle()) {
        window->setFlags(flags);
    }
}

void DialogFormWindow::Centre() {
    if (centreOn_ == CentreOn::Nothing) {
        return;
    }
    const QWidget *owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QScreen *screen = nullptr;
    if (centreOn_ == CentreOn::ActiveScreen) {
        screen = ScreenOf(QApplication::activeWindow());
        if (screen == nullptr) {
            screen = ScreenOf(owner);
        }
    }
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
    move(CentredTopLeft(area, size().grownBy(frame)));
}

bool DialogFormWindow::focusNextPrevChild(bool next) {
    return TabInFormOrder(form_, next);
}

void DialogFormWindow::keyPressEvent(QKeyEvent *event) {
    // No cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape || HandDialogKey(form_, *event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
