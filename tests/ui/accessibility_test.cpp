/*
 * Checks what a screen reader gets from the program's windows and controls: names, reading order,
 * roles, states, actions and values. Apart from the caption test, which uses the main window, the
 * tests put controls on a fresh TestForm and cross to the toolkit through QtWidget or QtWindow to
 * query the accessible interfaces. ReadNames turns a container's children into a list, so that one
 * comparison covers both names and order. The application made in main has to exist before the
 * first form is built.
 */
#include "tests/ui/UiFakes.h"

#include "platform/qt/QtPeers.h"
#include "resources/Pictures.h"
#include "ui/MainWindowTexts.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QTest>
#include <QWidget>

#include <string>

namespace {

// A window to put controls on, as the information windows do.
class TestForm final : public TForm {
public:
    // The client area holds every box used below; the furthest edges are 463 across (13 + 450) and
    // 255 down (211 + 44).
    TestForm()
        : TForm(nullptr, {.Font = kWindowLook,
                          .ClientWidth = 480,
                          .ClientHeight = 300,
                          .BorderStyle = TBorderStyle::Dialog}) {}
};

// A control of a window: its text and box.
struct Control {
    // Serves both as the label's caption and as the name expected back from its accessible
    // interface.
    QString name;
    QRect box;
};

// The names of the accessible children of `container`, in the order a
// screen reader gets them.
QStringList ReadNames(QWidget &container) {
    // The toolkit keeps the interface in its own cache, so it is not deleted here.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&container);
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        names.append(child->text(QAccessible::Name));
        // What a reader asks on the way back up must agree with the way down.
        if (window->indexOfChild(child) != i || child->parent() != window) {
            // A broken link adds an extra entry instead of stopping the loop, so the caller's
            // comparison fails and its output shows the index concerned.
            names.append(QStringLiteral("<child %1 does not lead back>").arg(i));
        }
    }
    return names;
}

// A null `parent` puts the label directly on the form. The text goes through toStdString, which
// yields UTF-8, so test names should stay ASCII, where UTF-8 and the program's Latin-1 agree.
TLabel *AddLabel(TForm &form, TControl *parent, const QString &text, const QRect &box) {
    const std::string caption = text.toStdString();
    auto *label = form.Own<TLabel>(form, parent, caption, false);
    label->SetCaption(caption);
    label->SetBounds({box.x(), box.y(), box.width(), box.height()});
    return label;
}

} // namespace

