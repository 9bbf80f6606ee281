#include "platform/qt/XEmbedTray.h"

#include "platform/qt/IconSizes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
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

xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t TrayManager(xcb_connection_t *connection) {
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreenNumber());
    const xcb_atom_t selection = Atom(connection, name.constData());
    if (selection == XCB_ATOM_NONE) {
        return XCB_NONE;
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner != nullptr ? owner->owner : XCB_NONE;
}

} // namespace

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

namespace {

// The icon for a square of `side` logical pixels, at the screen's own
// pixels: the offered size that fills them, else the nearest one below (or
// the smallest) drawn by repeating pixels; never smoothed, so that the pixel
// art keeps its colours.
QImage IconForSquare(const QIcon &icon, int side, qreal ratio) {
    const int pixels = qMax(1, qRound(side * ratio));
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) {
        return {};
    }
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QSize chosen = sizes.constFirst();
    for (const QSize size : sizes) {
        if (size.width() <= pixels) {
            chosen = size;
        }
    }
    QImage image = icon.pixmap(chosen, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.width() != pixels || image.height() != pixels) {
        image = ImageOf(pixel_art::Repeated(PixelsOf(image), pixels, pixels));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The system tray protocol's opcode and the XEmbed flag that lets the tray
// map the window.
constexpr uint32_t kSystemTrayRequestDock = 0;
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedMapped = 1;
constexpr int kIconSide = 22; // until the tray gives its own size

void SetXEmbedInfo(xcb_connection_t *connection, xcb_window_t window, uint32_t flags) {
    const xcb_atom_t info = Atom(connection, "_XEMBED_INFO");
    const uint32_t value[] = {kXEmbedVersion, flags};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, info, info, 32, 2, value);
}

} // namespace

XEmbedIcon::XEmbedIcon()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(kIconSide, kIconSide);
    resize(kIconSide, kIconSide);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedIcon::~XEmbedIcon() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool XEmbedIcon::Dock() {
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t manager = connection != nullptr ? TrayManager(connection) : XCB_NONE;
    if (manager == XCB_NONE) {
        return false;
    }
    const auto window = static_cast<xcb_window_t>(winId());
    // The tray's own background shows through the icon's transparent parts.
    const uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &parentRelative);
    // Unmapped until it is in the tray: the window is the toolkit's to map,
    // once it is there.
    SetXEmbedInfo(connection, window, 0);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = manager;
    request.type = Atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = kSystemTrayRequestDock;
    request.data.data32[2] = window;
    xcb_send_event(connection, 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
    return true;
}

void XEmbedIcon::Withdraw() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    docked_ = false;
    hide();
    destroy();
}

void XEmbedIcon::SetIcon(const QIcon &icon) {
    icon_ = icon;
    update();
}

bool XEmbedIcon::nativeEventFilter(const QByteArray &eventType, void *message, qintptr * /*result*/) {
    if (eventType != "xcb_generic_event_t" || !testAttribute(Qt::WA_WState_Created)) {
        return false;
    }
    constexpr uint8_t kSentByClient = 0x80;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~kSentByClient) != XCB_REPARENT_NOTIFY) {
        return false;
    }
    const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
    if (reparent->window != static_cast<xcb_window_t>(winId())) {
        return false;
    }
    const xcb_screen_t *screen = nullptr;
    if (xcb_connection_t *connection = X11Connection()) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int number = DefaultScreenNumber(); number > 0 && screens.rem > 1; --number) {
            xcb_screen_next(&screens);
        }
        screen = screens.data;
    }
    const bool inTray = screen == nullptr || reparent->parent != screen->root;
    if (inTray && !docked_) {
        docked_ = true;
        // Shown here, before any map the tray makes reaches the toolkit: the
        // toolkit must map the window itself, and a window the tray mapped
        // first is one the toolkit then shows a second time.
        show();
        if (xcb_connection_t *connection = X11Connection()) {
            SetXEmbedInfo(connection, reparent->window, kXEmbedMapped);
        }
        // The rest not from inside the platform's event handling.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ShowTrayBackground();
                emit TookPlace();
            },
            Qt::QueuedConnection);
    } else if (!inTray && docked_) {
        // Given back to the screen: the tray let go of it or is ending.
        docked_ = false;
        QMetaObject::invokeMethod(this, &XEmbedIcon::LeftTray, Qt::QueuedConnection);
    }
    return false; // the toolkit follows its window too
}

void XEmbedIcon::ShowTrayBackground() {
    background_ = QPixmap();
    if (xcb_connection_t *connection = X11Connection()) {
        xcb_clear_area(connection, 0, static_cast<xcb_window_t>(winId()), 0, 0, 0, 0);
    }
    update();
}

bool XEmbedIcon::event(QEvent *event) {
    // The toolkit keeps a shown tooltip's old text; the notification area
    // shows new figures at once, so the icon does the same for the pointer
    // resting on it.
    if (event->type() == QEvent::ToolTipChange && QToolTip::isVisible() && underMouse()) {
        QToolTip::showText(QCursor::pos(), toolTip(), this);
    }
    return QWidget::event(event);
}

void XEmbedIcon::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    if (background_.isNull() && docked_ && screen() != nullptr) {
        background_ = screen()->grabWindow(winId(), 0, 0, width(), height());
    }
    painter.drawPixmap(0, 0, background_);
    painter.drawImage(0, 0, IconForSquare(icon_, qMin(width(), height()), devicePixelRatioF()));
}

void XEmbedIcon::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ShowTrayBackground();
}

void XEmbedIcon::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) {
        emit LeftPressed(at);
    } else if (event->button() == Qt::MiddleButton) {
        emit MiddlePressed(at);
    }
}

void XEmbedIcon::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        emit LeftDoubleClicked(event->globalPosition().toPoint());
    }
}

// The menu comes on the right button's release, over the icon.
void XEmbedIcon::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
        emit RightReleased(event->globalPosition().toPoint());
    }
}
