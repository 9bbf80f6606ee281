// A pass whose thread the system refuses: the window is back in standby,
// hint included, and the error box says why.
#include "tests/ui/UiFakes.h"

#include "ui/MainWindowTexts.h"
#include "ui/PassRun.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QTest>

#include <pthread.h>

#include <cstddef>
#include <string>

namespace {

// While it lives, every new thread asks for a stack larger than any address
// space, so the system refuses to start it.
class ThreadsRefused {
public:
    ThreadsRefused() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t refusing;
        pthread_attr_init(&refusing);
        pthread_attr_setstacksize(&refusing, std::size_t{1} << 50U);
        set_ = pthread_setattr_default_np(&refusing) == 0;
        pthread_attr_destroy(&refusing);
    }
    ~ThreadsRefused() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    ThreadsRefused(const ThreadsRefused &) = delete;
    ThreadsRefused &operator=(const ThreadsRefused &) = delete;

    [[nodiscard]] bool Set() const { return set_; }

private:
    pthread_attr_t saved_{};
    bool set_ = false;
};

} // namespace

class PassRefusedTest : public QObject {
    Q_OBJECT

private slots:
    void aRefusedThreadLeavesTheWindowInStandby() {
        using namespace MainWindowTexts;
        MainWindowFixture f;
        TForm1 &w = *f.window;
        w.Show();
        {
            const ThreadsRefused refused;
            QVERIFY(refused.Set());
            qobject_cast<QAbstractButton *>(QtWidget(*w.Button1))->click();
        }
        QCOMPARE(f.errors.messages.size(), std::size_t{1});
        QVERIFY2(f.errors.messages[0].starts_with(kCannotStartPass), f.errors.messages[0].c_str());
        QVERIFY(!w.Pass->Running());
        QCOMPARE(Latin1(w.Button1->Caption()), Latin1(kGo));
        QCOMPARE(QtWidget(*w.Button1)->toolTip(), Latin1(kGoHint));
        QVERIFY(w.AutoFree->Enabled());
        QVERIFY(w.ManualFree->Enabled());
        QVERIFY(w.StaticText2->Enabled());
        QVERIFY(w.Timer1->Enabled());
    }
};

int main(int argc, char **argv) {
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    PassRefusedTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pass_refused_test.moc"
