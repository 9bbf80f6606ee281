/*
 * Drives the main window over fake memory, heap, sound, notification area and error box, and
 * checks what the user would see. A typical test builds a MainWindowFixture, sets the fakes, acts
 * through a click, a key or Timer1->Tick(), and reads the window back, partly through the Expect
 * helpers. Tests that need a pass caught in mid-allocation make the fixture with false and call
 * heap.Open() when the worker may go on; they then poll with a QTRY macro, which processes events
 * until the button says Go again. Form1 is shared by the whole program: it points to the living
 * window and is null once that is gone.
 */
#include "UiFakes.h"

#include "ErrorText.h"
#include "GaugeWidget.h"
#include "MainWindowTexts.h"
#include "PassRun.h"
#include "Program.h"
#include "QtPeers.h"
#include "Unit1.h"

#include <QAction>
#include <QFontMetrics>
#include <QMainWindow>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

using namespace MainWindowTexts;

namespace {

// An upper limit for polling, not a delay: a pass that ends sooner lets the test go on at once.
constexpr int kPassTimeoutMs = 10000;
constexpr int kOuterWidth = 406; // the 398-pixel client area and the designed 4-pixel frame each side

// What the two run states show, as the test reads it off the window.
struct RunStateView {
    QString caption;
    QString hint;
    bool modesEnabled;
    bool sliderEnabled;
    bool timerActive;
};

// The two mode buttons and the automatic mode's text have to be switched together. A mix matches
// neither modes nor modesOff; it is reported as false, and the warning in the log tells it apart
// from a plain "all off".
RunStateView ReadRunState(const TForm1 &w) {
    const bool modes = w.AutoFree->Enabled() && w.ManualFree->Enabled() && w.StaticText2->Enabled();
    const bool modesOff = !w.AutoFree->Enabled() && !w.ManualFree->Enabled() && !w.StaticText2->Enabled();
    if (!modes && !modesOff) {
        qWarning("mode controls are partly enabled");
    }
    return {Latin1(w.Button1->Caption()), Latin1(w.Button1->Hint()), modes, w.TrackBar1->Enabled(),
            w.Timer1->Enabled()};
}

// A failed QCOMPARE or QVERIFY returns only from the function it stands in. The test is marked as
// failed, but the calling slot still runs its remaining lines; this holds for the other Expect
// helpers too.
void ExpectStandby(const TForm1 &w) {
    const RunStateView state = ReadRunState(w);
    QCOMPARE(state.caption, Latin1(kGo));
    QCOMPARE(state.hint, Latin1(kGoHint));
    QVERIFY(state.modesEnabled);
    // In standby the slider follows the chosen mode, so it is compared with ManualFree and not
    // with a fixed value.
    QCOMPARE(state.sliderEnabled, w.ManualFree->Checked());
    QVERIFY(state.timerActive);
}

void ExpectFreeing(const TForm1 &w) {
    const RunStateView state = ReadRunState(w);
    QCOMPARE(state.caption, Latin1(kStop));
    QCOMPARE(state.hint, Latin1(kStopHint));
    QVERIFY(!state.modesEnabled);
    QVERIFY(!state.sliderEnabled);
    // The timer rests during a pass; a refresh would overwrite the gauge, which counts ticks then,
    // and the status line.
    QVERIFY(!state.timerActive);
}

// The status line is centred against the outer width, frame included.
void ExpectStatusCentred(const TForm1 &w) {
    // Integer division drops an odd pixel: a text 301 pixels wide gives (406 - 301) / 2 = 52.
    QCOMPARE(w.StaticText1->Left(), (kOuterWidth - w.StaticText1->Width()) / 2);
}

QString ManualCaption(const TForm1 &w) {
    return Latin1(w.ManualFree->Caption());
}

// Needs a gauge whose Qt peer is a GaugeWidget, since the cast result is dereferenced at once. The
// tests want the widget itself for its ChangeCount().
const GaugeWidget &ShownGauge(const TForm1 &w) {
    return *qobject_cast<const GaugeWidget *>(QtWidget(*w.CGauge1));
}

// Throws from its event handler, as a faulty handler of the toolkit's would.
class ThrowingObject final : public QObject {
public:
    bool event(QEvent *event) override {
        // Only the posted User event throws. Other events go to QObject as usual, so the object
        // otherwise behaves normally in the event loop.
        if (event->type() == QEvent::User) {
            throw std::runtime_error("Handler failed");
        }
        return QObject::event(event);
    }
};

} // namespace

