#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

// True when an XEmbed tray manager owns the screen's tray selection (X11).
[[nodiscard]] bool XEmbedTrayRuns();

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
