#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QRect>

class TForm;

// CentredTopLeft of the class library, in Qt's terms.
[[nodiscard]] QPoint CentredTopLeft(const QRect &area, const QSize &outer);

// The main window: a menu bar above a client area of the designed size.
class MainFormWindow : public QMainWindow {
    Q_OBJECT
public:
    MainFormWindow(TForm &form, const QSize &client);

    [[nodiscard]] QWidget &Client() const { return *client_; }
    // The window is as large as its menu bar and client area, and no larger.
    void FixSize();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The menu bar's drop-down menu whose access letter `event` (Alt and a letter) is.
    [[nodiscard]] QAction *MenuItemFor(const QKeyEvent &event) const;

    TForm &form_;
    QWidget *client_;
    bool openingMenu_ = false;
};

// Where an information window is centred each time it is shown.
enum class CentreOn {
    Nothing,      // where the window system puts it
    Desktop,      // the whole desktop
    ActiveScreen, // the monitor that shows the program's active window
};

// An information window: a fixed client size, centred each time it is shown.
// Escape does nothing (there is no cancel button). Screen readers read its controls top to
// bottom, each line left to right.
class DialogFormWindow : public QDialog {
    Q_OBJECT
public:
    DialogFormWindow(TForm &form, QWidget *owner, Qt::WindowFlags frame, const QSize &client,
                     CentreOn centreOn);

    void setVisible(bool visible) override;
    // Above every window of the desktop while the program is the active one.
    void StayOnTopWhileActive();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Centre();
    void KeepOnTop(bool onTop);

    TForm &form_;
    CentreOn centreOn_;
};