// Slots run one after another and build their own window, so nothing set in one carries over to
// the next. A slot ending in _data supplies the rows for the slot of the same name.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        QCOMPARE(Form1, &w);
        const auto *window = qobject_cast<const QMainWindow *>(QtWindow(w));
        QVERIFY(window != nullptr);
        QCOMPARE(window->windowTitle(), Latin1(kCaption));
        QCOMPARE(window->centralWidget()->size(), QSize(398, 164));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(w.AutoFree->Checked());
        QVERIFY(!w.ManualFree->Checked());
        QCOMPARE(ManualCaption(w), Latin1(kManualDesigned));
        QVERIFY(!w.TrackBar1->Enabled());
        QCOMPARE(w.TrackBar1->Position(), 1);
        QCOMPARE(w.TrackBar1->Min(), 1);
        // The slider ends at the installed megabytes as the status line shows them: 536870912 /
        // 1048576 is 512, and both show 513.
        QCOMPARE(w.TrackBar1->Max(), 513);
        QCOMPARE(qobject_cast<const QSlider *>(QtWidget(*w.TrackBar1))->tickInterval(), 52);
        QCOMPARE(Latin1(w.Button1->Caption()), Latin1(kGo));
        QCOMPARE(w.Timer1->Interval(), 1000);
        QVERIFY(w.Timer1->Enabled());
        // The first snapshot is on screen before the window is shown.
        QCOMPARE(Latin1(w.StaticText1->Caption()),
                 QStringLiteral("201326592 bytes (192 MB) free / 536870912 bytes (513 MB) installed"));
        QCOMPARE(w.CGauge1->Progress(), 37);
        QCOMPARE(w.CGauge1->ForeColor(), clBlue);
        QCOMPARE(w.ImageList1->Count(), 3);
        for (int level = 0; level < 3; ++level) {
            QCOMPARE(QtPicture(w.ImageList1->Picture(level)).size(), QSize(16, 16));
        }
        // If the first and last pictures were equal, comparing the window icon with a level's
        // picture would prove nothing.
        QVERIFY(QtPicture(w.ImageList1->Picture(0)).toImage() !=
                QtPicture(w.ImageList1->Picture(2)).toImage());
        QVERIFY(SameImage(window->windowIcon(), QtPicture(w.ImageList1->Picture(0))));
        QVERIFY(!f.tray->shown);
        QCOMPARE(f.memory.reads, 2); // baseline, then the first refresh
    }

    // Percentages and megabytes drop their fraction: 100000000 of 536870912 bytes is 18.6 percent,
    // shown as 18, and 95.4 MB, shown as 95. With more available than installed, 200 percent is
    // held at 100 while the text still gives the full 1024 MB.
    void refreshShowsTheLevel_data() {
        // Column types must match both the values streamed into the rows and the QFETCH types,
        // hence the U on the byte counts. A string literal is accepted for a QString column.
        QTest::addColumn<quint32>("available");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("level");
        QTest::addColumn<TColor>("color");
        QTest::newRow("plenty") << 201326592U << "201326592 bytes (192 MB) free" << 37 << 0 << clBlue;
        QTest::newRow("low") << 100000000U << "100000000 bytes (95 MB) free" << 18 << 1 << clYellow;
        QTest::newRow("critical") << 50000000U << "50000000 bytes (47 MB) free" << 9 << 2 << clRed;
        QTest::newRow("above total") << 1073741824U << "1073741824 bytes (1024 MB) free" << 100 << 0
                                     << clBlue;
    }

    void refreshShowsTheLevel() {
        QFETCH(quint32, available);
        QFETCH(QString, text);
        QFETCH(int, percent);
        QFETCH(int, level);
        QFETCH(TColor, color);
        MainWindowFixture f;
        TForm1 &w = *f.window;
        f.memory.available = available;
        // Runs the timer's handler directly, so the new figure is read without waiting out the
        // 1000 ms interval.
        w.Timer1->Tick();
        QCOMPARE(Latin1(w.StaticText1->Caption()),
                 text + QStringLiteral(" / 536870912 bytes (513 MB) installed"));
        QCOMPARE(w.CGauge1->Progress(), percent);
        QCOMPARE(w.CGauge1->ForeColor(), color);
        // The icon index follows the level even while the tray icon is hidden, unlike the tooltip
        // checked at the end.
        QCOMPARE(w.TrayComp1->IconIndex(), level);
        QVERIFY(SameImage(QtWindow(w)->windowIcon(), QtPicture(w.ImageList1->Picture(level))));
        ExpectStatusCentred(w);
        // An auto-sized text is as wide as its text, with a pixel each side.
        const QWidget &status = *QtWidget(*w.StaticText1);
        QCOMPARE(status.width(),
                 QFontMetrics(status.font()).horizontalAdvance(Latin1(w.StaticText1->Caption())) + 2);
        QVERIFY(w.TrayComp1->Hint().empty()); // the icon is hidden: no tooltip
    }

    void passRunsTicksAndEndsInStandby() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        ExpectStandby(w);
        // A real mouse event goes through the Qt widget here; other tests call Button1->Click()
        // and skip that path.
        QTest::mouseClick(QtWidget(*w.Button1), Qt::LeftButton);
        ExpectFreeing(w);
        // The gauge changes its meaning: it showed 37 percent free before the click and counts
        // from 0 during the pass.
        QCOMPARE(w.CGauge1->Progress(), 0);
        QCOMPARE(w.CGauge1->ForeColor(), clBlue);
        QCOMPARE(Latin1(w.StaticText1->Caption()), Latin1(kAutoFreeing));
        ExpectStatusCentred(w);

        f.memory.available = 50000000U; // the end's refresh must show a fresh snapshot
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(Latin1(w.Button1->Caption()), Latin1(kGo), kPassTimeoutMs);
        ExpectStandby(w);
        QVERIFY(!w.Pass->Running());
        QCOMPARE(f.sound.plays, 1);
        // 50000000 of 536870912 bytes is 9.3 percent, so 9 and the critical colour. The values
        // from before the pass, 37 and blue, would mean an old snapshot was shown.
        QCOMPARE(w.CGauge1->Progress(), 9);
        QCOMPARE(w.CGauge1->ForeColor(), clRed);
        QVERIFY(Latin1(w.StaticText1->Caption()).startsWith(QStringLiteral("50000000 bytes")));
    }

    // Enter presses Go wherever the focus is, also once the focus has passed
    // over the button and left it (Tab from the mode buttons to the slider).
    void enterPressesGoAfterTheFocusLeftIt() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        QWidget *window = QtWindow(w);
        window->show();
        QApplication::setActiveWindow(window);
        // Keyboard focus needs an active window; without this wait focusWidget() could still be
        // null when the keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(window));
        w.ManualFree->SetChecked(true);
        QtWidget(*w.ManualFree)->setFocus(Qt::TabFocusReason);
        // keyClick sends to the widget it is given, not to the focused one, so the focus widget is
        // asked for anew before each key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), QtWidget(*w.Button1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), QtWidget(*w.TrackBar1));
        // The slider has the focus now, so the pass starts only if Return still finds its way to
        // the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ExpectFreeing(w);
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(Latin1(w.Button1->Caption()), Latin1(kGo), kPassTimeoutMs);
    }

    void ticksCountOnTheGauge() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        // Calls the window's own methods with no button click, so the counting is checked apart
        // from any worker's timing.
        w.StartFreeProcedure();
        for (int tick = 1; tick <= 3; ++tick) {
            w.GaugeTick();
            QCOMPARE(w.CGauge1->Progress(), tick);
        }
        QCOMPARE(w.CGauge1->ForeColor(), clBlue);
    }

    void stopWhileAllocatingEndsWithoutTicks() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        w.Button1->Click();
        // Without this wait the stop could come before the worker has asked for memory, and the
        // test would cover another case.
        f.heap.WaitForRequest();
        w.Button1->Click(); // "&Stop"
        w.Button1->Click(); // twice is the same as once
        ExpectFreeing(w);   // nothing changes until the worker ends
        QCOMPARE(w.CGauge1->Progress(), 0);
        // Taken while the heap still holds the worker, so that whatever changes the gauge
        // afterwards is counted.
        const int gaugeChangesBefore = ShownGauge(w).ChangeCount();
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(Latin1(w.Button1->Caption()), Latin1(kGo), kPassTimeoutMs);
        ExpectStandby(w);
        QCOMPARE(f.sound.plays, 1);
        // Only the end's refresh touched the gauge: progress to 37 and the colour stays blue.
        QCOMPARE(ShownGauge(w).ChangeCount(), gaugeChangesBefore + 1);
    }

    void manualPassSaysWhatItAttempts() {
        MainWindowFixture f(false);
        TForm1 &w = *f.window;
        w.ManualFree->SetChecked(true);
        QVERIFY(w.TrackBar1->Enabled());
        w.TrackBar1->SetPosition(64);
        // Runs the change handler at once. Keys on the slider need processEvents() before their
        // effect shows, as in sliderAndManualCaption.
        w.TrackBar1->Changed();
        w.Button1->Click();
        QCOMPARE(Latin1(w.StaticText1->Caption()), QStringLiteral("Attempting to free 64 MB..."));
        ExpectStatusCentred(w);
        f.heap.Open();
        QTRY_COMPARE_WITH_TIMEOUT(Latin1(w.Button1->Caption()), Latin1(kGo), kPassTimeoutMs);
        QVERIFY(w.TrackBar1->Enabled()); // manual mode is still chosen
        QVERIFY(w.ManualFree->Checked());
    }

    // The caption itself decides what a click does, and letter case counts. Any code that rewrites
    // the caption therefore also changes whether the next click starts a pass.
    void onlyTheExactGoCaptionStartsAPass() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        w.Button1->SetCaption("&go!"); // differs in letter case: counts as freeing
        w.Button1->Click();
        QVERIFY(!w.Pass->Running());
        QVERIFY(w.AutoFree->Enabled());
        QCOMPARE(f.sound.plays, 0);
    }

    void sliderAndManualCaption() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        QCOMPARE(ManualCaption(w), Latin1(kManualDesigned)); // setting the range sent nothing
        w.ManualFree->SetChecked(true);
        QVERIFY(w.TrackBar1->Enabled());
        QCOMPARE(ManualCaption(w), Latin1(kManualDesigned));

        // A key at the minimum leaves the position but still notifies: the
        // caption is rebuilt with its own access letter.
        QWidget *slider = QtWidget(*w.TrackBar1);
        QTest::keyClick(slider, Qt::Key_Left);
        // The slider's notification arrives through the event loop, so the caption is still the
        // old one until events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(w.TrackBar1->Position(), 1);
        QCOMPARE(ManualCaption(w), QStringLiteral("&Try to free 1 MB of RAM?"));

        // Arrow keys step by 1, page keys by 2.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(w.TrackBar1->Position(), 2);
        // From 2, one page step of 2 gives 4.
        QTest::keyClick(slider, Qt::Key_PageUp);
        QCOMPARE(w.TrackBar1->Position(), 4);
        QCoreApplication::processEvents();
        QCOMPARE(ManualCaption(w), QStringLiteral("&Try to free 4 MB of RAM?"));

        w.TrackBar1->SetPosition(37);
        w.TrackBar1->Changed();
        QCOMPARE(ManualCaption(w), QStringLiteral("&Try to free 37 MB of RAM?"));

        w.StaticText2->Click();
        QVERIFY(w.AutoFree->Checked());
        QVERIFY(!w.ManualFree->Checked());
        QVERIFY(!w.TrackBar1->Enabled());
        // Going back to automatic mode only disables the slider; the chosen 37 stays in both the
        // position and the caption.
        QCOMPARE(w.TrackBar1->Position(), 37);
        QCOMPARE(ManualCaption(w), QStringLiteral("&Try to free 37 MB of RAM?"));
        w.StaticText2->Click(); // again: nothing changes
        QVERIFY(w.AutoFree->Checked());
        QVERIFY(!w.TrackBar1->Enabled());
    }

    // Sends a mouse event to the text's Qt widget, while sliderAndManualCaption calls Click()
    // directly; this covers the way from widget to handler.
    void clickingTheAutoFreeTextSelectsIt() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        w.Show();
        w.ManualFree->SetChecked(true);
        QVERIFY(w.TrackBar1->Enabled());
        QTest::mouseClick(QtWidget(*w.StaticText2), Qt::LeftButton);
        QVERIFY(w.AutoFree->Checked());
        QVERIFY(!w.ManualFree->Checked());
        QVERIFY(!w.TrackBar1->Enabled());
    }

    void exitEndsWithStatusZero() {
        MainWindowFixture f;
        for (TMenuItem *exit : {f.window->Exit1, f.window->Exit2}) {
            // Cleared for each item, or the second could pass on the status the first one left
            // behind.
            f.endedWith.reset();
            exit->Click();
            QCOMPARE(f.endedWith, std::optional<int>(0));
        }
        QCOMPARE(f.sound.plays, 0);
    }

    void windowGoneDuringAPassIsNeverTouched() {
        // The fixture outlives the window, so the heap and the sound stay usable while the worker
        // finishes without it.
        auto f = std::make_unique<MainWindowFixture>(false);
        f->window->Button1->Click();
        f->heap.WaitForRequest();
        f->window.reset(); // the window closes while the worker allocates
        QVERIFY(Form1 == nullptr);
        f->heap.Open(); // the worker goes on, ticks into nothing, ends without waiting
        f->heap.WaitUntilIdle();
        // That nothing happens cannot be polled for, so the event loop runs a while to let a late
        // event do its harm.
        QTest::qWait(200);
        QCOMPARE(f->sound.plays, 0);
    }

    void errorInAHandlerIsShownAndTheLoopGoesOn() {
        MainWindowFixture f;
        // Replaces the window's handler, so the click raises the error and starts no pass.
        f.window->Button1->OnClick = [](TObject * /*Sender*/) {
            throw std::runtime_error("Handler failed");
        };
        QTest::mouseClick(QtWidget(*f.window->Button1), Qt::LeftButton);
        // What escapes the toolkit's own handlers is shown too.
        ThrowingObject thrower;
        // The event queue takes ownership and deletes the event, so it has to come from new.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        bool later = false;
        // Can fire only if the event loop survives the exceptions.
        QTimer::singleShot(0, [&later] { later = true; });
        QTRY_VERIFY(later);
        // One message from the button's handler and one from the thrower. They are recorded raw;
        // the full stop is added by ErrorBoxText, checked next.
        QCOMPARE(f.errors.messages, (std::vector<std::string>{"Handler failed", "Handler failed"}));
        QCOMPARE(ErrorBoxText("Handler failed"), std::string("Handler failed."));
    }

    // A full stop is added only after a letter or a digit. Messages ending in punctuation, and the
    // empty one, stay as they are.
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
        // Leaves the firing to the window's own timer: at one tick a second, 5 seconds allow for a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(f.errors.messages.size(), std::size_t{1}, 5000);
        QCOMPARE(f.errors.messages[0], std::string("No figures"));
        // Switched off before the next tick, which would otherwise add a second message and break
        // the count at the end.
        f.memory.failing = false;
        const int reads = f.memory.reads;
        QTRY_VERIFY_WITH_TIMEOUT(f.memory.reads > reads, 5000); // it still ticks
        QCOMPARE(f.errors.messages.size(), std::size_t{1});
    }

    // Uses no fixture, because the memory reading must fail from the very first call, while the
    // window is being constructed.
    void failureInFormCreateShowsTheBoxAndTheWindowStill() {
        RecordingErrorBox errors;
        // Declared before the window so that the recording box is in place during construction and
        // is released only after the window.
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
        window.Show();
        QVERIFY(QtWindow(window)->isVisible());
    }

    // Unlike a failed memory reading, a failure to make the notification area stops the start: the
    // error is shown and RunProgram returns a failure status.
    void failureWhileBuildingTheWindowEndsWithNonZeroStatus() {
        RecordingErrorBox errors;
        const ErrorBoxInUse inUse(errors);
        MainWindowServices services;
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit the service's type.
        services.notificationArea = []() -> std::unique_ptr<NotificationArea> {
            throw std::runtime_error("No notification area");
        };
        const int status = RunProgram(*Application, std::move(services));
        QCOMPARE(status, kStartupFailureStatus);
        QCOMPARE(errors.messages, std::vector<std::string>{"No notification area"});
        QVERIFY(Form1 == nullptr);
    }
};

int main(int argc, char **argv) {
    // Widgets need the application object, so it is made before the tests and lives until they are
    // done. qExec returns the number of failed tests, which makes the exit status 0 only on
    // success.
    const auto app = CreateApplication(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
