#include "tests/ui/UiFakes.h"

#include "platform/qt/Fonts.h"
#include "platform/qt/FormWindows.h"
#include "platform/qt/QtPeers.h"
#include "tests/support/DesignedRows.h"
#include "tests/support/InformationWindows.h"
#include "ui/Unit1.h"
#include "ui/info/Unit2.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Window = InfoWindow;

// One window of each kind, without an owner.
struct ThreeWindows {
    FakeServices services;
    RecordingShell &shell = services.shell;
    TForm2 notes{nullptr};
    TForm3 about{nullptr, services};
    TForm4 contribution{nullptr, services};
};

// The button that closes the window in the global.
QWidget *CloseButton(Window window) {
    switch (window) {
    case Window::Notes:
        return QtWidget(*Form2->Button1);
    case Window::About:
        return QtWidget(*Form3->Button1);
    case Window::Contribution:
        return QtWidget(*Form4->Button1);
    }
    return nullptr;
}

// Where a window's controls lie: the window itself, or the client area
// under its menu bar.
QWidget *ClientArea(const TForm &form) {
    QWidget *window = QtWindow(form);
    if (const auto *main = qobject_cast<const QMainWindow *>(window)) {
        return main->centralWidget();
    }
    return window;
}

// Shows `form` modally and runs `inside` once its modal loop runs and it is
// active; closes it afterwards if it is still open.
void RunModal(TForm &form, const std::function<void()> &inside) {
    const QPointer<QWidget> window = QtWindow(form);
    QTimer::singleShot(0, window, [&form, window, inside] {
        if (QTest::qWaitForWindowActive(window)) {
            inside();
        } else {
            QTest::qFail("window did not become active", __FILE__, __LINE__);
        }
        if (!window.isNull() && window->isVisible()) {
            form.Close();
        }
    });
    form.ShowModal();
}

// Runs what was posted: closed windows are released.
void ReleaseClosedWindows() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses each key of `keys` on whatever has the focus in `window`.
void Press(const QWidget &window, const QKeySequence &keys) {
    for (int i = 0; i < keys.count(); ++i) {
        QWidget *target = window.focusWidget();
        QVERIFY(target != nullptr);
        QTest::keyClick(target, keys[i].key(), keys[i].keyboardModifiers());
    }
}

const QLabel &ShownText(const TControl &control) {
    return *qobject_cast<const QLabel *>(QtWidget(control));
}

// One line of a text as the label paints it, in its window's coordinates.
struct Line {
    QRect ink; // what the glyphs cover
    int baseline;
};

QList<Line> LaidOutLines(const QLabel &label) {
    QTextLayout layout(label.text(), label.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    const QFontMetrics metrics(label.font());
    QList<Line> lines;
    qreal top = -metrics.leading();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.wordWrap() ? label.contentsRect().width() : 1e6);
        top = std::ceil(top + metrics.leading());
        const QString text = label.text().mid(line.textStart(), line.textLength());
        const QRect ink = metrics.tightBoundingRect(text);
        const QPoint baseline = label.pos() + QPoint(0, static_cast<int>(top) + metrics.ascent());
        lines.append({ink.translated(baseline), baseline.y()});
        top += line.ascent() + line.descent();
    }
    layout.endLayout();
    return lines;
}

QList<QRect> InkedLines(const QLabel &label) {
    QList<QRect> inks;
    for (const Line &line : LaidOutLines(label)) {
        inks.append(line.ink);
    }
    return inks;
}

bool IsText(const QWidget *widget) {
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label != nullptr && !label->text().isEmpty();
}

// What covers the widgets beneath it: its whole box when it paints its own
// background, else only its glyphs.
QList<QRect> Covered(const QWidget *widget) {
    if (IsText(widget) && !widget->autoFillBackground()) {
        return InkedLines(*static_cast<const QLabel *>(widget));
    }
    return {widget->geometry()};
}

