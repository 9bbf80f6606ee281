#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

// Publishes a menu's actions over D-Bus (com.canonical.dbusmenu), for
// notification-area hosts that draw the icon's menu themselves. Choosing an
// item there triggers the action, as choosing it in the menu does. The
// D-Bus context lets a call on an unknown item be answered with an error.
class DBusMenuExporter : public QObject, public QDBusContext {
    Q_OBJECT
public:
    // Registers the menu at `path` on `bus`; unregistered when destroyed.
    DBusMenuExporter(QDBusConnection bus, QString path, QMenu *menu);
    ~DBusMenuExporter() override;
    DBusMenuExporter(const DBusMenuExporter &) = delete;
    DBusMenuExporter &operator=(const DBusMenuExporter &) = delete;

    [[nodiscard]] bool Registered() const { return registered_; }
    [[nodiscard]] QMenu *Menu() const { return menu_; }

private:
    QDBusConnection bus_;
    QString path_;
    QPointer<QMenu> menu_;
    bool registered_ = false;
};

// A menu caption with "&" marks as dbusmenu writes it: "_" marks the access
// letter, "__" stands for a literal underscore, "&&" for one "&".
[[nodiscard]] QString DBusMenuLabel(const QString &caption);
