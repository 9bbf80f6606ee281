#include "UiFakes.h"

#include "DBusMenuExporter.h"
#include "ErrorText.h"
#include "Fonts.h"
#include "TApplication.h"
#include "TTrayIcon.h"
#include "Unit1.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A shown main window over a fake notification area.
struct TrayFixture : MainWindowFixture {
    explicit TrayFixture(bool trayAvailable = true) : MainWindowFixture(true, trayAvailable) {
        window->show();
    }

    void GoToTray() const { window->GotoTray1->trigger(); }
    void Refresh() const { window->Timer1Timer(window->Timer1); }
};

void ExpectOnScreen(const TrayFixture &f) {
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.tray->shown);
    QVERIFY(!f.window->TrayComp1->Visible());
}

constexpr const char *kHint512 = "Brevora Lite: 192 MB free / 513 MB total";

} // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    void goToTrayShowsTheLevelIconThenTheTooltip() {
        TrayFixture f;
        f.memory.available = 100000000U; // level 1
        f.Refresh();
        f.GoToTray();
        QVERIFY(f.tray->shown);
        QVERIFY(!f.window->isVisible());
        QVERIFY(SameImage(f.tray->icon, f.window->ImageList1.Picture(1)));
        QVERIFY(f.tray->toolTip.isEmpty());

        f.memory.available = 201326592U; // level 0 at the next refresh
        f.Refresh();
        QCOMPARE(f.tray->toolTip, QString::fromLatin1(kHint512));
        QVERIFY(SameImage(f.tray->icon, f.window->ImageList1.Picture(0)));
    }

    void restoreByGestureOrMenu_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("activateOnly");
        QTest::newRow("double-click") << 0 << false;
        QTest::newRow("Restore in the pop-up menu") << 1 << false;
        QTest::newRow("activate on a StatusNotifierItem host") << 2 << true;
    }

    void restoreByGestureOrMenu() {
        QFETCH(int, way);
        QFETCH(bool, activateOnly);
        TrayFixture f;
        f.tray->activateOnly = activateOnly;
        f.GoToTray();
        QVERIFY(!f.window->isVisible());
        switch (way) {
        case 0:
            f.tray->Make(NotificationArea::Gesture::LeftDoubleClick);
            break;
        case 1:
            f.window->Restore2->trigger();
            break;
        default:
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
            f.tray->Make(gesture);
            QVERIFY(!f.window->isVisible());
            QVERIFY(f.tray->shown);
        }
    }

    void popupMenuHasExitAboveBoldRestore() {
        TrayFixture f;
        const QList<QAction *> items = f.window->PopupMenu2->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("E&xit"));
        QCOMPARE(items[1]->text(), QStringLiteral("&Restore"));
        QCOMPARE(f.window->PopupMenu2->defaultAction(), items[1]);
    }

    void noNotificationAreaShowsTheBoxAndTheWindowStays() {
        TrayFixture f(false);
        f.GoToTray();
        QCOMPARE(f.errors.messages, std::vector<std::string>{"Cannot Create System Shell Notification Icon"});
        QCOMPARE(ErrorBoxText(f.errors.messages[0]),
                 std::string("Cannot Create System Shell Notification Icon."));
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->TrayComp1->Visible());
    }

    void secondTripKeepsTheLastTooltipUntilTheNextRefresh() {
        TrayFixture f;
        f.GoToTray();
        f.Refresh();
        f.tray->Make(NotificationArea::Gesture::LeftDoubleClick);
        f.memory.available = 50000000U;
        f.Refresh(); // hidden icon: its tooltip is left as it was
        f.GoToTray();
        QCOMPARE(f.tray->toolTip, QString::fromLatin1(kHint512));
        f.Refresh();
        QCOMPARE(f.tray->toolTip, QStringLiteral("Brevora Lite: 47 MB free / 513 MB total"));
    }

    void tooltipsOfSixtyFourCharactersOrMoreAreIgnored() {
        TrayFixture f;
        f.GoToTray();
        TTrayIcon &icon = *f.window->TrayComp1;
        icon.SetHint(QStringLiteral("short"));
        icon.SetHint(QString(64, QLatin1Char('x')));
        QCOMPARE(icon.Hint(), QStringLiteral("short"));
        QCOMPARE(f.tray->toolTip, QStringLiteral("short"));
        icon.SetHint(QString(63, QLatin1Char('y')));
        QCOMPARE(f.tray->toolTip, QString(63, QLatin1Char('y')));
    }

    void refreshesHandOnlyWhatChanged() {
        TrayFixture f;
        f.GoToTray();
        const qint64 windowIcon = f.window->windowIcon().cacheKey();
        for (int i = 0; i < 3; ++i) {
            f.Refresh();
        }
        QCOMPARE(f.tray->iconsHanded, 0);
        QCOMPARE(f.tray->toolTipsHanded, 1); // the first tooltip
        QCOMPARE(f.window->windowIcon().cacheKey(), windowIcon);

        f.memory.available = 200000000U; // other figures, same level
        f.Refresh();
        f.Refresh();
        QCOMPARE(f.tray->iconsHanded, 0);
        QCOMPARE(f.tray->toolTipsHanded, 2);
        QCOMPARE(f.window->windowIcon().cacheKey(), windowIcon);

        f.memory.available = 100000000U; // level 1
        f.Refresh();
        f.Refresh();
        QCOMPARE(f.tray->iconsHanded, 1);
        QVERIFY(SameImage(f.tray->icon, f.window->ImageList1.Picture(1)));
        QVERIFY(f.window->windowIcon().cacheKey() != windowIcon);
    }

    void hostGoneBringsTheWindowBack() {
        TrayFixture f;
        f.GoToTray();
        QVERIFY(!f.window->isVisible());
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
        const QPoint at(200, 150);
        f.tray->Make(NotificationArea::Gesture::MenuRequest, at);
        QTRY_VERIFY(f.window->PopupMenu2->isVisible());
        QCOMPARE(f.window->PopupMenu2->pos(), at);
        f.window->PopupMenu2->close();
        QVERIFY(!f.window->isVisible());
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

    void windowGoneRemovesTheIcon() {
        auto f = std::make_unique<TrayFixture>();
        f->GoToTray();
        QVERIFY(f->tray->shown);
        bool removed = false;
        f->tray->removedFlag = &removed;
        f->window.reset();
        QVERIFY(removed);
    }
};

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    InstallFontSubstitutes();
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tray_test.moc"