QString WithoutAccessMarks(const QString &caption) {
    return Latin1(StripMnemonic(caption.toLatin1().toStdString()));
}

// Every text fully inside its box (fixed boxes) or the window (auto-sized
// ones), every button caption inside its button, and nothing above covering
// a glyph or a picture beneath it.
void ExpectEveryTextShownInFull(const QWidget &client) {
    QList<const QWidget *> stack; // bottom to top
    for (const QObject *child : client.children()) {
        if (const auto *widget = qobject_cast<const QWidget *>(child);
            widget != nullptr && !widget->isWindow()) {
            stack.append(widget);
        }
    }
    for (qsizetype below = 0; below < stack.size(); ++below) {
        const QWidget *widget = stack[below];
        const QString name = widget->metaObject()->className() + QLatin1Char(' ') + widget->objectName();
        QList<QRect> shown{widget->geometry()};
        if (IsText(widget)) {
            const auto &label = static_cast<const QLabel &>(*widget);
            shown = InkedLines(label);
            // A glyph may overhang its advance by a pixel at either side.
            const QRect bounds = (label.wordWrap() ? label.geometry() : client.rect()).adjusted(-1, 0, 1, 0);
            for (const QRect &line : shown) {
                QVERIFY2(bounds.contains(line), qPrintable(label.text() + QStringLiteral(": cut off")));
            }
        } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            const int captionWidth =
                button->fontMetrics().horizontalAdvance(WithoutAccessMarks(button->text()));
            QVERIFY2(captionWidth < button->width() - 8,
                     qPrintable(button->text() + QStringLiteral(": too wide")));
        }
        for (qsizetype above = below + 1; above < stack.size(); ++above) {
            for (const QRect &cover : Covered(stack[above])) {
                for (const QRect &part : shown) {
                    QVERIFY2(
                        !cover.intersects(part),
                        qPrintable(QStringLiteral("covered: ") +
                                   (IsText(widget) ? static_cast<const QLabel *>(widget)->text() : name)));
                }
            }
        }
    }
}

// A main window over fakes: the owner the menu commands open the windows over.
struct MainWindow {
    FakeServices services;
    RecordingShell &shell = services.shell;
    std::unique_ptr<TForm1> window = std::make_unique<TForm1>(services, [](int /*status*/) {});
};

// --- The information windows as designed, read from each window's own table
// of controls. What every back end must show of them (boxes, texts, hints,
// Tab order, keys, links, names) is the conformance suite's; here, how Qt
// shows them: widget kinds, stacking, faces and ink, pointers. ---

// Static texts and buttons are child windows; labels and pictures are drawn
// on the window's background.
enum class Kind { Text, Label, Button, Picture, Other };

bool IsChildWindow(Kind kind) {
    return kind == Kind::Text || kind == Kind::Button;
}

bool IsOnBackground(Kind kind) {
    return kind == Kind::Label || kind == Kind::Picture;
}

// The name a screen reader gives the donation picture: the word it shows.
constexpr const char *kDonatePictureName = "DONATE";

// One row of a window's table with the control it made and its kind.
struct Designed : DesignedRow {
    Kind kind;
};

Kind KindOf(const TControl &control) {
    if (dynamic_cast<const TStaticText *>(&control) != nullptr) {
        return Kind::Text;
    }
    if (dynamic_cast<const TLabel *>(&control) != nullptr) {
        return Kind::Label;
    }
    if (dynamic_cast<const TButton *>(&control) != nullptr) {
        return Kind::Button;
    }
    if (dynamic_cast<const TImage *>(&control) != nullptr) {
        return Kind::Picture;
    }
    return Kind::Other; // no information window has one
}

std::vector<Designed> Design(const TForm &form) {
    std::vector<Designed> rows;
    for (const DesignedRow &row : DesignedRowsOf(form)) {
        rows.push_back({row, KindOf(*row.control)});
    }
    return rows;
}

