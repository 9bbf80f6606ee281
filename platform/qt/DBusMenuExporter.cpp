/*
 * Answers a notification-area host's D-Bus calls about a menu and turns its clicks into triggered
 * actions. Calls arrive through the adaptor, ids are checked against the menu's current actions,
 * and Properties builds the values that the layout and property calls return. The menu is treated
 * as one flat level under a root item, with ids taken from the actions' positions, so adding,
 * removing or reordering actions would change what an id means to the host. The stream operators
 * at the top define how the protocol's structures travel and must keep reading and writing in the
 * same field order.
 */
#include "platform/qt/DBusMenuExporter.h"

#include "platform/qt/DBusStructure.h"
#include "platform/qt/dbusmenuadaptor.h"
#include "vcl/Controls.h"

#include <QAction>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <utility>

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
    // The element type is named up front so that an item without children still writes a correctly
    // typed empty array.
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
        // The cast comes back to this operator for the child's own children, so the depth follows
        // the data received.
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

// QtDBus can only carry custom types that have been registered, lists included; the static makes
// this happen once per process.
void RegisterDBusMenuTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<QList<DBusMenuItem>>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    Q_UNUSED(registered);
}

constexpr int kRootId = 0;
constexpr uint kLayoutRevision = 1; // the exported menu never changes its items
constexpr uint kProtocolVersion = 3;

// Shifts positions by one because 0 is the root: the first action has id 1. ActionOf reverses
// this.
[[nodiscard]] int IdOf(qsizetype index) {
    return static_cast<int>(index) + 1;
}

} // namespace

// For example, the text "Save_as" with position 0 marked becomes "_Save__as". Latin-1 keeps one
// byte per character, so the marked positions fit the text being walked.
QString DBusMenuLabel(const QString &caption) {
    // The class library's "&" marks, as dbusmenu's "_" ones; a plain "_" doubled.
    const TMarkedCaption read = ReadMarks(caption.toLatin1().toStdString());
    QString label;
    for (std::size_t i = 0; i < read.Text.size(); ++i) {
        if (std::find(read.Marked.begin(), read.Marked.end(), i) != read.Marked.end()) {
            label += QLatin1Char('_');
        }
        const QChar c = QChar::fromLatin1(read.Text[i]);
        label += c == QLatin1Char('_') ? QStringLiteral("__") : QString(c);
    }
    return label;
}

DBusMenuExporter::DBusMenuExporter(QDBusConnection bus, QString path, QMenu *menu)
    : bus_(std::move(bus)), path_(std::move(path)), menu_(menu) {
    // The types and the adaptor must exist before the object is registered, since registration
    // exports the adaptors and lets calls in.
    RegisterDBusMenuTypes();
    new DBusMenuAdaptor(this);
    registered_ = bus_.registerObject(path_, this, QDBusConnection::ExportAdaptors);
}

DBusMenuExporter::~DBusMenuExporter() {
    // If registration failed, the path may belong to another object, which must not be removed
    // here.
    if (registered_) {
        bus_.unregisterObject(path_);
    }
}

uint DBusMenuExporter::Version() const {
    return kProtocolVersion;
}
QString DBusMenuExporter::TextDirection() const {
    return QStringLiteral("ltr");
}
QString DBusMenuExporter::Status() const {
    return QStringLiteral("normal");
}
QStringList DBusMenuExporter::IconThemePath() const {
    return {};
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                 DBusMenuLayoutItem &layout) {
    if (!Known(parentId)) {
        RejectUnknownId(parentId);
        return 0;
    }
    layout = {parentId, Properties(parentId, propertyNames), {}};
    // Depth 0 asks for the item alone. Any other value, negative ones included, gives the full
    // list, as there is just one level below the root. Other items are returned without children.
    if (parentId == kRootId && recursionDepth != 0) {
        const QList<QAction *> actions = Actions();
        for (int index = 0; index < actions.size(); ++index) {
            layout.children.append({IdOf(index), Properties(IdOf(index), propertyNames), {}});
        }
    }
    return kLayoutRevision;
}

