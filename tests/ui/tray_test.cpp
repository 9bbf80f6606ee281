/*
 * Drives the main window over a fake notification area and checks how going to the tray and coming
 * back affect the window, the icon and the tooltip. The tests act through a menu action, a timer
 * tick or a gesture made on the fake, then read what the fake was handed. Free memory is set in
 * f.memory.available and is taken up at the next refresh. The test of what ends the program needs
 * a running event loop and a box on screen, which the helpers at the top provide. Two tables check
 * the conversion of menu labels and the filter for activation tokens.
 */
#include "tests/ui/UiFakes.h"

#include "platform/core/ErrorText.h"
#include "platform/qt/DBusMenuExporter.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/StatusNotifierItem.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// A shown main window over a fake notification area.
struct TrayFixture : MainWindowFixture {
    // With trayAvailable false, going to the tray reports an error instead of showing an icon.
    explicit TrayFixture(bool trayAvailable = true) : MainWindowFixture(true, trayAvailable) {
        window->Show();
    }

    // As the user chooses it in the main menu.
    void GoToTray() const { QtAction(*window->GotoTray1)->trigger(); }
    // Ticks the timer by hand, so new memory figures are taken up without waiting for its
    // interval.
    void Refresh() const { window->Timer1->Tick(); }
};

// Checks the fake area and TrayComp1 separately, since each keeps its own idea of whether the icon
// is shown. A failed QVERIFY returns from this helper only: the calling test goes on, already
// marked as failed.
void ExpectOnScreen(const TrayFixture &f) {
    QVERIFY(QtWindow(*f.window)->isVisible());
    QVERIFY(!f.tray->shown);
    QVERIFY(!f.window->TrayComp1->Visible());
}

void ExpectIcon(const TrayFixture &f, int level) {
    QCOMPARE(f.tray->images, f.window->ImageList1);
    QCOMPARE(f.tray->iconIndex, level);
}

// 201326592 free bytes / 1048576 = 192 MB. The total is shown as whole megabytes plus one, so 512
// MB reads 513.
constexpr const char *kHint512 = "Brevora Lite: 192 MB free / 513 MB total";

// Activate brings the window back only when the fake's activateOnly is set;
// singleAndMiddleClicksDoNothingOnXEmbed checks that it is ignored otherwise.
enum class Way { DoubleClick, RestoreInTheMenu, Activate };

// Counts the requests to end the event loop that reach the application, and
// keeps them from ending it.
class QuitCounter final : public QObject {
public:
    QuitCounter() { qApp->installEventFilter(this); }
    ~QuitCounter() override { qApp->removeEventFilter(this); }
    QuitCounter(const QuitCounter &) = delete;
    QuitCounter &operator=(const QuitCounter &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override {
        // A filter on the application object sees the events of other objects too, hence the check
        // on watched.
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++quits;
            // Returning true stops the event here, so the loop runs on until InTheEventLoop ends
            // it.
            return true;
        }
        return false;
    }
    int quits = 0;
};

// Clicks OK in the next message box that comes up, as its user would.
void DismissTheNextMessageBox() {
    // A modal box blocks the code that opened it while it runs its own event loop, so the click
    // has to come from a timer started beforehand. The timer must outlive this function, and qApp
    // is its parent.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        // With no modal widget, or one of another kind, the cast gives null and the timer tries
        // again 10 ms later.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll->start(10);
}