// One information window without an owner, and its controls as designed.
struct DesignedWindow {
    explicit DesignedWindow(Window window)
        : form(CreateInfoWindow(window, nullptr, services)), design(Design(*form)) {}
    FakeServices services;
    const std::unique_ptr<TForm> form;
    const std::vector<Designed> design;
};

QString Where(const TForm &form, const Designed &row) {
    return QtWindow(form)->windowTitle() + QStringLiteral(": ") + QString::fromLatin1(row.name);
}

QString FaceOf(const QString &family, int pixels, bool bold, bool italic) {
    return QStringLiteral("%1 %2 px%3%4")
        .arg(family)
        .arg(pixels)
        .arg(bold ? QStringLiteral(" bold") : QString())
        .arg(italic ? QStringLiteral(" italic") : QString());
}

// The colour a designed look draws its text in.
QRgb InkOf(const TFontLook &look) {
    if (look.Color == clWindowText) {
        return QApplication::palette().color(QPalette::WindowText).rgb();
    }
    return qRgb(RedOf(look.Color), GreenOf(look.Color), BlueOf(look.Color));
}

int Distance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The colour a box's text is drawn in as the window shows it: among the
// pixels that stand out from the box's background, the most common of those
// nearly as far from it as any (the glyphs' solid ink, not their smoothed
// edges). None when the box shows no text.
std::optional<QRgb> InkShown(const QImage &shot, const QRect &box) {
    constexpr int kTextDistance = 40;
    constexpr double kSolidShare = 0.8;
    std::map<QRgb, int> counts;
    const QRect area = box & shot.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[shot.pixel(x, y) | 0xff000000U];
        }
    }
    if (counts.empty()) {
        return std::nullopt;
    }
    const auto byCount = [](const auto &a, const auto &b) {
        return a.second < b.second;
    };
    const QRgb background = std::max_element(counts.begin(), counts.end(), byCount)->first;
    int farthest = 0;
    for (const auto &[colour, count] : counts) {
        farthest = std::max(farthest, Distance(colour, background));
    }
    if (farthest < kTextDistance) {
        return std::nullopt;
    }
    std::map<QRgb, int> solid;
    for (const auto &[colour, count] : counts) {
        if (Distance(colour, background) >= kSolidShare * farthest) {
            solid[colour] = count;
        }
    }
    return std::max_element(solid.begin(), solid.end(), byCount)->first;
}

// Whether the widget that shows a control is of the kind designed.
bool ShownAs(const QWidget &widget, Kind kind) {
    const auto *label = qobject_cast<const QLabel *>(&widget);
    switch (kind) {
    case Kind::Text:
        return label != nullptr && widget.autoFillBackground();
    case Kind::Label:
        return label != nullptr && !widget.autoFillBackground();
    case Kind::Button:
        return qobject_cast<const QPushButton *>(&widget) != nullptr;
    case Kind::Picture:
        return label != nullptr && !label->pixmap().isNull();
    case Kind::Other:
        return false;
    }
    return false;
}

// A control's box in its window's coordinates.
QRect InWindow(const QWidget &control) {
    return {control.mapTo(control.window(), QPoint(0, 0)), control.size()};
}

} // namespace

Q_DECLARE_METATYPE(Window)

namespace {

// One row for each information window, for the tests that run on each.
void AddWindowRows() {
    QTest::addColumn<Window>("window");
    QTest::newRow("usage notes") << Window::Notes;
    QTest::newRow("about") << Window::About;
    QTest::newRow("contribution") << Window::Contribution;
}

} // namespace

class InfoWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        Form2 = nullptr;
        Form3 = nullptr;
        Form4 = nullptr;
        ReleaseClosedWindows();
    }

    void centredTopLeft_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("even") << QRect(0, 0, 1024, 768) << QSize(468, 477) << QPoint(278, 145);
        QTest::newRow("odd remainder rounds down")
            << QRect(0, 0, 1024, 768) << QSize(413, 304) << QPoint(305, 232);
        QTest::newRow("exact fit") << QRect(0, 0, 400, 300) << QSize(400, 300) << QPoint(0, 0);
        QTest::newRow("wider than the area") << QRect(0, 0, 400, 300) << QSize(401, 100) << QPoint(0, 100);
        QTest::newRow("taller than the area") << QRect(0, 0, 400, 300) << QSize(100, 500) << QPoint(150, 0);
        QTest::newRow("second monitor") << QRect(1024, 0, 800, 600) << QSize(389, 296) << QPoint(1229, 152);
    }
    void centredTopLeft() {
        QFETCH(QRect, area);
        QFETCH(QSize, outer);
        QFETCH(QPoint, topLeft);
        QCOMPARE(CentredTopLeft(area, outer), topLeft);
    }

    // Every control of its kind, in its parent, in plain text; an auto-sized
    // text is one line. Where each stands and what it shows: the conformance
    // suite.
    void designedKindsAndParents_data() { AddWindowRows(); }
    void designedKindsAndParents() {
        QFETCH(Window, window);
        const DesignedWindow opened(window);
        const TForm &form = *opened.form;
        QVERIFY(!opened.design.empty());
        for (const Designed &row : opened.design) {
            const QString where = Where(form, row);
            const QWidget &control = *QtWidget(*row.control);
            QVERIFY2(control.objectName() == Latin1(row.name),
                     qPrintable(where + QStringLiteral(" shows ") + control.objectName()));
            const QWidget *parent = row.parent != nullptr ? QtWidget(*row.parent) : ClientArea(form);
            QVERIFY2(control.parentWidget() == parent,
                     qPrintable(where + QStringLiteral(" lies in ") + control.parentWidget()->objectName()));
            QVERIFY2(ShownAs(control, row.kind), qPrintable(where + QStringLiteral(" is of another kind")));
            QVERIFY2(control.isVisibleTo(QtWindow(form)), qPrintable(where));
            if (const auto *label = qobject_cast<const QLabel *>(&control);
                label != nullptr && row.kind != Kind::Picture) {
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(where));
                QVERIFY2(!row.autoSize || !label->wordWrap(), qPrintable(where));
            }
        }
    }

    // Each text in its designed face and colour, as the window draws it.
    void designedFacesAndColours_data() { AddWindowRows(); }
    void designedFacesAndColours() {
        QFETCH(Window, window);
        const DesignedWindow opened(window);
        const TForm &form = *opened.form;
        const QImage shot = QtWindow(form)->grab().toImage();
        for (const Designed &row : opened.design) {
            if (row.kind == Kind::Picture) {
                continue;
            }
            const QString where = Where(form, row);
            const QWidget &control = *QtWidget(*row.control);
            const QFont font = control.font();
            const TFontLook &look = row.look;
            const QString face = FaceOf(font.family(), font.pixelSize(), font.bold(), font.italic());
            const QString designedFace =
                FaceOf(InstalledFace(look.Family), look.Pixels, look.Bold, look.Italic);
            QVERIFY2(face == designedFace, qPrintable(where + QStringLiteral(" in ") + face +
                                                      QStringLiteral(", designed ") + designedFace));
            QVERIFY2(!font.underline(), qPrintable(where + QStringLiteral(" underlined")));
            if (row.kind == Kind::Button) {
                continue; // drawn by the style on a button face
            }
            const QRgb designed = InkOf(look);
            QVERIFY2(control.palette().color(QPalette::WindowText).rgb() == designed, qPrintable(where));
            constexpr int kInkTolerance = 64; // per channel: small glyphs have little solid ink
            const std::optional<QRgb> ink = InkShown(shot, InWindow(control));
            QVERIFY2(ink.has_value() && Distance(*ink, designed) <= kInkTolerance,
                     qPrintable(where + QStringLiteral(" is drawn in ") +
                                (ink ? QColor(*ink).name() : QStringLiteral("nothing")) +
                                QStringLiteral(", designed ") + QColor(designed).name()));
        }
    }

    // Child windows lie in the order of the table, the later above the
    // earlier, and above everything drawn on the background. (Tab order: the
    // conformance suite.)
    void designedStacking_data() { AddWindowRows(); }
    void designedStacking() {
        QFETCH(Window, window);
        const DesignedWindow opened(window);
        const TForm &form = *opened.form;
        const std::vector<Designed> &design = opened.design;
        const QObjectList stack = ClientArea(form)->children(); // bottom to top
        for (std::size_t below = 0; below < design.size(); ++below) {
            for (std::size_t above = 0; above < design.size(); ++above) {
                const Designed &lower = design[below];
                const Designed &upper = design[above];
                const QString pair = Where(form, lower) + QStringLiteral(" and ") + Latin1(upper.name);
                if ((IsChildWindow(lower.kind) && IsChildWindow(upper.kind) && below < above) ||
                    (IsOnBackground(lower.kind) && IsChildWindow(upper.kind))) {
                    QVERIFY2(stack.indexOf(QtWidget(*lower.control)) <
                                 stack.indexOf(QtWidget(*upper.control)),
                             qPrintable(pair + QStringLiteral(": the first lies above")));
                }
            }
        }
    }

    // The window's type and title bar as Qt is told them, its face and font,
    // and whether tooltips show at all. (Caption, client size and the boxes
    // of the title bar: the conformance suite.)
    void frames_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("tooltips");
        QTest::newRow("usage notes") << Window::Notes << int(Qt::Tool) << false;
        QTest::newRow("about") << Window::About << int(Qt::Dialog) << true;
        QTest::newRow("contribution") << Window::Contribution << int(Qt::Dialog) << true;
    }
    void frames() {
        QFETCH(Window, window);
        QFETCH(int, type);
        QFETCH(bool, tooltips);
        FakeServices services;
        const std::unique_ptr<TForm> form(CreateInfoWindow(window, nullptr, services));
        const QWidget &dialog = *QtWindow(*form);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QCOMPARE(int(flags & Qt::WindowType_Mask), type);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.palette().color(QPalette::Window), dialog.palette().color(QPalette::Button));
        QCOMPARE(dialog.font().family(), InstalledFace(kWindowFontFamily));
        QCOMPARE(dialog.font().pixelSize(), kWindowFontPixels);
        QVERIFY(!dialog.font().bold());
        if (!tooltips) {
            for (const QWidget *child : dialog.findChildren<QWidget *>()) {
                QVERIFY2(child->toolTip().isEmpty(),
                         qPrintable(child->objectName() + QStringLiteral(": ") + child->toolTip()));
            }
        }
    }

    void everyTextShownInFull_data() { AddWindowRows(); }
    void everyTextShownInFull() {
        QFETCH(Window, window);
        FakeServices services;
        const std::unique_ptr<TForm> form(CreateInfoWindow(window, nullptr, services));
        ExpectEveryTextShownInFull(*ClientArea(*form));
    }

    void continuationsFollowTheirSentence() {
        FakeServices services;
        TForm2 notes(nullptr);
        TForm4 contribution(nullptr, services);

        // StaticText8 on the line after the last line of StaticText7.
        const QList<Line> sentence = LaidOutLines(ShownText(*notes.StaticText7));
        const QList<Line> rest = LaidOutLines(ShownText(*notes.StaticText8));
        QCOMPARE(int(rest.size()), 1);
        QVERIFY(sentence.size() > 1);
        const int lineStep = sentence[1].baseline - sentence[0].baseline;
        QCOMPARE(rest[0].baseline - sentence.last().baseline, lineStep);

        // "help." on the last line of StaticText1, after its last word.
        const QLabel &appealText = ShownText(*contribution.StaticText1);
        const QList<Line> appeal = LaidOutLines(appealText);
        const Line help = LaidOutLines(ShownText(*contribution.StaticText5)).constFirst();
        QCOMPARE(help.baseline, appeal.last().baseline);
        QVERIFY(help.ink.left() > appeal.last().ink.right());
        QVERIFY(help.ink.right() <= appealText.geometry().right());
    }

    // Each control's pointer as its table designs it; nothing but the designed
    // controls has a tooltip. (The designed hints: the conformance suite.)
    void pointersAndNoOtherTooltips_data() { AddWindowRows(); }
    void pointersAndNoOtherTooltips() {
        QFETCH(Window, window);
        const DesignedWindow opened(window);
        const TForm &form = *opened.form;
        const std::vector<Designed> &design = opened.design;
        for (const Designed &row : design) {
            const Qt::CursorShape pointer =
                row.cursor == TCursor::HandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor;
            QVERIFY2(QtWidget(*row.control)->cursor().shape() == pointer, qPrintable(Where(form, row)));
        }
        for (const QWidget *child : QtWindow(form)->findChildren<QWidget *>()) {
            const bool designed = std::any_of(design.begin(), design.end(), [child](const Designed &row) {
                return QtWidget(*row.control) == child;
            });
            if (!designed) {
                QVERIFY2(child->toolTip().isEmpty(), qPrintable(child->toolTip()));
            }
        }
    }

    void opensCentredEachTimeItIsShown_data() { AddWindowRows(); }
    void opensCentredEachTimeItIsShown() {
        QFETCH(Window, window);
        MainWindow main; // lends its frame before the window has one of its own
        main.window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWindow(*main.window)));
        const std::unique_ptr<TForm> form(CreateInfoWindow(window, main.window.get(), main.services));
        QWidget &dialog = *QtWindow(*form);
        const QRect area = QGuiApplication::primaryScreen()->geometry();
        for (int shown = 0; shown < 2; ++shown) {
            form->Show();
            const QPoint expected = CentredTopLeft(area, dialog.frameGeometry().size());
            QVERIFY(std::abs(dialog.pos().x() - expected.x()) <= 1);
            QVERIFY(std::abs(dialog.pos().y() - expected.y()) <= 1);
            dialog.move(0, 0);
            form->Hide();
        }
    }

    // Opened as the main window opens it; released only once the opener has
    // returned to the event loop; a new window each time.
    void lifecycle_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("notes, OK") << Window::Notes << true;
        QTest::newRow("notes, close box") << Window::Notes << false;
        QTest::newRow("about, OK") << Window::About << true;
        QTest::newRow("about, close box") << Window::About << false;
        QTest::newRow("contribution, Cancel") << Window::Contribution << true;
        QTest::newRow("contribution, close box") << Window::Contribution << false;
    }
    void lifecycle() {
        QFETCH(Window, window);
        QFETCH(bool, byButton);
        MainWindow main;
        TForm1 &owner = *main.window;
        owner.Show();
        for (int opening = 0; opening < 2; ++opening) {
            TForm &form = *CreateInfoWindow(window, &owner, main.services);
            const QPointer<QWidget> guard(QtWindow(form));
            QWidget *const close = CloseButton(window);
            bool wasOpen = false;
            RunModal(form, [&] {
                QCOMPARE(GlobalInfoWindow(window), &form);
                QCOMPARE(QApplication::activeModalWidget(), guard.data());
                QCOMPARE(guard->parentWidget(), QtWindow(owner));
                wasOpen = true;
                if (byButton) {
                    QTest::mouseClick(close, Qt::LeftButton);
                } else {
                    guard->close(); // as the close box does
                }
                QVERIFY(!guard->isVisible());
            });
            QVERIFY(wasOpen);
            QVERIFY(GlobalInfoWindow(window) == nullptr);
            QVERIFY(!guard.isNull()); // still there until the event loop runs
            QVERIFY(guard->isHidden());
            ReleaseClosedWindows();
            QVERIFY(guard.isNull());
            QVERIFY(QtWindow(owner)->isVisible());
        }
    }

    // A window still open when the main window goes is destroyed with it, and
    // its global pointer with it: nothing is left pointing at a dead window.
    void goesWithTheMainWindow_data() {
        QTest::addColumn<Window>("window");
        QTest::newRow("notes") << Window::Notes;
        QTest::newRow("about") << Window::About;
        QTest::newRow("contribution") << Window::Contribution;
    }
    void goesWithTheMainWindow() {
        QFETCH(Window, window);
        auto main = std::make_unique<MainWindow>();
        TForm &form = *CreateInfoWindow(window, main->window.get(), main->services);
        const QPointer<QWidget> guard(QtWindow(form));
        form.Show();
        QCOMPARE(GlobalInfoWindow(window), &form);
        main.reset();
        QVERIFY(guard.isNull());
        QCOMPARE(GlobalInfoWindow(window), nullptr);
    }

    void usageNotesStayOnTopWhileTheProgramIsActive() {
        FakeServices services;
        TForm &form = *CreateInfoWindow(Window::Notes, nullptr, services);
        QWidget *const dialog = QtWindow(form);
        RunModal(form, [dialog] {
            QWindow *const native = dialog->windowHandle();
            QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            for (const bool active : {false, true, false, true}) {
                emit qGuiApp->applicationStateChanged(active ? Qt::ApplicationActive
                                                             : Qt::ApplicationInactive);
                QCOMPARE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint), active);
                QCOMPARE(native->flags().testFlag(Qt::WindowStaysOnTopHint), active);
                QVERIFY(dialog->isVisible());
                QCOMPARE(dialog->windowHandle(), native); // the same window, not a new one
            }
        });
    }

    // Only the left button opens a link. (Left clicks: the conformance suite.)
    void aRightClickOpensNoLink() {
        ThreeWindows windows;
        for (const TControl *link : {static_cast<const TControl *>(windows.about.Label6),
                                     static_cast<const TControl *>(windows.about.Label7),
                                     static_cast<const TControl *>(windows.contribution.Image1)}) {
            QTest::mouseClick(QtWidget(*link), Qt::RightButton);
            QTest::mouseClick(QtWidget(*link), Qt::MiddleButton);
        }
        QVERIFY(windows.shell.calls.empty());
        QTest::mouseClick(QtWidget(*windows.about.Label6), Qt::LeftButton); // as the left one does
        QCOMPARE(windows.shell.calls.size(), std::size_t{1});
    }

    // A screen reader gets the controls of each window top to bottom, each
    // line left to right, whatever order they were created and stacked in,
    // each by its text as designed.
    void screenReadersReadTopToBottom_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QStringList>("read"); // the controls' names
        QTest::newRow("usage notes") << Window::Notes
                                     << QStringList{"StaticText5",  "StaticText1",  "StaticText7",
                                                    "StaticText8",  "StaticText9",  "StaticText2",
                                                    "StaticText3",  "StaticText10", "StaticText4",
                                                    "StaticText6",  "StaticText12", "StaticText11",
                                                    "StaticText13", "StaticText14", "Button1"};
        QTest::newRow("about") << Window::About << QStringList{"StaticText5", "Label2",  "Label3", "Label1",
                                                               "Label6",      "Label5",  "Label7", "Label4",
                                                               "StaticText3", "Button2", "Button1"};
        QTest::newRow("contribution")
            << Window::Contribution << QStringList{"StaticText3", "StaticText6", "StaticText1", "StaticText5",
                                                   "StaticText7", "StaticText2", "StaticText4", "StaticText9",
                                                   "Image1",      "Button1",     "StaticText8"};
    }
    void screenReadersReadTopToBottom() {
        QFETCH(Window, window);
        QFETCH(QStringList, read);
        const DesignedWindow opened(window);
        const TForm &form = *opened.form;
        const std::vector<Designed> &design = opened.design;
        QWidget *const dialog = QtWindow(form);
        QStringList expected;
        for (const QString &name : read) {
            const auto row = std::find_if(design.begin(), design.end(), [&name](const Designed &control) {
                return Latin1(control.name) == name;
            });
            QVERIFY2(row != design.end(), qPrintable(name));
            expected.append(row->kind == Kind::Picture ? Latin1(kDonatePictureName)
                                                       : WithoutAccessMarks(Latin1(row->text)));
        }
        const QObjectList stacking = ClientArea(form)->children();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(face->role(), QAccessible::Dialog);
        QCOMPARE(face->text(QAccessible::Name), dialog->windowTitle());
        QStringList names;
        for (int i = 0; i < face->childCount(); ++i) {
            names.append(face->child(i)->text(QAccessible::Name));
            QCOMPARE(face->indexOfChild(face->child(i)), i);
        }
        QCOMPARE(names, expected);
        QCOMPARE(ClientArea(form)->children(), stacking); // what lies above what is kept
    }

    // The links and the donation picture offer a screen reader the one press
    // action, take no focus from the mouse either, and the picture describes
    // itself by its tooltip. (Their names, roles and the press opening them:
    // the conformance suite.)
    void screenReadersMeetLinksAsLinks() {
        ThreeWindows windows;
        for (const TControl *link : {static_cast<const TControl *>(windows.about.Label6),
                                     static_cast<const TControl *>(windows.about.Label7),
                                     static_cast<const TControl *>(windows.contribution.Image1)}) {
            QWidget *const widget = QtWidget(*link);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
            QCOMPARE(face->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
        }
        QWidget *const picture = QtWidget(*windows.contribution.Image1);
        QCOMPARE(QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Description),
                 picture->toolTip());
    }

    // Enter in the about window opens the contribution window over it, through
    // the main window; the about window is active again afterwards, and a
    // second Enter opens a new contribution window.
    void contributionOpensOverTheAboutWindow() {
        MainWindow main;
        QList<QPointer<QWidget>> contributions;
        bool aboutWasOpen = false;
        const auto checkContribution = [&contributions] {
            QVERIFY(Form4 != nullptr);
            QWidget *const contribution = QtWindow(*Form4);
            contributions.append(contribution);
            QCOMPARE(QApplication::activeModalWidget(), contribution);
            QCOMPARE(contribution->parentWidget(), QtWindow(*Form1));
            QVERIFY(Form3 != nullptr && QtWindow(*Form3)->isVisible());
            QTest::keyClick(contribution, Qt::Key_Escape); // stays open
            QVERIFY(contribution->isVisible());
        };
        const auto insideContribution = [&checkContribution] {
            checkContribution();
            if (Form4 != nullptr) {
                Form4->Close();
            }
        };
        const auto checkAbout = [&] {
            const TForm3 *const aboutForm = Form3;
            QWidget *const about = QtWindow(*aboutForm);
            QVERIFY(QTest::qWaitForWindowActive(about));
            aboutWasOpen = true;
            for (int opening = 1; opening <= 2; ++opening) {
                QTimer::singleShot(0, insideContribution);
                Press(*about,
                      QKeySequence(Qt::Key_Return)); // returns once the contribution window has closed
                QCOMPARE(int(contributions.size()), opening);
                QVERIFY(Form4 == nullptr);
                QCOMPARE(Form3, aboutForm);
                QVERIFY(about->isVisible());
                QCOMPARE(QApplication::activeModalWidget(), about);
                QCOMPARE(about->focusWidget(), QtWidget(*aboutForm->Button2));
                ReleaseClosedWindows();
                QVERIFY(contributions.last().isNull());
            }
        };
        QTimer::singleShot(0, [&checkAbout] {
            checkAbout();
            if (Form3 != nullptr) {
                Form3->Close();
            }
        });
        QtAction(*main.window->AboutUs1)->trigger();
        QVERIFY(aboutWasOpen);
        QVERIFY(Form3 == nullptr);
        QCOMPARE(int(contributions.size()), 2);
        QVERIFY(main.shell.calls.empty());
    }
};

int main(int argc, char **argv) {
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    InfoWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "info_windows_test.moc"