// Lets QVariant carry a Control, and with it the QList<Control> column of the data table. It
// stands outside the unnamed namespace because it specialises a toolkit template.
Q_DECLARE_METATYPE(Control)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // The controls, in creation (stacking) order, are read by position.
    void readingOrder_data() {
        QTest::addColumn<QList<Control>>("controls");
        QTest::addColumn<QStringList>("read");
        // Sorting by top alone would read the label first (16 against 17 for the button and
        // radio). The four boxes overlap in height, so they count as one line read by left edge:
        // 9, 66, 87, 233. The slider starts at 50, below the lowest bottom of 46.
        QTest::newRow("one line of boxes of different heights, then one below")
            << QList<Control>{{"label of the radio", QRect(87, 16, 141, 30)},
                              {"radio", QRect(66, 17, 18, 26)},
                              {"other radio", QRect(233, 22, 152, 17)},
                              {"button", QRect(9, 17, 49, 25)},
                              {"slider", QRect(5, 50, 380, 25)}}
            << QStringList{"button", "radio", "label of the radio", "other radio", "slider"};
        // Overlap alone must not join boxes into a line: the paragraph spans 57 to 109 and the
        // continuation starts at 99, one pixel further left (12 against 13), so reading them as
        // one line would put the continuation first.
        QTest::newRow("a tall paragraph, its continuation below, a heading above")
            << QList<Control>{{"paragraph", QRect(13, 57, 450, 52)},
                              {"continuation", QRect(12, 99, 249, 20)},
                              {"heading", QRect(5, 41, 137, 17)}}
            << QStringList{"heading", "paragraph", "continuation"};
        // The word's box, 86 to 103 down, lies wholly inside the paragraph's 47 to 104.
        QTest::newRow("a word on the last line of a paragraph, above its box")
            << QList<Control>{{"paragraph", QRect(20, 47, 357, 57)}, {"help.", QRect(221, 86, 27, 17)}}
            << QStringList{"paragraph", "help."};
        // The picture's top is 211 and the button's 216, and the picture is also further left, so
        // it comes first although the button was created first.
        QTest::newRow("a picture and a button side by side under a text")
            << QList<Control>{{"button", QRect(201, 216, 81, 33)},
                              {"text", QRect(10, 188, 368, 20)},
                              {"picture", QRect(105, 211, 73, 44)}}
            << QStringList{"text", "picture", "button"};
        QTest::newRow("equal tops read from the left")
            << QList<Control>{{"right", QRect(222, 147, 165, 13)}, {"left", QRect(40, 147, 175, 13)}}
            << QStringList{"left", "right"};
    }
    void readingOrder() {
        QFETCH(QList<Control>, controls);
        QFETCH(QStringList, read);
        TestForm form;
        QList<QObject *> stacking;
        for (const Control &control : controls) {
            stacking.append(QtWidget(*AddLabel(form, nullptr, control.name, control.box)));
        }
        QWidget &window = *QtWindow(form);
        QCOMPARE(ReadNames(window), read);
        // Reading order must not be reached by rearranging the widgets: the window's real children
        // stay in creation order.
        QCOMPARE(window.children(), stacking);
    }

    // A group box keeps its title as its name and reads its own children in order.
    void groupBox() {
        TestForm form;
        auto *group = form.Own<TGroupBox>(form, nullptr, "GroupBox1");
        // The ampersand marks the shortcut letter and must not turn up in the accessible name.
        group->SetCaption("Memory &Mode");
        group->SetBounds({5, 73, 389, 88});
        // Created in reverse: both tops are 20, so the left edges, 10 and 100, decide the order.
        AddLabel(form, group, QStringLiteral("second"), QRect(100, 20, 50, 20));
        AddLabel(form, group, QStringLiteral("first"), QRect(10, 20, 50, 20));
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(QtWidget(*group));
        QCOMPARE(box->role(), QAccessible::Grouping);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Memory Mode"));
        QCOMPARE(ReadNames(*QtWidget(*group)), (QStringList{"first", "second"}));
    }

    // Decorations are left out, a bevel is a separator, and a link takes its
    // role even where the toolkit had made the text's interface before.
    void presentations() {
        TestForm form;
        auto *picture = form.Own<TImage>(form, nullptr, "Image1");
        picture->SetPicture(kModulePictures[0]);
        picture->SetLeft(4);
        picture->SetTop(4);
        picture->PresentAsDecoration();
        auto *bevel = form.Own<TBevel>(form, nullptr, "Bevel1");
        bevel->SetBounds({0, 40, 300, 2});
        auto *link = form.Own<TStaticText>(form, nullptr, "StaticText1", true);
        link->SetBounds({10, 50, 0, 0});
        link->SetCaption("https://www.example.org");
        // This query makes the toolkit create and cache the interface while the control is still
        // plain text. It has to stay ahead of PresentAsLink, or the change of role on an existing
        // interface would go untested.
        QCOMPARE(QAccessible::queryAccessibleInterface(QtWidget(*link))->role(), QAccessible::StaticText);
        link->PresentAsLink();

        QWidget &window = *QtWindow(form);
        // The empty name is the bevel's. The picture, at top 4, would come before it if it were
        // not left out, and the child indices used below would shift.
        QCOMPARE(ReadNames(window), (QStringList{"", "https://www.example.org"}));
        QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(parent->child(0)->role(), QAccessible::Separator);
        QCOMPARE(parent->child(0)->object(), QtWidget(*bevel));
        QAccessibleInterface *linkFace = parent->child(1);
        QCOMPARE(linkFace->role(), QAccessible::Link);
        QVERIFY(!linkFace->state().focusable);
        QCOMPARE(linkFace->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});

        int clicks = 0;
        link->OnClick = [&clicks](TObject * /*Sender*/) {
            ++clicks;
        };
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); // not a link's
        // Events still queued are delivered before counting, so a click that arrives late is
        // counted, as is one wrongly caused by the increase action.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(clicks, 1);
        link->SetEnabled(false);
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Without this flush a click queued by the disabled link could go unnoticed, and the count
        // would still read 1.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(clicks, 1);
    }

    // A screen reader names a window by its caption, minimised too (the
    // toolkit then takes the icon's text).
    void windowNamedByItsCaption_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("on screen") << false;
        QTest::newRow("minimised") << true;
    }
    void windowNamedByItsCaption() {
        QFETCH(bool, minimised);
        MainWindowFixture f;
        f.window->Show();
        QWidget &window = *QtWindow(*f.window);
        if (minimised) {
            window.showMinimized();
            // Makes sure the state was really reached; otherwise this row would only repeat the
            // one on screen.
            QVERIFY(window.isMinimized());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name),
                 Latin1(MainWindowTexts::kCaption));
    }

    // The gauge shows its value and range, offers no action and ignores a
    // value set from outside.
    void gaugeIsAReadOnlyProgressBar() {
        TestForm form;
        auto *gauge = form.Own<TCGauge>(form, nullptr, "CGauge1");
        gauge->SetBounds({4, 29, 391, 22});
        gauge->SetProgress(42);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(QtWidget(*gauge));
        QCOMPARE(face->role(), QAccessible::ProgressBar);
        QVERIFY(face->state().readOnly);
        QAccessibleValueInterface *value = face->valueInterface();
        // A failed QVERIFY returns from the test, so the reads below never go through a null
        // pointer.
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(), 42);
        QCOMPARE(value->minimumValue().toInt(), TCGauge::MinValue);
        QCOMPARE(value->maximumValue().toInt(), TCGauge::MaxValue);
        // Having no action interface and having one with an empty list both count as offering no
        // action.
        QVERIFY(face->actionInterface() == nullptr || face->actionInterface()->actionNames().isEmpty());
        // 90 differs from the 42 set through the control, so reading 42 again shows that the write
        // had no effect.
        value->setCurrentValue(90);
        QCOMPARE(value->currentValue().toInt(), 42);
    }
};

// The application is declared before the test object and so outlives it. The result of qExec
// becomes the exit code, which is zero only when no test failed.
int main(int argc, char **argv) {
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