QList<DBusMenuItem> DBusMenuExporter::GetGroupProperties(const QList<int> &ids,
                                                         const QStringList &propertyNames) {
    QList<DBusMenuItem> items;
    for (const int id : ids) {
        // Unknown ids are left out of the answer without an error, unlike in GetProperty.
        if (Known(id)) {
            items.append({id, Properties(id, propertyNames)});
        }
    }
    return items;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString &name) {
    if (!Known(id)) {
        RejectUnknownId(id);
        return {};
    }
    const QVariantMap properties = Properties(id, {name});
    // Also reached for a property the item does not carry, such as the label of a separator. The
    // host's name is cut to 64 characters in the reply.
    if (!properties.contains(name)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Item %1 has no property '%2'").arg(id).arg(name.left(64)));
        return {};
    }
    return QDBusVariant(properties.value(name));
}

void DBusMenuExporter::Event(int id, const QString &eventId, const QDBusVariant & /*data*/,
                             uint /*timestamp*/) {
    if (!Known(id)) {
        RejectUnknownId(id);
        return;
    }
    Carry(id, eventId);
}

// Known items are handled even when others in the group are not, and the unknown ids are returned.
// Only a group with no known id at all gets an error; an empty group gets an empty answer.
QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent> &events) {
    QList<int> unknown;
    for (const DBusMenuEvent &event : events) {
        if (Known(event.id)) {
            Carry(event.id, event.eventId);
        } else {
            unknown.append(event.id);
        }
    }
    if (!events.isEmpty() && unknown.size() == events.size()) {
        RejectUnknownIds();
    }
    return unknown;
}

bool DBusMenuExporter::AboutToShow(int id) {
    if (!Known(id)) {
        RejectUnknownId(id);
    }
    return false; // the items never change
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors) {
    for (const int id : ids) {
        if (!Known(id)) {
            idErrors.append(id);
        }
    }
    if (!ids.isEmpty() && idErrors.size() == ids.size()) {
        RejectUnknownIds();
    }
    return {};
}

// Only a click does something; hosts also report hovering, opening and
// closing.
void DBusMenuExporter::Carry(int id, const QString &eventId) {
    if (eventId != QLatin1String("clicked")) {
        return;
    }
    // The root counts as known but has no action, so a click on it is ignored, as is one on a
    // disabled item.
    if (QAction *action = ActionOf(id); action != nullptr && action->isEnabled()) {
        // After the reply: the host's call returns even when the command
        // ends the program.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    }
}

// An error reply at once, instead of the call's own reply.
void DBusMenuExporter::RejectUnknownId(int id) {
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item with id %1").arg(id));
}
void DBusMenuExporter::RejectUnknownIds() {
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("None of the ids is a menu item"));
}

bool DBusMenuExporter::Known(int id) const {
    return id == kRootId || ActionOf(id) != nullptr;
}

// The guarded pointer turns null when the menu is destroyed; from then on only the root is known
// and it has no children.
QList<QAction *> DBusMenuExporter::Actions() const {
    return menu_ != nullptr ? menu_->actions() : QList<QAction *>{};
}

QAction *DBusMenuExporter::ActionOf(int id) const {
    const QList<QAction *> actions = Actions();
    return id >= 1 && id <= actions.size() ? actions.at(id - 1) : nullptr;
}

// Builds the full set first and then filters it by name, where an empty list of names means all of
// them. A separator has a type and visibility, but no label or enabled state.
QVariantMap DBusMenuExporter::Properties(int id, const QStringList &wanted) const {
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
            // Erasing returns the following entry, so the walk goes on without using the removed
            // one.
            it = wanted.contains(it.key()) ? std::next(it) : properties.erase(it);
        }
    }
    return properties;
}
