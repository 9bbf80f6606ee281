#include "DBusMenuExporter.h"

#include "DBusStructure.h"

#include <QAction>
#include <QDBusAbstractAdaptor>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>
#include <QStringList>
#include <QVariantMap>

#include <utility>

// The wire types of com.canonical.dbusmenu.
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuItemKeys {
    int id = 0;
    QStringList names;
};
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuItemList = QList<DBusMenuItem>;
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;
using DBusMenuEventList = QList<DBusMenuEvent>;

Q_DECLARE_METATYPE(DBusMenuItem)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuEvent)

// Found by argument-dependent lookup: beside the types they marshal.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item) {
    return WriteStructure(argument, item.id, item.properties);
}
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item) {
    return ReadStructure(argument, item.id, item.properties);
}
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &keys) {
    return WriteStructure(argument, keys.id, keys.names);
}
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &keys) {
    return ReadStructure(argument, keys.id, keys.names);
}
// (ia{sv}av): the children travel as variants holding the same structure.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children) {
        argument << QDBusVariant(QVariant::fromValue(child));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event) {
    return WriteStructure(argument, event.id, event.eventId, event.data, event.timestamp);
}
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event) {
    return ReadStructure(argument, event.id, event.eventId, event.data, event.timestamp);
}

namespace {

void RegisterDBusMenuTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<DBusMenuItemList>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        return true;
    }();
    Q_UNUSED(registered);
}

constexpr int kRootId = 0;
constexpr uint kLayoutRevision = 1; // the exported menu never changes its items
constexpr uint kProtocolVersion = 3;

class DBusMenuAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    explicit DBusMenuAdaptor(DBusMenuExporter *exporter)
        : QDBusAbstractAdaptor(exporter), exporter_(exporter) {}

    [[nodiscard]] uint Version() const { return kProtocolVersion; }
    [[nodiscard]] QString TextDirection() const { return QStringLiteral("ltr"); }
    [[nodiscard]] QString Status() const { return QStringLiteral("normal"); }
    [[nodiscard]] QStringList IconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                   DBusMenuLayoutItem &layout) {
        layout = {parentId, Properties(parentId, propertyNames), {}};
        if (parentId == kRootId && recursionDepth != 0) {
            const QList<QAction *> actions = Actions();
            for (int index = 0; index < actions.size(); ++index) {
                layout.children.append({IdOf(index), Properties(IdOf(index), propertyNames), {}});
            }
        }
        return kLayoutRevision;
    }

    DBusMenuItemList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames) {
        DBusMenuItemList items;
        for (const int id : ids) {
            if (id == kRootId || ActionOf(id) != nullptr) {
                items.append({id, Properties(id, propertyNames)});
            }
        }
        return items;
    }

    QDBusVariant GetProperty(int id, const QString &name) {
        return QDBusVariant(Properties(id, {name}).value(name));
    }

    void Event(int id, const QString &eventId, const QDBusVariant & /*data*/, uint /*timestamp*/) {
        if (eventId != QLatin1String("clicked")) {
            return;
        }
        if (QAction *action = ActionOf(id); action != nullptr && action->isEnabled()) {
            // After the reply: the host's call returns even when the
            // command ends the program.
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        }
    }

    QList<int> EventGroup(const DBusMenuEventList &events) {
        QList<int> unknown;
        for (const DBusMenuEvent &event : events) {
            if (ActionOf(event.id) == nullptr) {
                unknown.append(event.id);
            } else {
                Event(event.id, event.eventId, event.data, event.timestamp);
            }
        }
        return unknown;
    }

    bool AboutToShow(int /*id*/) { return false; }

    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors) {
        for (const int id : ids) {
            if (id != kRootId && ActionOf(id) == nullptr) {
                idErrors.append(id);
            }
        }
        return {};
    }

signals:
    void ItemsPropertiesUpdated(const DBusMenuItemList &updatedProps,
                                const DBusMenuItemKeysList &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    [[nodiscard]] QList<QAction *> Actions() const {
        const QMenu *menu = exporter_->Menu();
        return menu != nullptr ? menu->actions() : QList<QAction *>{};
    }
    [[nodiscard]] static int IdOf(qsizetype index) { return static_cast<int>(index) + 1; }
    [[nodiscard]] QAction *ActionOf(int id) const {
        const QList<QAction *> actions = Actions();
        return id >= 1 && id <= actions.size() ? actions.at(id - 1) : nullptr;
    }

    [[nodiscard]] QVariantMap Properties(int id, const QStringList &wanted) const {
        QVariantMap properties;
        if (id == kRootId) {
            properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        } else if (const QAction *action = ActionOf(id); action != nullptr) {
            if (action->isSeparator()) {
                properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                properties.insert(QStringLiteral("label"), DBusMenuLabel(action->text()));
                properties.insert(QStringLiteral("enabled"), action->isEnabled());
            }
            properties.insert(QStringLiteral("visible"), action->isVisible());
        }
        if (!wanted.isEmpty()) {
            for (auto it = properties.begin(); it != properties.end();) {
                it = wanted.contains(it.key()) ? std::next(it) : properties.erase(it);
            }
        }
        return properties;
    }

    DBusMenuExporter *exporter_;
};

} // namespace

QString DBusMenuLabel(const QString &caption) {
    QString label;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
            if (caption.at(i) != QLatin1Char('&')) {
                label += QLatin1Char('_');
            }
            label += caption.at(i) == QLatin1Char('_') ? QStringLiteral("__") : QString(caption.at(i));
        } else if (c == QLatin1Char('_')) {
            label += QStringLiteral("__");
        } else {
            label += c;
        }
    }
    return label;
}

DBusMenuExporter::DBusMenuExporter(QDBusConnection bus, QString path, QMenu *menu)
    : bus_(std::move(bus)), path_(std::move(path)), menu_(menu) {
    RegisterDBusMenuTypes();
    new DBusMenuAdaptor(this);
    registered_ = bus_.registerObject(path_, this, QDBusConnection::ExportAdaptors);
}

DBusMenuExporter::~DBusMenuExporter() {
    if (registered_) {
        bus_.unregisterObject(path_);
    }
}

#include "DBusMenuExporter.moc"
