#include "platform/qt/StatusNotifierItem.h"

#include "platform/qt/DBusMenuExporter.h"
#include "platform/qt/DBusStructure.h"
#include "platform/qt/statusnotifieritemadaptor.h"
#include "vcl/Components.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <utility>

// Found by argument-dependent lookup: beside the types they marshal.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierPixmap &pixmap) {
    return WriteStructure(argument, pixmap.width, pixmap.height, pixmap.argb);
}
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierPixmap &pixmap) {
    return ReadStructure(argument, pixmap.width, pixmap.height, pixmap.argb);
}
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip) {
    return WriteStructure(argument, toolTip.iconName, toolTip.pixmaps, toolTip.title, toolTip.text);
}
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip) {
    return ReadStructure(argument, toolTip.iconName, toolTip.pixmaps, toolTip.title, toolTip.text);
}

namespace {

constexpr const char *kItemPath = "/StatusNotifierItem";
constexpr const char *kMenuPath = "/MenuBar";
constexpr const char *kWatcherPath = "/StatusNotifierWatcher";
constexpr const char *kWatcherInterface = "org.kde.StatusNotifierWatcher";
constexpr const char *kHostUnregisteredSignal = "StatusNotifierHostUnregistered";
constexpr const char *kItemUnregisteredSignal = "StatusNotifierItemUnregistered";
constexpr const char *kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char *kItemInterface = "org.kde.StatusNotifierItem";

// Qt can marshal these types only once their stream operators are registered, so the constructor
// calls this before it exports anything. The static initializer runs the registration once per
// process, however many items are made.
void RegisterStatusNotifierTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmaps>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Gives one picture for each size the icon offers, narrowest first, so that a host can pick the
// one that fits. An icon that lists no sizes gives an empty list.
StatusNotifierPixmaps PixmapsOf(const QIcon &icon) {
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    StatusNotifierPixmaps pixmaps;
    for (const QSize size : sizes) {
        // The ratio of 1.0 asks for plain pixels whatever the screen's scaling. The conversion
        // guarantees 32 bits per pixel, which the loop below relies on when it reads a line as
        // quint32. The picture may come out smaller than asked, so the image's own dimensions are
        // used from here on.
        const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        StatusNotifierPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes per pixel without row padding: 22 by 22 pixels take 1936 bytes. The cast
        // comes first so that the product is computed in qsizetype rather than int.
        pixmap.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto *out = reinterpret_cast<uchar *>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Writes alpha, red, green, blue in that order on any machine: the pixel
                // 0xFF102030 becomes the bytes FF 10 20 30.
                qToBigEndian(line[x], out);
                out += 4;
            }
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// Qt's Wayland platform activates a window with the token it finds in
// XDG_ACTIVATION_TOKEN, and takes the variable away when it uses it. Set
// only while the restore it is meant for runs, so that it never reaches a
// later window or a program the desktop shell starts.
class ActivationTokenInEnvironment {
public:
    explicit ActivationTokenInEnvironment(const QString &token)
        : set_(!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (set_) {
            qputenv(kActivationTokenVariable, token.toLatin1());
        }
    }
    ~ActivationTokenInEnvironment() {
        // Removes the variable only if this object set it; on other platforms, or without a token,
        // the environment stays untouched. Unsetting does no harm if Qt has already taken the
        // variable away.
        if (set_) {
            qunsetenv(kActivationTokenVariable);
        }
    }
    ActivationTokenInEnvironment(const ActivationTokenInEnvironment &) = delete;
    ActivationTokenInEnvironment &operator=(const ActivationTokenInEnvironment &) = delete;

private:
    static constexpr const char *kActivationTokenVariable = "XDG_ACTIVATION_TOKEN";
    bool set_;
};

// Only builds the message; the caller adds arguments and sends it. The interface is a parameter
// because the same watcher object is addressed through its own interface and through the standard
// properties one.
QDBusMessage WatcherCall(const char *interface, const char *method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(kStatusNotifierWatcherService),
                                          QString::fromLatin1(kWatcherPath), QString::fromLatin1(interface),
                                          QString::fromLatin1(method));
}

// Sends the call without waiting; `reply` gets the answer, or the error Qt
// makes when none came within timeoutMs. A watcher that answers late is
// heard by nobody once the context has gone.
void CallWithoutWaiting(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs, QObject *context,
                        std::function<void(const QDBusMessage &)> reply) {
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(context, &QObject::destroyed, pending, &QObject::deleteLater);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context,
                     [pending, reply = std::move(reply)] {
                         pending->deleteLater();
                         reply(pending->reply());
                     });
}

} // namespace

