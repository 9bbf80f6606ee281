#include "UiFakes.h"

#include "ErrorText.h"
#include "Fonts.h"
#include "MainWindowTexts.h"
#include "Program.h"
#include "Status.h"
#include "TApplication.h"
#include "TCGauge.h"
#include "TStaticText.h"
#include "TTrayIcon.h"
#include "Unit1.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace MainWindowTexts;

namespace {

constexpr int kPassTimeoutMs = 10000;

QString Latin1(const char *text) {
    return QString::fromLatin1(text);
}

// What the two run states show, as the test reads it off the window.
struct RunStateView {
    QString caption;
    QString hint;
    bool modesEnabled;
    bool sliderEnabled;
    bool timerActive;
};

RunStateView ReadRunState(const TForm1 &w) {
    const bool modes = w.AutoFree->isEnabled() && w.ManualFree->isEnabled() && w.StaticText2->isEnabled();
    const bool modesOff =
        !w.AutoFree->isEnabled() && !w.ManualFree->isEnabled() && !w.StaticText2->isEnabled();
    if (!modes && !modesOff) {
        qWarning("mode controls are partly enabled");
    }
    return {w.Button1->text(), w.Button1->toolTip(), modes, w.TrackBar1->isEnabled(), w.Timer1->isActive()};
}

void ExpectStandby(const TForm1 &w) {
    const RunStateView state = ReadRunState(w);
    QCOMPARE(state.caption, Latin1(kGo));
    QCOMPARE(state.hint, Latin1(kGoHint));
    QVERIFY(state.modesEnabled);
    QCOMPARE(state.sliderEnabled, w.ManualFree->isChecked());
    QVERIFY(state.timerActive);
}

void ExpectFreeing(const TForm1 &w) {
    const RunStateView state = ReadRunState(w);
    QCOMPARE(state.caption, Latin1(kStop));
    QCOMPARE(state.hint, Latin1(kStopHint));
    QVERIFY(!state.modesEnabled);
    QVERIFY(!state.sliderEnabled);
    QVERIFY(!state.timerActive);
}

// Throws from its event handler, as a faulty handler would.
class ThrowingObject final : public QObject {
public:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("Handler failed");
        }
        return QObject::event(event);
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        QCOMPARE(Form1, &w);
        QCOMPARE(w.windowTitle(), Latin1(kCaption));
        QCOMPARE(w.centralWidget()->size(), QSize(398, 164));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(w.AutoFree->isChecked());
        QVERIFY(!w.ManualFree->isChecked());
        QCOMPARE(w.ManualFree->text(), Latin1(kManualDesigned));
        QVERIFY(!w.TrackBar1->isEnabled());
        QCOMPARE(w.TrackBar1->value(), 1);
        QCOMPARE(w.TrackBar1->minimum(), 1);
        QCOMPARE(w.TrackBar1->maximum(), 513);
        QCOMPARE(w.TrackBar1->tickInterval(), 52);
        QCOMPARE(w.Button1->text(), Latin1(kGo));
        QCOMPARE(w.Timer1->interval(), 1000);
        QVERIFY(w.Timer1->isActive());
        // The first snapshot is on screen before the window is shown.
        QCOMPARE(w.StaticText1->Caption(),
                 QStringLiteral("201326592 bytes (192 MB) free / 536870912 bytes (513 MB) installed"));
        QCOMPARE(w.CGauge1->Progress(), 37);
        QCOMPARE(w.CGauge1->ForeColor(), QColor(0, 0, 255));
        QCOMPARE(w.ImageList1.Count(), 3);
        for (int level = 0; level < 3; ++level) {
            QCOMPARE(w.ImageList1.Picture(level).size(), QSize(16, 16));
        }
        QVERIFY(w.ImageList1.Picture(0).toImage() != w.ImageList1.Picture(2).toImage());
        QVERIFY(SameImage(w.windowIcon(), w.ImageList1.Picture(0)));
        QVERIFY(!f.tray->shown);
        QCOMPARE(f.memory.reads, 2); // baseline, then the first refresh
    }

    void refreshShowsTheLevel_data() {
        QTest::addColumn<quint32>("available");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("level");
        QTest::addColumn<QColor>("color");
        QTest::newRow("plenty") << 201326592U << "201326592 bytes (192 MB) free" << 37 << 0
                                << QColor(0, 0, 255);
        QTest::newRow("low") << 100000000U << "100000000 bytes (95 MB) free" << 18 << 1
                             << QColor(255, 255, 0);
        QTest::newRow("critical") << 50000000U << "50000000 bytes (47 MB) free" << 9 << 2
                                  << QColor(255, 0, 0);
        QTest::newRow("above total") << 1073741824U << "1073741824 bytes (1024 MB) free" << 100 << 0
                                     << QColor(0, 0, 255);
    }

    void refreshShowsTheLevel() {
        QFETCH(quint32, available);
        QFETCH(QString, text);
        QFETCH(int, percent);
        QFETCH(int, level);
        QFETCH(QColor, color);
        MainWindowFixture f;
        TForm1 &w = *f.window;
        f.memory.available = available;
        w.Timer1Timer(w.Timer1);
        QCOMPARE(w.StaticText1->Caption(), text + QStringLiteral(" / 536870912 bytes (513 MB) installed"));
        QCOMPARE(w.CGauge1->Progress(), percent);
        QCOMPARE(w.CGauge1->ForeColor(), color);
        QCOMPARE(w.TrayComp1->IconIndex(), level);
        QVERIFY(SameImage(w.windowIcon(), w.ImageList1.Picture(level)));
        // Centred against the outer width, frame included.
        QCOMPARE(w.OuterWidth(), w.width() + 8);
        QCOMPARE(w.StaticText1->x(), (w.OuterWidth() - w.StaticText1->width()) / 2);
        QCOMPARE(w.StaticText1->width(),
                 QFontMetrics(w.StaticText1->font()).horizontalAdvance(w.StaticText1->Caption()) + 2);
        QVERIFY(w.TrayComp1->Hint().isEmpty()); // the icon is hidden: no tooltip
    }

    void passRunsTicksAndEndsInStandby() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        ExpectStandby(w);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        ExpectFreeing(w);
        QCOMPARE(w.CGauge1->Progress(), 0);
        QCOMPARE(w.CGauge1->ForeColor(), QColor(0, 0, 255));
        QCOMPARE(w.StaticText1->Caption(), Latin1(kAutoFreeing));
        QCOMPARE(w.StaticText1->x(), (w.OuterWidth() - w.StaticText1->width()) / 2);

        f.memory.available = 50000000U; // the end's refresh must show a fresh snapshot
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1->text(), Latin1(kGo), kPassTimeoutMs);
        ExpectStandby(w);
        QCOMPARE(w.FreeThread, nullptr);
        QCOMPARE(f.sound.plays, 1);
        QCOMPARE(w.CGauge1->Progress(), 9);
        QCOMPARE(w.CGauge1->ForeColor(), QColor(255, 0, 0));
        QVERIFY(w.StaticText1->Caption().startsWith(QStringLiteral("50000000 bytes")));
    }

    void ticksCountOnTheGauge() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        w.StartFreeProcedure();
        for (int tick = 1; tick <= 3; ++tick) {
            w.GaugeTick();
            QCOMPARE(w.CGauge1->Progress(), tick);
        }
        QCOMPARE(w.CGauge1->ForeColor(), QColor(0, 0, 255));
    }

    void stopWhileAllocatingEndsWithoutTicks() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        w.Button1->click();
        f.heap.WaitForRequest();
        w.Button1->click(); // "&Stop"
        w.Button1->click(); // twice is the same as once
        ExpectFreeing(w);   // nothing changes until the worker ends
        QCOMPARE(w.CGauge1->Progress(), 0);
        const int gaugeChangesBefore = w.CGauge1->ChangeCount();
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1->text(), Latin1(kGo), kPassTimeoutMs);
        ExpectStandby(w);
        QCOMPARE(f.sound.plays, 1);
        // Only the end's refresh touched the gauge: progress to 37 and the colour stays blue.
        QCOMPARE(w.CGauge1->ChangeCount(), gaugeChangesBefore + 1);
    }

    void manualPassSaysWhatItAttempts() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        w.ManualFree->click();
        QVERIFY(w.TrackBar1->isEnabled());
        w.TrackBar1->setValue(64);
        w.Button1->click();
        QCOMPARE(w.StaticText1->Caption(), QStringLiteral("Attempting to free 64 MB..."));
        QCOMPARE(w.StaticText1->x(), (w.OuterWidth() - w.StaticText1->width()) / 2);
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1->text(), Latin1(kGo), kPassTimeoutMs);
        QVERIFY(w.TrackBar1->isEnabled()); // manual mode is still chosen
        QVERIFY(w.ManualFree->isChecked());
    }

    void onlyTheExactGoCaptionStartsAPass() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        w.Button1->setText(QStringLiteral("&go!")); // differs in letter case: counts as freeing
        w.Button1->click();
        QCOMPARE(w.FreeThread, nullptr);
        QVERIFY(w.AutoFree->isEnabled());
        QCOMPARE(f.sound.plays, 0);
    }

    void sliderAndManualCaption() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        QCOMPARE(w.ManualFree->text(), Latin1(kManualDesigned)); // setting the range sent nothing
        w.ManualFree->click();
        QVERIFY(w.TrackBar1->isEnabled());
        QCOMPARE(w.ManualFree->text(), Latin1(kManualDesigned));

        w.TrackBar1->setValue(37);
        QCOMPARE(w.ManualFree->text(), QStringLiteral("&Try to free 37 MB of RAM?"));

        // Away and back: the position is 1 again but the caption is rebuilt.
        w.TrackBar1->triggerAction(QSlider::SliderSingleStepSub);
        w.TrackBar1->setValue(1);
        QCOMPARE(w.ManualFree->text(), QStringLiteral("&Try to free 1 MB of RAM?"));

        // Arrow keys step by 1, page keys by 2; a step at the minimum still notifies.
        w.TrackBar1->setFocus();
        QTest::keyClick(w.TrackBar1, Qt::Key_Right);
        QCOMPARE(w.TrackBar1->value(), 2);
        QTest::keyClick(w.TrackBar1, Qt::Key_PageUp);
        QCOMPARE(w.TrackBar1->value(), 4);

        w.StaticText2Click(w.StaticText2);
        QVERIFY(w.AutoFree->isChecked());
        QVERIFY(!w.ManualFree->isChecked());
        QVERIFY(!w.TrackBar1->isEnabled());
        QCOMPARE(w.TrackBar1->value(), 4);
        QCOMPARE(w.ManualFree->text(), QStringLiteral("&Try to free 4 MB of RAM?"));
        w.StaticText2Click(w.StaticText2); // again: nothing changes
        QVERIFY(w.AutoFree->isChecked());
        QVERIFY(!w.TrackBar1->isEnabled());
    }

    void clickingTheAutoFreeTextSelectsIt() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        w.show();
        w.ManualFree->click();
        QTest::mouseClick(w.StaticText2, Qt::LeftButton);
        QVERIFY(w.AutoFree->isChecked());
        QVERIFY(!w.TrackBar1->isEnabled());
    }

    void exitEndsWithStatusZero() {
        MainWindowFixture f;
        f.window->Exit1->trigger();
        QCOMPARE(f.endedWith, std::optional<int>(0));
        f.endedWith.reset();
        f.window->Exit2->trigger();
        QCOMPARE(f.endedWith, std::optional<int>(0));
        QCOMPARE(f.sound.plays, 0);
    }

    void windowGoneDuringAPassIsNeverTouched() {
        auto f = std::make_unique<MainWindowFixture>(false);
        f->window->Button1->click();
        f->heap.WaitForRequest();
        f->window.reset(); // the window closes while the worker allocates
        QVERIFY(Form1 == nullptr);
        f->heap.Open(); // the worker goes on, ticks into nothing, ends without waiting
        QTest::qWait(200);
        QCOMPARE(f->sound.plays, 0);
    }

    void errorInAHandlerIsShownAndTheLoopGoesOn() {
        RecordingErrorBox errors;
        const ErrorBoxInUse inUse(errors);
        ThrowingObject thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        bool later = false;
        QTimer::singleShot(0, [&later] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(errors.messages, std::vector<std::string>{"Handler failed"});
        QCOMPARE(ErrorBoxText("Handler failed"), std::string("Handler failed."));
    }

    void errorBoxTextRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Out of memory"
                                << "Out of memory.";
        QTest::newRow("digit") << "Code 5"
                               << "Code 5.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("bang") << "Stop!"
                              << "Stop!";
        QTest::newRow("paren") << "(x)"
                               << "(x)";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorBoxTextRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    }

    void failureInTheTimerIsShownAndTheTimerGoesOn() {
        MainWindowFixture f;
        f.memory.failing = true;
        QTRY_COMPARE_WITH_TIMEOUT(f.errors.messages.size(), std::size_t{1}, 5000);
        QCOMPARE(f.errors.messages[0], std::string("No figures"));
        f.memory.failing = false;
        const int reads = f.memory.reads;
        QTRY_VERIFY_WITH_TIMEOUT(f.memory.reads > reads, 5000); // it still ticks
        QCOMPARE(f.errors.messages.size(), std::size_t{1});
    }

    void failureInFormCreateShowsTheBoxAndTheWindowStill() {
        RecordingErrorBox errors;
        const ErrorBoxInUse inUse(errors);
        MainWindowServices services;
        services.memoryStatus = [](MEMORYSTATUS &) {
            throw std::runtime_error("No figures");
        };
        services.notificationArea = [] {
            return std::make_unique<FakeNotificationArea>();
        };
        TForm1 window(std::move(services));
        QCOMPARE(errors.messages, std::vector<std::string>{"No figures"});
        window.show();
        QVERIFY(window.isVisible());
    }

    void failureWhileBuildingTheWindowEndsWithNonZeroStatus() {
        auto &app = static_cast<TApplication &>(*QCoreApplication::instance());
        RecordingErrorBox errors;
        const ErrorBoxInUse inUse(errors);
        MainWindowServices services;
        services.notificationArea = []() -> std::unique_ptr<NotificationArea> {
            throw std::runtime_error("No notification area");
        };
        const int status = RunProgram(app, std::move(services));
        QCOMPARE(status, kStartupFailureStatus);
        QCOMPARE(errors.messages, std::vector<std::string>{"No notification area"});
        QVERIFY(Form1 == nullptr);
    }
};

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    InstallFontSubstitutes();
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
