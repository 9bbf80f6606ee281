/*
 * Finds the window that owns the X11 tray selection and tells when that window is destroyed.
 * Watch() asks the server for the owner and selects its structure events; the native event filter
 * then compares destroy events with manager_. A manager_ of zero means that nothing is watched,
 * and the filter lets everything pass. Gone is emitted through the event queue, never directly
 * from the filter or from Watch().
 */
#include "XEmbedTray.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so free, not delete, must
// release them.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t *X11Connection() {
    if (qGuiApp == nullptr) {
        return nullptr;
    }
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The screen of DISPLAY ("host:display.screen"), whose tray selection counts.
int DefaultScreenNumber() {
    // Searching for the dot from the last colon on skips dots in a host name: "a.b:0" gives 0,
    // ":0.1" gives 1.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

// The atom is created if it does not exist yet; its selection then has no owner, which reads as no
// tray.
xcb_window_t TrayManager(xcb_connection_t *connection) {
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreenNumber());
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr));
    if (atom == nullptr) {
        return XCB_NONE;
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner != nullptr ? owner->owner : XCB_NONE;
}

} // namespace

bool XEmbedTrayRuns() {
    xcb_connection_t *connection = X11Connection();
    return connection != nullptr && TrayManager(connection) != XCB_NONE;
}

XEmbedTrayWatch::XEmbedTrayWatch(QObject *parent) : QObject(parent) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedTrayWatch::~XEmbedTrayWatch() {
    // The application object may be gone before the watch is.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void XEmbedTrayWatch::Watch() {
    xcb_connection_t *connection = X11Connection();
    manager_ = connection != nullptr ? TrayManager(connection) : XCB_NONE;
    if (manager_ == XCB_NONE) {
        return;
    }
    // Our own event mask on the manager's window: its destruction reaches us.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, manager_, XCB_CW_EVENT_MASK, &mask);
    // It may have gone before the mask was in place.
    if (TrayManager(connection) != manager_) {
        manager_ = XCB_NONE;
        QMetaObject::invokeMethod(this, &XEmbedTrayWatch::Gone, Qt::QueuedConnection);
    }
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr * /*result*/) {
    if (manager_ == XCB_NONE || eventType != "xcb_generic_event_t") {
        return false;
    }
    // This bit marks events sent with SendEvent; without masking it off, their type would not
    // match.
    constexpr uint8_t kSentByClient = 0x80;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~kSentByClient) == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == manager_) {
        // Cleared first, so that one Watch() reports the loss once.
        manager_ = XCB_NONE;
        // Not from inside the platform's event handling.
        QMetaObject::invokeMethod(this, &XEmbedTrayWatch::Gone, Qt::QueuedConnection);
    }
    return false; // Qt's own tray code sees it too
}