void AskWhetherStatusNotifierHostRuns(QObject *context, int timeoutMs,
                                      std::function<void(HostAnswer)> answer) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(
            context, [answer = std::move(answer)] { answer(HostAnswer::NoHost); }, Qt::QueuedConnection);
        return;
    }
    // Where no watcher owns the name the bus itself answers at once; the
    // error Qt makes when the time is up means that the owner was silent.
    QDBusMessage get = WatcherCall(kPropertiesInterface, "Get");
    get << QString::fromLatin1(kWatcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
    CallWithoutWaiting(bus, get, timeoutMs, context, [answer = std::move(answer)](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
            answer(HostAnswer::Silent);
            return;
        }
        const bool hostRuns = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                              reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        answer(hostRuns ? HostAnswer::HostRuns : HostAnswer::NoHost);
    });
}

StatusNotifierItem::StatusNotifierItem(QIcon icon, QString toolTip, QMenu *menu)
    : bus_(QDBusConnection::sessionBus()), icon_(std::move(icon)), toolTip_(std::move(toolTip)) {
    RegisterStatusNotifierTypes();
    static int itemsMade = 0;
    serviceName_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++itemsMade);
    new StatusNotifierItemAdaptor(this);
    if (!bus_.isConnected() ||
        !bus_.registerObject(QString::fromLatin1(kItemPath), this, QDBusConnection::ExportAdaptors)) {
        return;
    }
    if (menu != nullptr) {
        menu_ = std::make_unique<DBusMenuExporter>(bus_, QString::fromLatin1(kMenuPath), menu);
        if (!menu_->Registered()) {
            menu_.reset();
        }
    }
    published_ = bus_.registerService(serviceName_);
}