// Runs `act` inside the application's event loop, as the program runs
// everything, and gives the loop back once what `act` posted has been handled.
void InTheEventLoop(const std::function<void()> &act) {
    // Queued, so that act starts only once exec() below is running.
    QMetaObject::invokeMethod(
        qApp,
        [act] {
            act();
            // Posted after act has returned, so it lands behind the events act posted and cannot
            // end the loop of a box act opened. exit() ends the loop without a QEvent::Quit, which
            // QuitCounter would count and swallow.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QCoreApplication::exec();
    // Handles what was still queued when the loop stopped, so that a late request to quit is
    // counted too.
    QCoreApplication::sendPostedEvents();
}

} // namespace

// Lets QVariant hold a Way, which addColumn and QFETCH rely on. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    // Going to the tray hands over the icon of the last refreshed level but no tooltip; the text
    // comes with the first refresh made while the icon is shown.
    void goToTrayShowsTheLevelIconThenTheTooltip() {
        TrayFixture f;
        // 100000000 lies between a tenth (53687091) and a quarter (134217728) of the 512 MB total.
        f.memory.available = 100000000U; // level 1
        f.Refresh();
        f.GoToTray();
        QVERIFY(f.tray->shown);
        QVERIFY(!QtWindow(*f.window)->isVisible());
        ExpectIcon(f, 1);
        QVERIFY(f.tray->toolTip.empty());

        f.memory.available = 201326592U; // level 0 at the next refresh
        f.Refresh();
        QCOMPARE(Latin1(f.tray->toolTip), Latin1(kHint512));
        ExpectIcon(f, 0);
    }

    void restoreByGestureOrMenu_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("activateOnly");
        QTest::newRow("double-click") << Way::DoubleClick << false;
        QTest::newRow("Restore in the pop-up menu") << Way::RestoreInTheMenu << false;
        QTest::newRow("activate on a StatusNotifierItem host") << Way::Activate << true;
    }

    void restoreByGestureOrMenu() {
        QFETCH(Way, way);
        QFETCH(bool, activateOnly);
        TrayFixture f;
        f.tray->activateOnly = activateOnly;
        f.GoToTray();
        QVERIFY(!QtWindow(*f.window)->isVisible());
        switch (way) {
        case Way::DoubleClick:
            f.tray->Make(NotificationArea::Gesture::LeftDoubleClick);
            break;
        case Way::RestoreInTheMenu:
            QtAction(*f.window->Restore2)->trigger();
            break;
        case Way::Activate:
            f.tray->Make(NotificationArea::Gesture::Activate);
            break;
        }
        ExpectOnScreen(f);
    }

    void singleAndMiddleClicksDoNothingOnXEmbed() {
        TrayFixture f;
        f.GoToTray();
        for (const auto gesture :
             {NotificationArea::Gesture::LeftClick, NotificationArea::Gesture::MiddleClick,
              NotificationArea::Gesture::Activate}) {
            // The window and icon are checked after each gesture, so the loop shows which one had
            // an effect.
            f.tray->Make(gesture);
            QVERIFY(!QtWindow(*f.window)->isVisible());
            QVERIFY(f.tray->shown);
        }
    }

    void popupMenuHasExitAboveBoldRestore() {
        TrayFixture f;
        const QMenu &menu = *QtMenu(*f.window->PopupMenu2);
        const QList<QAction *> items = menu.actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("E&xit"));
        QCOMPARE(items[1]->text(), QStringLiteral("&Restore"));
        // QMenu draws its default action in bold.
        QCOMPARE(menu.defaultAction(), items[1]);
        QCOMPARE(items[1], QtAction(*f.window->Restore2));
    }

    void noNotificationAreaShowsTheBoxAndTheWindowStays() {
        TrayFixture f(false);
        f.GoToTray();
        QCOMPARE(f.errors.messages, std::vector<std::string>{"Cannot Create System Shell Notification Icon"});
        // The message is recorded without a full stop; ErrorBoxText adds it for the box.
        QCOMPARE(ErrorBoxText(f.errors.messages[0]),
                 std::string("Cannot Create System Shell Notification Icon."));
        QVERIFY(QtWindow(*f.window)->isVisible());
        QVERIFY(!f.window->TrayComp1->Visible());
    }

    // Qt ends its event loop when the last window on screen closes: an error
    // box dismissed while the window is in the tray must not end the
    // program, while closing the main window still does.
    void whatEndsTheProgram_data() {
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<int>("quits");
        QTest::newRow("an error box dismissed while in the tray") << true << 0;
        QTest::newRow("the main window closed") << false << 1;
    }

    void whatEndsTheProgram() {
        QFETCH(bool, inTray);
        QFETCH(int, quits);
        TrayFixture f;
        const auto desktop = Application->Widgets().CreateServices(); // the box on screen
        // Declared after desktop, so it is destroyed first, while the services it refers to still
        // exist.
        const ServicesInUse desktopInUse(*desktop);
        const QuitCounter counter;
        InTheEventLoop([&f, inTray] {
            if (inTray) {
                f.GoToTray();
                // Has to come before RunHandler(), which does not return until the box is closed.
                DismissTheNextMessageBox();
                TCustomApplication::RunHandler([] { throw std::runtime_error("Handler failed"); });
            } else {
                QtWindow(*f.window)->close();
            }
        });
        QCOMPARE(counter.quits, quits);
        QCOMPARE(f.tray->shown, inTray);
        QVERIFY(f.errors.messages.empty()); // the error went to the box on screen
    }

    // The first trip shows 192 MB. The refresh at 50000000 bytes happens with the icon hidden and
    // is not passed on, so the second trip starts with the old text; the refresh after it gives
    // 50000000 / 1048576 = 47.
    void secondTripKeepsTheLastTooltipUntilTheNextRefresh() {
        TrayFixture f;
        f.GoToTray();
        f.Refresh();
        f.tray->Make(NotificationArea::Gesture::LeftDoubleClick);
        f.memory.available = 50000000U;
        f.Refresh(); // hidden icon: its tooltip is left as it was
        f.GoToTray();
        QCOMPARE(Latin1(f.tray->toolTip), Latin1(kHint512));
        f.Refresh();
        QCOMPARE(Latin1(f.tray->toolTip), QStringLiteral("Brevora Lite: 47 MB free / 513 MB total"));
    }

    // The longest hint taken has 63 characters. A longer one is dropped whole, not cut, which
    // leaves the earlier hint in both the component and the area.
    void tooltipsOfSixtyFourCharactersOrMoreAreIgnored() {
        TrayFixture f;
        f.GoToTray();
        TTrayIcon &icon = *f.window->TrayComp1;
        icon.SetHint("short");
        icon.SetHint(std::string(64, 'x'));
        QCOMPARE(Latin1(icon.Hint()), QStringLiteral("short"));
        QCOMPARE(Latin1(f.tray->toolTip), QStringLiteral("short"));
        icon.SetHint(std::string(63, 'y'));
        QCOMPARE(Latin1(f.tray->toolTip), QString(63, QLatin1Char('y')));
    }

    void refreshesHandOnlyWhatChanged() {
        TrayFixture f;
        f.GoToTray();
        const QWidget &window = *QtWindow(*f.window);
        const qint64 windowIcon = window.windowIcon().cacheKey();
        for (int i = 0; i < 3; ++i) {
            f.Refresh();
        }
        // The icon that GoToTray() shows is not part of this count, so staying at level 0 leaves
        // it at zero.
        QCOMPARE(f.tray->iconsHanded, 0);
        QCOMPARE(f.tray->toolTipsHanded, 1); // the first tooltip
        QCOMPARE(window.windowIcon().cacheKey(), windowIcon);

        // 200000000 bytes is 190 MB, still above the quarter of 134217728: the text changes, the
        // icon does not.
        f.memory.available = 200000000U; // other figures, same level
        f.Refresh();
        f.Refresh();
        QCOMPARE(f.tray->iconsHanded, 0);
        QCOMPARE(f.tray->toolTipsHanded, 2);
        QCOMPARE(window.windowIcon().cacheKey(), windowIcon);

        f.memory.available = 100000000U; // level 1
        f.Refresh();
        f.Refresh();
        QCOMPARE(f.tray->iconsHanded, 1);
        ExpectIcon(f, 1);
        QVERIFY(window.windowIcon().cacheKey() != windowIcon);
        QVERIFY(SameImage(window.windowIcon(), QtPicture(f.window->ImageList1->Picture(1))));
    }

    // Losing the host in the tray brings the window back without a message, as no icon is left to
    // restore it from. Only a new attempt to go there reports the error.
    void hostGoneBringsTheWindowBack() {
        TrayFixture f;
        f.GoToTray();
        QVERIFY(!QtWindow(*f.window)->isVisible());
        f.tray->LoseHost();
        ExpectOnScreen(f);
        QVERIFY(f.errors.messages.empty());

        f.GoToTray(); // tried again: no host now
        QCOMPARE(f.errors.messages, std::vector<std::string>{"Cannot Create System Shell Notification Icon"});
        ExpectOnScreen(f);
    }

    void hostGoneWhileOnScreenChangesNothing() {
        TrayFixture f;
        f.tray->LoseHost();
        ExpectOnScreen(f);
        QVERIFY(f.errors.messages.empty());
    }

    void popupMenuGoesToTheAreaAndOpensWhereAHostAsks() {
        TrayFixture f;
        QCOMPARE(f.tray->menu, f.window->PopupMenu2);
        f.tray->activateOnly = true;
        f.GoToTray();
        f.tray->Make(NotificationArea::Gesture::MenuRequest, {200, 150});
        QMenu &menu = *QtMenu(*f.window->PopupMenu2);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.pos(), QPoint(200, 150));
        menu.close();
        // Closing the menu without a choice leaves the program in the tray.
        QVERIFY(!QtWindow(*f.window)->isVisible());
    }

    void menuLabelsUseUnderscoreMarks_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::newRow("access letter inside") << "E&xit"
                                              << "E_xit";
        QTest::newRow("access letter first") << "&Restore"
                                             << "_Restore";
        QTest::newRow("literal ampersand") << "A && B"
                                           << "A & B";
        QTest::newRow("literal underscore") << "a_b"
                                            << "a__b";
        // The mark becomes "_" and the literal underscore is doubled to "__", which together with
        // the x makes "___x".
        QTest::newRow("underscore as access letter") << "&_x"
                                                     << "___x";
        QTest::newRow("trailing ampersand") << "end&"
                                            << "end&";
    }

    void menuLabelsUseUnderscoreMarks() {
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QCOMPARE(DBusMenuLabel(caption), label);
    }

    // What a host hands over is passed on to the compositor only when it can
    // be a token: a Wayland request carries at most 4096 bytes.
    void activationTokensFitAWaylandRequest_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a compositor's token") << "kwin-42_startup-3f2a" << true;
        QTest::newRow("longest kept") << QString(kMaxActivationTokenLength, QLatin1Char('t')) << true;
        QTest::newRow("one too long") << QString(kMaxActivationTokenLength + 1, QLatin1Char('t')) << false;
        QTest::newRow("16 MiB") << QString(16 << 20, QLatin1Char('t')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("space inside") << "a b" << false;
        QTest::newRow("line break") << "a\nb" << false;
        // The two bytes after the t are one accented letter in UTF-8, so this token fails for its
        // content and not for its length.
        QTest::newRow("not ASCII") << QString::fromUtf8("t\xc3\xa9") << false;
    }

    void activationTokensFitAWaylandRequest() {
        QFETCH(QString, token);
        QFETCH(bool, kept);
        QCOMPARE(IsActivationToken(token), kept);
    }

    void windowGoneRemovesTheIcon() {
        auto f = std::make_unique<TrayFixture>();
        f->GoToTray();
        QVERIFY(f->tray->shown);
        // A flag of the test's own, so the removal can be read after the window is gone without
        // touching the fake.
        bool removed = false;
        f->tray->removedFlag = &removed;
        f->window.reset();
        QVERIFY(removed);
    }
};

int main(int argc, char **argv) {
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tray_test.moc"
