#pragma once

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <cstdint>

// Reports when the tray manager that was there on Watch() goes away (its
// window is destroyed, as when the panel ends or restarts).
class XEmbedTrayWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject *parent = nullptr);
    ~XEmbedTrayWatch() override;
    XEmbedTrayWatch(const XEmbedTrayWatch &) = delete;
    XEmbedTrayWatch &operator=(const XEmbedTrayWatch &) = delete;

    void Watch();
    void Stop() { manager_ = 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void Gone();

private:
    std::uint32_t manager_ = 0; // the watched manager window, 0 for none
};

// The icon as a window of our own that the XEmbed tray manager embeds. The
// dock request is a message through the X server: nothing waits on the tray.
// TookPlace() comes once the tray has taken the window (a stalled tray takes
// it when it runs again), LeftTray() when it has given it back. Used instead
// of the toolkit's tray icon, whose first use asks a StatusNotifierWatcher on
// the bus and waits for it.
class XEmbedIcon final : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    XEmbedIcon();
    ~XEmbedIcon() override;
    XEmbedIcon(const XEmbedIcon &) = delete;
    XEmbedIcon &operator=(const XEmbedIcon &) = delete;

    // Sends the dock request; false when no tray manager runs.
    bool Dock();
    // Off the tray and the screen at once, its window gone with it: a tray
    // that answers late finds nothing to take.
    void Withdraw();
    void SetIcon(const QIcon &icon);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void TookPlace();
    void LeftTray();
    void LeftPressed(QPoint at);
    void LeftDoubleClicked(QPoint at);
    void MiddlePressed(QPoint at);
    void RightReleased(QPoint at);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ShowTrayBackground();

    QIcon icon_;
    QPixmap background_; // the tray under the icon, grabbed once per place
    bool docked_ = false;
};
