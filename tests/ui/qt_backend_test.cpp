// What only the Qt back end has: the pictures it draws for the main window's
// levels, the XEmbed icon's tooltip, and errors escaping the toolkit's own
// handlers. The windows'
// behaviour on every back end is the conformance suite's.
#include "tests/ui/UiFakes.h"

#include "platform/qt/XEmbedTray.h"
#include "ui/Unit1.h"

#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty handler of the toolkit's would.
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

class QtBackendTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowIconIsThePictureOfTheLevel() {
        MainWindowFixture f;
        TForm1 &w = *f.window;
        QCOMPARE(w.ImageList1->Count(), 3);
        for (int level = 0; level < 3; ++level) {
            QCOMPARE(QtPicture(w.ImageList1->Picture(level)).size(), QSize(16, 16));
        }
        QVERIFY(QtPicture(w.ImageList1->Picture(0)).toImage() !=
                QtPicture(w.ImageList1->Picture(2)).toImage());
        const quint32 rows[][2] = {{201326592U, 0}, {100000000U, 1}, {50000000U, 2}};
        for (const auto &row : rows) {
            f.memory.available = row[0];
            w.Timer1->Tick();
            QVERIFY(SameImage(QtWindow(w)->windowIcon(),
                              QtPicture(w.ImageList1->Picture(static_cast<int>(row[1])))));
        }
    }

    // The pointer resting on the icon keeps its tooltip on screen while the
    // refresh gives new figures: the tooltip shows them at once.
    void aShownTooltipOverTheXEmbedIconTakesNewFigures() {
        XEmbedIcon icon;
        icon.setToolTip(QStringLiteral("Brevora Lite: 732 MB free / 3073 MB total"));
        icon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&icon));
        QTest::mouseMove(&icon, icon.rect().center());
        QTRY_VERIFY(icon.underMouse());
        QToolTip::showText(icon.mapToGlobal(icon.rect().center()), icon.toolTip(), &icon);
        QTRY_VERIFY(QToolTip::isVisible());
        icon.setToolTip(QStringLiteral("Brevora Lite: 244 MB free / 3073 MB total"));
        QCOMPARE(QToolTip::text(), QStringLiteral("Brevora Lite: 244 MB free / 3073 MB total"));
        QVERIFY(QToolTip::isVisible());
        QToolTip::hideText();
    }

    void anErrorEscapingTheToolkitsOwnHandlerIsShown() {
        MainWindowFixture f;
        ThrowingObject thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        bool later = false;
        QTimer::singleShot(0, [&later] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(f.errors.messages, std::vector<std::string>{"Handler failed"});
    }
};

int main(int argc, char **argv) {
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    QtBackendTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_backend_test.moc"
