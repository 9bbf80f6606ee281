#include "Accessibility.h"
#include "TCGauge.h"
#include "TStaticText.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// A control of a window built from a table: its accessible name and box.
struct Control {
    QString name;
    QRect box;
};

// The names of the accessible children of `container`, in the order a
// screen reader gets them.
QStringList ReadNames(QWidget &container) {
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&container);
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        names.append(child->text(QAccessible::Name));
        // What a reader asks on the way back up must agree with the way down.
        if (window->indexOfChild(child) != i || child->parent() != window) {
            names.append(QStringLiteral("<child %1 does not lead back>").arg(i));
        }
    }
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Control)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // The controls, in creation (stacking) order, are read by position.
    void readingOrder_data() {
        QTest::addColumn<QList<Control>>("controls");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("one line of boxes of different heights, then one below")
            << QList<Control>{{"label of the radio", QRect(87, 16, 141, 30)},
                              {"radio", QRect(66, 17, 18, 26)},
                              {"other radio", QRect(233, 22, 152, 17)},
                              {"button", QRect(9, 17, 49, 25)},
                              {"slider", QRect(5, 50, 380, 25)}}
            << QStringList{"button", "radio", "label of the radio", "other radio", "slider"};
        QTest::newRow("a tall paragraph, its continuation below, a heading above")
            << QList<Control>{{"paragraph", QRect(13, 57, 450, 52)},
                              {"continuation", QRect(12, 99, 249, 20)},
                              {"heading", QRect(5, 41, 137, 17)}}
            << QStringList{"heading", "paragraph", "continuation"};
        QTest::newRow("a word on the last line of a paragraph, above its box")
            << QList<Control>{{"paragraph", QRect(20, 47, 357, 57)}, {"help.", QRect(221, 86, 27, 17)}}
            << QStringList{"paragraph", "help."};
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
        QWidget window;
        QList<QObject *> stacking;
        for (const Control &control : controls) {
            auto *label = new QLabel(control.name, &window);
            label->setGeometry(control.box);
            stacking.append(label);
        }
        ReadInReadingOrder(window);
        QCOMPARE(ReadNames(window), read);
        QCOMPARE(window.children(), stacking);
    }

    // A group box keeps its title as its name and reads its own children in order.
    void groupBox() {
        QGroupBox group(QStringLiteral("Memory &Mode"));
        (new QLabel(QStringLiteral("second"), &group))->setGeometry(100, 20, 50, 20);
        (new QLabel(QStringLiteral("first"), &group))->setGeometry(10, 20, 50, 20);
        ReadInReadingOrder(group);
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(&group);
        QCOMPARE(box->role(), QAccessible::Grouping);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Memory Mode"));
        QCOMPARE(ReadNames(group), (QStringList{"first", "second"}));
    }

    // Decorations are left out; a separator and a link take their roles even
    // where the toolkit had made the widget's interface before.
    void presentations() {
        QWidget window;
        auto *picture = new QLabel(&window);
        picture->setGeometry(4, 4, 32, 32);
        PresentAsDecoration(*picture);
        auto *bevel = new QFrame(&window);
        bevel->setFrameShape(QFrame::HLine);
        bevel->setGeometry(0, 40, 300, 2);
        auto *link = new TStaticText(&window);
        link->move(10, 50);
        link->SetCaption(QStringLiteral("https://www.example.org"));
        QVERIFY(QAccessible::queryAccessibleInterface(bevel) != nullptr); // made by the toolkit
        QCOMPARE(QAccessible::queryAccessibleInterface(link)->role(), QAccessible::StaticText);
        PresentAsSeparator(*bevel);
        PresentAsLink(*link);
        ReadInReadingOrder(window);

        QCOMPARE(ReadNames(window), (QStringList{"", "https://www.example.org"}));
        QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(parent->child(0)->role(), QAccessible::Separator);
        QCOMPARE(parent->child(0)->object(), bevel);
        QAccessibleInterface *linkFace = parent->child(1);
        QCOMPARE(linkFace->role(), QAccessible::Link);
        QVERIFY(!linkFace->state().focusable);
        QCOMPARE(linkFace->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});

        int clicks = 0;
        connect(link, &TStaticText::Clicked, this, [&clicks] { ++clicks; });
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); // not a link's
        QCoreApplication::sendPostedEvents(link, QEvent::MetaCall);
        QCOMPARE(clicks, 1);
        link->setEnabled(false);
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::sendPostedEvents(link, QEvent::MetaCall);
        QCOMPARE(clicks, 1);
    }

    // The gauge shows its value and range, offers no action and ignores a
    // value set from outside.
    void gaugeIsAReadOnlyProgressBar() {
        TCGauge gauge(nullptr);
        gauge.SetProgress(42);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&gauge);
        QCOMPARE(face->role(), QAccessible::ProgressBar);
        QVERIFY(face->state().readOnly);
        QAccessibleValueInterface *value = face->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(), 42);
        QCOMPARE(value->minimumValue().toInt(), TCGauge::MinValue);
        QCOMPARE(value->maximumValue().toInt(), TCGauge::MaxValue);
        QVERIFY(face->actionInterface() == nullptr || face->actionInterface()->actionNames().isEmpty());
        value->setCurrentValue(90);
        QCOMPARE(gauge.Progress(), 42);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