void StatusNotifierItem::Register(int timeoutMs) {
    if (!published_) {
        QMetaObject::invokeMethod(
            this, [this] { emit RegistrationEnded(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage registration = WatcherCall(kWatcherInterface, "RegisterStatusNotifierItem");
    registration << serviceName_;
    CallWithoutWaiting(bus_, registration, timeoutMs, this, [this](const QDBusMessage &reply) {
        registered_ = reply.type() == QDBusMessage::ReplyMessage;
        if (registered_) {
            watcher_.setConnection(bus_);
            watcher_.addWatchedService(QString::fromLatin1(kStatusNotifierWatcherService));
            watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
            connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                    &StatusNotifierItem::HostGone);
            bus_.connect(QString::fromLatin1(kStatusNotifierWatcherService),
                         QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherInterface),
                         QString::fromLatin1(kHostUnregisteredSignal), this, SLOT(HostUnregistered()));
            bus_.connect(QString::fromLatin1(kStatusNotifierWatcherService),
                         QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherInterface),
                         QString::fromLatin1(kItemUnregisteredSignal), this, SLOT(ItemUnregistered(QString)));
            AnnounceIdAndMenu();
        }
        emit RegistrationEnded(registered_);
    });
}

void StatusNotifierItem::ItemUnregistered(const QString &service) {
    // The watcher names an item by its service, alone or with its path.
    const bool ours = service == serviceName_ || service.startsWith(serviceName_ + QLatin1Char('/')) ||
                      service.startsWith(serviceName_ + QLatin1Char('@'));
    if (withdrawn_ || !ours) {
        return;
    }
    // Dropped while ours to show: a host that could not set the item up (GNOME
    // Shell's, on a busy machine, gives up on an item whose properties come
    // late). A host that is there but slow is offered the item again, at
    // growing intervals, for the hosts' full time; after that it has none.
    if (!firstDrop_.isValid()) {
        firstDrop_.start();
        offerAgainMs_ = kFirstOfferAgainMs;
    }
    const qint64 left = kTrayHostPatienceMs - firstDrop_.elapsed();
    if (left <= 0) {
        emit HostGone();
        return;
    }
    QTimer::singleShot(static_cast<int>(qMin<qint64>(offerAgainMs_, left)), Qt::PreciseTimer, this, [this] {
        if (withdrawn_) {
            return;
        }
        QDBusMessage registration = WatcherCall(kWatcherInterface, "RegisterStatusNotifierItem");
        registration << serviceName_;
        CallWithoutWaiting(bus_, registration, NoEarlierThan(kTrayHostPatienceMs), this,
                           [this](const QDBusMessage &reply) {
                               if (reply.type() != QDBusMessage::ReplyMessage) {
                                   emit HostGone();
                                   return;
                               }
                               AnnounceIdAndMenu();
                           });
    });
    offerAgainMs_ *= 2;
}

// GNOME Shell's AppIndicator extension may forget an item's Id and Menu when
// it learns that the item's name is on the bus after reading them; it then
// never shows the item (its own second reading of them fails). Told of them as
// changed, it takes them back and shows the item; other hosts hear the values
// they have. On a busy machine that learning comes late: the telling is
// repeated over the hosts' time, for the latest offer only.
void StatusNotifierItem::AnnounceIdAndMenu() {
    AnnounceIdAndMenuAfter(++announceRound_, kFirstAnnouncementMs);
}

void StatusNotifierItem::AnnounceIdAndMenuAfter(int round, int afterMs) {
    QTimer::singleShot(afterMs, this, [this, round, afterMs] {
        if (withdrawn_ || round != announceRound_) {
            return;
        }
        QDBusMessage changed = QDBusMessage::createSignal(QString::fromLatin1(kItemPath),
                                                          QString::fromLatin1(kPropertiesInterface),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QString::fromLatin1(kItemInterface)
                << QVariantMap{{QStringLiteral("Id"), Id()},
                               {QStringLiteral("Menu"), QVariant::fromValue(MenuPath())}}
                << QStringList();
        bus_.send(changed);
        if (afterMs * 2 < kTrayHostPatienceMs) {
            AnnounceIdAndMenuAfter(round, afterMs * 2);
        }
    });
}

void StatusNotifierItem::HostUnregistered() {
    // A panel that ends may leave the watcher (run by another program) behind.
    // A watcher slow to say whether a host is left has the full bound: only
    // one that stays silent after announcing a host's end leaves us none.
    AskWhetherStatusNotifierHostRuns(this, NoEarlierThan(kTrayHostPatienceMs), [this](HostAnswer answer) {
        if (answer != HostAnswer::HostRuns) {
            emit HostGone();
        }
    });
}

StatusNotifierItem::~StatusNotifierItem() {
    Withdraw();
}

void StatusNotifierItem::Withdraw() {
    if (std::exchange(withdrawn_, true)) {
        return;
    }
    if (registered_) {
        bus_.disconnect(QString::fromLatin1(kStatusNotifierWatcherService), QString::fromLatin1(kWatcherPath),
                        QString::fromLatin1(kWatcherInterface), QString::fromLatin1(kHostUnregisteredSignal),
                        this, SLOT(HostUnregistered()));
        bus_.disconnect(QString::fromLatin1(kStatusNotifierWatcherService), QString::fromLatin1(kWatcherPath),
                        QString::fromLatin1(kWatcherInterface), QString::fromLatin1(kItemUnregisteredSignal),
                        this, SLOT(ItemUnregistered(QString)));
    }
    // The watcher drops the item when its name leaves the bus.
    if (published_) {
        bus_.unregisterService(serviceName_);
    }
    menu_.reset();
    bus_.unregisterObject(QString::fromLatin1(kItemPath));
}

// The interface's properties, as the adaptor reads them.
QString StatusNotifierItem::Category() const {
    return QStringLiteral("ApplicationStatus");
}
// As the program told the application object.
QString StatusNotifierItem::Id() const {
    return QGuiApplication::desktopFileName();
}
QString StatusNotifierItem::Title() const {
    return QCoreApplication::applicationName();
}
QString StatusNotifierItem::Status() const {
    return QStringLiteral("Active");
}
QDBusObjectPath StatusNotifierItem::MenuPath() const {
    return QDBusObjectPath(QString::fromLatin1(menu_ != nullptr ? kMenuPath : "/NO_DBUSMENU"));
}
StatusNotifierPixmaps StatusNotifierItem::IconPixmap() const {
    return PixmapsOf(icon_);
}
StatusNotifierToolTip StatusNotifierItem::ToolTipOnTheBus() const {
    return {{}, {}, toolTip_, {}};
}

void StatusNotifierItem::Activate(int x, int y) {
    const ActivationTokenInEnvironment token(TakeActivationToken());
    emit Activated(QPoint(x, y));
}
void StatusNotifierItem::SecondaryActivate(int x, int y) {
    emit SecondaryActivated(QPoint(x, y));
}
void StatusNotifierItem::ContextMenu(int x, int y) {
    emit MenuRequested(QPoint(x, y));
}
void StatusNotifierItem::Scroll(int /*delta*/, const QString & /*orientation*/) {}
void StatusNotifierItem::ProvideXdgActivationToken(const QString &token) {
    KeepActivationToken(token);
}

// Accepts 1 to 1024 characters from 0x21 to 0x7e, so spaces, control characters and anything
// beyond ASCII are refused. This also makes the later conversion to Latin-1 lossless.
bool IsActivationToken(const QString &token) {
    return !token.isEmpty() && token.size() <= kMaxActivationTokenLength &&
           std::all_of(token.cbegin(), token.cend(),
                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

void StatusNotifierItem::KeepActivationToken(const QString &token) {
    // An unusable token clears the one kept before, so an older token cannot serve an activation
    // it was not meant for.
    activationToken_ = IsActivationToken(token) ? token : QString();
}

QString StatusNotifierItem::TakeActivationToken() {
    return std::exchange(activationToken_, QString());
}

void StatusNotifierItem::SetIcon(const QIcon &icon) {
    // Stored before the signal, because hosts answer it by reading the property back.
    icon_ = icon;
    emit NewIcon();
}

void StatusNotifierItem::SetToolTip(const QString &toolTip) {
    toolTip_ = toolTip;
    emit NewToolTip();
}
