#pragma once

#include "platform/qt/DBusMenuTypes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

// Publishes a menu's actions over D-Bus (com.canonical.dbusmenu), for
// notification-area hosts that draw the icon's menu themselves. Choosing an
// item there triggers the action, as choosing it in the menu does. The
// interface's properties and methods below are what its adaptor, generated
// from the interface's description, calls; the D-Bus context lets a call on
// an unknown item be answered with an error.
class DBusMenuExporter : public QObject, public QDBusContext {
    Q_OBJECT
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    // Registers the menu at `path` on `bus`; unregistered when destroyed.
    DBusMenuExporter(QDBusConnection bus, QString path, QMenu *menu);
    ~DBusMenuExporter() override;
    DBusMenuExporter(const DBusMenuExporter &) = delete;
    DBusMenuExporter &operator=(const DBusMenuExporter &) = delete;

    [[nodiscard]] bool Registered() const { return registered_; }
    [[nodiscard]] QMenu *Menu() const { return menu_; }

    [[nodiscard]] uint Version() const;
    [[nodiscard]] QString TextDirection() const;
    [[nodiscard]] QString Status() const;
    [[nodiscard]] QStringList IconThemePath() const;

    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                   DBusMenuLayoutItem &layout);
    QList<DBusMenuItem> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent> &events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

private:
    void Carry(int id, const QString &eventId);
    void RejectUnknownId(int id);
    void RejectUnknownIds();
    [[nodiscard]] bool Known(int id) const;
    [[nodiscard]] QList<QAction *> Actions() const;
    [[nodiscard]] QAction *ActionOf(int id) const;
    [[nodiscard]] QVariantMap Properties(int id, const QStringList &wanted) const;

    QDBusConnection bus_;
    QString path_;
    QPointer<QMenu> menu_;
    bool registered_ = false;
};

// A menu caption with "&" marks as dbusmenu writes it: "_" marks the access
// letter, "__" stands for a literal underscore, "&&" for one "&".
[[nodiscard]] QString DBusMenuLabel(const QString &caption);
