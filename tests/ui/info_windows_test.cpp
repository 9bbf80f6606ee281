#include "UiFakes.h"

#include "FixedAddresses.h"
#include "FormWindows.h"
#include "PaymentAddress.h"
#include "QtPeers.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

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

enum class Window { Notes, About, Contribution };

// One window of each kind, without an owner.
struct ThreeWindows {
    RecordingShell shell;
    TForm2 notes{nullptr};
    TForm3 about{nullptr, shell};
    TForm4 contribution{nullptr, shell};
};

// Creates a window and stores it in its global, as the main window's menu
// commands do.
TForm *Create(Window window, TForm *owner, ShellOpener &shell) {
    switch (window) {
    case Window::Notes:
        return Form2 = new TForm2(owner);
    case Window::About:
        return Form3 = new TForm3(owner, shell);
    case Window::Contribution:
        return Form4 = new TForm4(owner, shell);
    }
    return nullptr;
}

TForm *Global(Window window) {
    switch (window) {
    case Window::Notes:
        return Form2;
    case Window::About:
        return Form3;
    case Window::Contribution:
        return Form4;
    }
    return nullptr;
}

// The button that has the focus when the window in the global opens.
QWidget *FirstFocus(Window window) {
    switch (window) {
    case Window::Notes:
        return QtWidget(*Form2->Button1);
    case Window::About:
        return QtWidget(*Form3->Button2);
    case Window::Contribution:
        return QtWidget(*Form4->Button1);
    }
    return nullptr;
}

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
    MainWindow() {
        MainWindowServices services;
        services.memoryStatus = [this](MEMORYSTATUS &status) {
            memory.Fill(status);
        };
        services.notificationArea = [] {
            return std::make_unique<FakeNotificationArea>();
        };
        services.sound = &sound;
        services.shell = &shell;
        services.heap = &heap;
        services.endProgram = [](int /*status*/) {
        };
        window = std::make_unique<TForm1>(std::move(services));
    }

    FakeMemory memory;
    CountingSound sound;
    RecordingShell shell;
    GatedHeap heap;
    std::unique_ptr<TForm1> window;
};

// --- The information windows as designed: each control's kind, place, size,
// face, colour and tab order, and each text, as the behaviour describes them ---

// Static texts are child windows; labels and pictures are drawn on the
// window's background.
enum class Kind { Text, Label, Button, Picture };
enum class Sizing { Fixed, Auto };

// Where a control stands.
enum class Place {
    Designed,   // at its designed left and top
    AfterLabel, // at its designed top; right of its designed left only as far as its label needs
    NextLine,   // at its designed left, on the line after the sentence it continues
    AfterWord,  // right after the last word of the sentence it ends
};
constexpr Place kAfterLabel = Place::AfterLabel;
constexpr Place kNextLine = Place::NextLine;
constexpr Place kAfterWord = Place::AfterWord;

struct Face {
    const char *family;
    int pixels; // character height at 96 dpi
    bool bold = false;
};

constexpr Face kPlain{"MS Sans Serif", 11};
constexpr Face kBold{"MS Sans Serif", 11, true};
constexpr Face kArial{"Arial", 11};
constexpr Face kArialTitle{"Arial", 21, true};
constexpr Face kSansTitle{"MS Sans Serif", 19, true};
constexpr Face kAppeal{"MS Sans Serif", 13, true};
constexpr std::optional<QRgb> kSystemInk; // the system's window-text colour
constexpr QRgb kNavyInk = qRgb(0, 0, 128);
constexpr QRgb kBlueInk = qRgb(0, 0, 255);
constexpr QRgb kMaroonInk = qRgb(128, 0, 0);

struct Designed {
    const TControl *control;
    const char *name;
    Kind kind;
    QRect box; // left, top, width, height
    Sizing sizing = Sizing::Fixed;
    Face face = kPlain;
    std::optional<QRgb> ink = kSystemInk;
    int tab = -1; // -1: outside the tab order
    Place place = Place::Designed;
};

struct DesignedText {
    const TControl *control;
    const char *text; // null where the wording is the maker's own
};

// One information window as designed.
struct DesignedWindow {
    TForm *window;
    const char *caption;
    std::vector<Designed> controls;
    std::vector<DesignedText> texts;
};

DesignedWindow UsageNotesDesign(TForm2 &w) {
    using enum Kind;
    using enum Sizing;
    return {
        &w,
        "Brevora Lite v. 1.03 Usage Notes",
        {
            {w.Image1, "Image1", Picture, {4, 4, 32, 32}},
            {w.Image2, "Image2", Picture, {36, 4, 32, 32}},
            {w.Image3, "Image3", Picture, {68, 4, 32, 32}},
            {w.StaticText5, "StaticText5", Text, {106, 7, 305, 28}, Auto, kArialTitle, kNavyInk, 3},
            {w.StaticText1, "StaticText1", Text, {5, 41, 137, 17}, Auto, kBold, kSystemInk, 8},
            {w.StaticText7, "StaticText7", Text, {13, 57, 450, 52}, Fixed, kPlain, kSystemInk, 6},
            {w.StaticText8, "StaticText8", Text, {12, 95, 249, 20}, Fixed, kPlain, kSystemInk, 7, kNextLine},
            {w.StaticText9, "StaticText9", Text, {5, 110, 321, 17}, Auto, kBold, kSystemInk, 9},
            {w.StaticText2, "StaticText2", Text, {13, 125, 450, 53}, Fixed, kPlain, kSystemInk, 0},
            {w.StaticText3, "StaticText3", Text, {13, 164, 450, 41}, Fixed, kPlain, kSystemInk, 1},
            {w.StaticText10, "StaticText10", Text, {5, 204, 61, 17}, Auto, kBold, kSystemInk, 10},
            {w.StaticText4, "StaticText4", Text, {13, 218, 450, 39}, Fixed, kPlain, kSystemInk, 2},
            {w.StaticText6, "StaticText6", Text, {13, 258, 450, 31}, Fixed, kPlain, kSystemInk, 5},
            {w.StaticText12, "StaticText12", Text, {5, 286, 451, 17}, Auto, kBold, kSystemInk, 12},
            {w.StaticText11, "StaticText11", Text, {11, 301, 450, 44}, Fixed, kPlain, kSystemInk, 11},
            {w.StaticText13, "StaticText13", Text, {11, 341, 450, 44}, Fixed, kPlain, kSystemInk, 13},
            {w.StaticText14, "StaticText14", Text, {11, 381, 450, 44}, Fixed, kPlain, kSystemInk, 14},
            {w.Button1, "Button1", Button, {190, 426, 86, 26}, Fixed, kPlain, kSystemInk, 4},
        },
        {
            {w.StaticText5, "Brevora Lite Usage Notes"},
            {w.StaticText1, "Why use Brevora?"},
            {w.StaticText7,
             "Brevora Lite is an application that frees and defragments your computer's RAM (Random Access "
             "Memory). Oftentimes, other applications may hog or incorrectly use RAM, which decreases your "
             "computer's performance. Brevora Lite frees this RAM"},
            {w.StaticText8, "so your computer can run faster and more smoothly."},
            {w.StaticText9, "Great! How do I start optimizing my computer's memory?"},
            {w.StaticText2,
             "Selecting AutoFree (recommended) automatically optimizes and frees as much RAM as possible. "
             "Alternatively, you can specify manually how much RAM you want to free by selecting the other "
             "option, then configuring the slider below it. Press Go to begin."},
            {w.StaticText3,
             "Once freeing begins, you can press Stop to cancel. Brevora uses a very fast, efficient "
             "proprietary "
             "memory-freeing algorithm. Sometimes, attempting to free the same amount of memory two or three "
             "times will obtain better results than simply freeing once."},
            {w.StaticText10, "Is it safe?"},
            {w.StaticText4,
             "Allocation may take a long time and may appear to pause at times. Generally this is NOT a "
             "freeze, "
             "and it is recommended you wait for allocation to continue. If in several minutes it does not "
             "continue, CTRL-ALT-DEL to exit this program."},
            {w.StaticText6,
             "Note that the program contains fail-safes that guard against freezing; nonetheless, Corvane "
             "Solutions (TM) is not responsible for any damage or lost data caused by using this software."},
            {w.StaticText12, "More notes about using Brevora Lite and also about \"System Resources\":"},
            {w.StaticText11,
             "When you first start Brevora Lite, it is in \"standby\" mode, reporting how much free RAM is "
             "available. It is NOT optimizing your RAM. It only works when you press Go, so that you are "
             "explicitly aware and have chosen to do so and not caught \"off-guard.\""},
            {w.StaticText13,
             "When you press Go, Brevora Lite begins working; the memory bar goes from 0 to 100% showing its "
             "progress. When it's done, it goes back to standby mode. Remember, it never works unless you "
             "press "
             "Go. (Automatic options exist in Brevora Pro.)"},
            {w.StaticText14, "SYSTEM RESOURCES--Many users have reported seeing no change in their System "
                             "Resources in Control "
                             "Panel->System Properties->Performance. NOTE: System Resources and RAM are two "
                             "separate entities. "
                             "Brevora optimizes only RAM, not system resources."},
            {w.Button1, "&OK"},
        },
    };
}

DesignedWindow AboutDesign(TForm3 &w) {
    using enum Kind;
    using enum Sizing;
    return {
        &w,
        "About Brevora Lite v. 1.03",
        {
            {w.StaticText5, "StaticText5", Text, {9, 8, 240, 28}, Auto, kArialTitle, kNavyInk, 0},
            {w.Label2, "Label2", Label, {19, 35, 382, 41}, Fixed, kArial},
            {w.Label3, "Label3", Label, {19, 83, 382, 41}, Fixed, kArial},
            {w.Label1, "Label1", Label, {40, 131, 84, 13}, Auto},
            {w.Label6, "Label6", Label, {130, 131, 154, 13}, Auto, kPlain, kBlueInk, -1, kAfterLabel},
            {w.Label5, "Label5", Label, {40, 147, 175, 13}, Auto},
            {w.Label7, "Label7", Label, {222, 147, 165, 13}, Auto, kPlain, kBlueInk, -1, kAfterLabel},
            {w.Label4, "Label4", Label, {19, 168, 361, 17}, Fixed, kArial},
            {w.StaticText3, "StaticText3", Text, {17, 189, 384, 29}, Fixed, kBold, kSystemInk, 2},
            {w.Button2, "Button2", Button, {15, 221, 382, 26}, Fixed, kPlain, kSystemInk, 3},
            {w.Button1, "Button1", Button, {163, 252, 86, 26}, Fixed, kPlain, kSystemInk, 1},
        },
        {
            {w.StaticText5, "About Brevora Lite"},
            {w.Label2,
             "Brevora Lite is FREEWARE! Feel free to distribute the application to friends and family and "
             "over "
             "the internet, as long as the package remains complete and unchanged as when you received it."},
            {w.Label3, "Like this Solution (TM)? Stay tuned for the release of Brevora Professional, which "
                       "will offer many "
                       "more features much more customizability. Expect a release by summer 2002."},
            {w.Label1, "Send us e-mail at:"},
            {w.Label6, kContactMail},
            {w.Label5, "Visit our website for periodic updates:"},
            {w.Label7, kWebsite},
            {w.Label4, "For now, simply enjoy Brevora Lite!"},
            {w.StaticText3, nullptr},
            {w.Button2, "&Like Brevora Lite? Show your support by making a voluntary donation!"},
            {w.Button1, "&OK"},
        },
    };
}

DesignedWindow ContributionDesign(TForm4 &w) {
    using enum Kind;
    using enum Sizing;
    return {
        &w,
        "Help support us by making a donation.",
        {
            {w.StaticText3, "StaticText3", Text, {7, 1, 308, 28}, Auto, kSansTitle, kNavyInk, 2},
            {w.StaticText6, "StaticText6", Text, {8, 28, 135, 17}, Auto, kBold, kBlueInk, 5},
            {w.StaticText1, "StaticText1", Text, {20, 47, 357, 57}, Fixed, kPlain, kSystemInk, 0},
            {w.StaticText5, "StaticText5", Text, {221, 86, 27, 17}, Auto, kPlain, kSystemInk, 4, kAfterWord},
            {w.StaticText7, "StaticText7", Text, {8, 102, 106, 17}, Auto, kBold, kBlueInk, 6},
            {w.StaticText2, "StaticText2", Text, {21, 118, 356, 57}, Fixed, kPlain, kSystemInk, 1},
            {w.StaticText4, "StaticText4", Text, {47, 172, 292, 20}, Auto, kAppeal, kMaroonInk, 3},
            {w.StaticText9, "StaticText9", Text, {10, 188, 368, 20}, Auto, kAppeal, kMaroonInk, 9},
            {w.Image1, "Image1", Picture, {105, 211, 73, 44}},
            {w.Button1, "Button1", Button, {201, 216, 81, 33}, Fixed, kPlain, kSystemInk, 8},
            {w.StaticText8, "StaticText8", Text, {59, 258, 184, 17}, Auto, kBold, kBlueInk, 7},
        },
        {
            {w.StaticText3, "Please...your support is needed."},
            {w.StaticText6, "Why make a donation?"},
            {w.StaticText1, "Brevora Lite is FREEWARE. However, please show your support and make a "
                            "donation. We only ask that "
                            "you donate a few dollars if possible. With your assistance, we will continue to "
                            "develop quality, "
                            "free software solutions. Thank you for doing your part to"},
            {w.StaticText5, "help."},
            {w.StaticText7, "How do I donate?"},
            {w.StaticText2,
             "Making a contribution is very easy. Click on the button below to access our PayPal online "
             "payment "
             "site. It's a fast, free, easy and secure way to make your donation. You do not need to be a "
             "preexisting PayPal member to use this service."},
            {w.StaticText4, "If you like this product, show your support!"},
            {w.StaticText9, "Make your Contribution to Corvane Solutions today!"},
            {w.StaticText8, "Click above to donate! Thanks!"},
            {w.Button1, "&Cancel"},
        },
    };
}

std::vector<DesignedWindow> Design(ThreeWindows &windows) {
    return {UsageNotesDesign(windows.notes), AboutDesign(windows.about),
            ContributionDesign(windows.contribution)};
}

QString Where(const DesignedWindow &window, const Designed &control) {
    return QString::fromLatin1(window.caption) + QStringLiteral(": ") + QString::fromLatin1(control.name);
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
    }
    return false;
}

// A control's box in its window's coordinates.
QRect InWindow(const QWidget &control) {
    return {control.mapTo(control.window(), QPoint(0, 0)), control.size()};
}

} // namespace

Q_DECLARE_METATYPE(Window)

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

    // Every control where the behaviour places it, of its kind, as large as
    // it is designed: fixed boxes exactly, auto-sized texts one line that
    // holds the text.
    void designedPlaces() {
        ThreeWindows windows;
        for (const DesignedWindow &window : Design(windows)) {
            for (const Designed &row : window.controls) {
                const QString where = Where(window, row);
                const QWidget &control = *QtWidget(*row.control);
                const QRect shown = control.geometry();
                QVERIFY2(control.parentWidget() == ClientArea(*window.window), qPrintable(where));
                QVERIFY2(ShownAs(control, row.kind), qPrintable(where));
                switch (row.place) {
                case Place::Designed:
                    QVERIFY2(shown.topLeft() == row.box.topLeft(), qPrintable(where));
                    break;
                case Place::AfterLabel:
                    QVERIFY2(shown.top() == row.box.top() && shown.left() >= row.box.left(),
                             qPrintable(where));
                    break;
                case Place::NextLine: // its line: continuationsFollowTheirSentence
                    QVERIFY2(shown.left() == row.box.left(), qPrintable(where));
                    break;
                case Place::AfterWord: // continuationsFollowTheirSentence
                    break;
                }
                if (row.sizing == Sizing::Auto) {
                    const auto *label = qobject_cast<const QLabel *>(&control);
                    QVERIFY2(label != nullptr && !label->wordWrap(), qPrintable(where));
                    const QFontMetrics metrics(label->font());
                    QVERIFY2(shown.width() >= metrics.horizontalAdvance(label->text()) &&
                                 shown.height() >= metrics.height(),
                             qPrintable(where));
                } else if (row.place == Place::Designed) {
                    QVERIFY2(shown.size() == row.box.size(), qPrintable(where));
                } else { // as high as designed, and reaching as far as the sentence it continues
                    QVERIFY2(shown.height() == row.box.height() && shown.width() >= row.box.width(),
                             qPrintable(where));
                }
            }
        }
    }

    // Captions, texts and access letters as the behaviour words them.
    void designedTexts() {
        ThreeWindows windows;
        for (const DesignedWindow &window : Design(windows)) {
            QCOMPARE(QtWindow(*window.window)->windowTitle(), Latin1(window.caption));
            for (const DesignedText &row : window.texts) {
                const QWidget &control = *QtWidget(*row.control);
                QString shown;
                if (const auto *button = qobject_cast<const QPushButton *>(&control)) {
                    shown = button->text();
                } else if (const auto *label = qobject_cast<const QLabel *>(&control)) {
                    QCOMPARE(label->textFormat(), Qt::PlainText);
                    shown = label->text();
                }
                QVERIFY(control.isVisibleTo(QtWindow(*window.window)));
                if (row.text == nullptr) {
                    QVERIFY(!shown.isEmpty()); // the maker's own wording
                } else {
                    QCOMPARE(shown, Latin1(row.text));
                }
            }
        }
    }

    // Each text in its designed face and colour, as the window draws it.
    void designedFacesAndColours() {
        ThreeWindows windows;
        const QRgb systemInk = QApplication::palette().color(QPalette::WindowText).rgb();
        for (const DesignedWindow &window : Design(windows)) {
            const QImage shot = QtWindow(*window.window)->grab().toImage();
            for (const Designed &row : window.controls) {
                if (row.kind == Kind::Picture) {
                    continue;
                }
                const QString where = Where(window, row);
                const QWidget &control = *QtWidget(*row.control);
                const QFont font = control.font();
                QVERIFY2(font.family() == Latin1(row.face.family),
                         qPrintable(where + QStringLiteral(": ") + font.family()));
                QVERIFY2(font.pixelSize() == row.face.pixels, qPrintable(where));
                QVERIFY2(font.bold() == row.face.bold, qPrintable(where));
                QVERIFY2(!font.italic() && !font.underline(), qPrintable(where));
                if (row.kind == Kind::Button) {
                    continue; // drawn by the style on a button face
                }
                const QRgb designed = row.ink.value_or(systemInk);
                QVERIFY2(control.palette().color(QPalette::WindowText).rgb() == designed, qPrintable(where));
                constexpr int kInkTolerance = 64; // per channel: small glyphs have little solid ink
                const std::optional<QRgb> ink = InkShown(shot, InWindow(control));
                QVERIFY2(ink.has_value() && Distance(*ink, designed) <= kInkTolerance,
                         qPrintable(where + QStringLiteral(" is drawn in ") +
                                    (ink ? QColor(*ink).name() : QStringLiteral("nothing")) +
                                    QStringLiteral(", designed ") + QColor(designed).name()));
            }
        }
    }

    // Where two controls overlap, the one later in the tab order lies above;
    // pictures and labels are drawn on the background, beneath them all.
    void designedStacking() {
        ThreeWindows windows;
        for (const DesignedWindow &window : Design(windows)) {
            const QObjectList stack = ClientArea(*window.window)->children(); // bottom to top
            const auto level = [&stack](const Designed &row) {
                return stack.indexOf(QtWidget(*row.control));
            };
            for (const Designed &below : window.controls) {
                for (const Designed &above : window.controls) {
                    const bool onBackground = below.kind == Kind::Picture || below.kind == Kind::Label;
                    const bool childWindow = above.kind == Kind::Text || above.kind == Kind::Button;
                    if ((below.tab >= 0 && above.tab > below.tab) || (onBackground && childWindow)) {
                        QVERIFY2(level(below) < level(above),
                                 qPrintable(Where(window, below) + QStringLiteral(" lies above ") +
                                            QString::fromLatin1(above.name)));
                    }
                }
            }
        }
    }

    void frames_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("minimizeBox");
        QTest::newRow("usage notes") << Window::Notes << QSize(466, 456) << int(Qt::Tool) << false;
        QTest::newRow("about") << Window::About << QSize(411, 283) << int(Qt::Dialog) << true;
        QTest::newRow("contribution") << Window::Contribution << QSize(387, 275) << int(Qt::Dialog) << false;
    }
    void frames() {
        QFETCH(Window, window);
        QFETCH(QSize, client);
        QFETCH(int, type);
        QFETCH(bool, minimizeBox);
        RecordingShell shell;
        const std::unique_ptr<TForm> form(Create(window, nullptr, shell));
        const QWidget &dialog = *QtWindow(*form);
        QCOMPARE(dialog.size(), client);
        QCOMPARE(dialog.minimumSize(), client);
        QCOMPARE(dialog.maximumSize(), client);
        const Qt::WindowFlags flags = dialog.windowFlags();
        QCOMPARE(int(flags & Qt::WindowType_Mask), type);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimizeBox);
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(dialog.palette().color(QPalette::Window), dialog.palette().color(QPalette::Button));
        QCOMPARE(dialog.font().family(), Latin1(kWindowFontFamily));
        QCOMPARE(dialog.font().pixelSize(), 11);
        QVERIFY(!dialog.font().bold());
    }

    void everyTextShownInFull_data() {
        QTest::addColumn<Window>("window");
        QTest::newRow("usage notes") << Window::Notes;
        QTest::newRow("about") << Window::About;
        QTest::newRow("contribution") << Window::Contribution;
    }
    void everyTextShownInFull() {
        QFETCH(Window, window);
        RecordingShell shell;
        const std::unique_ptr<TForm> form(Create(window, nullptr, shell));
        ExpectEveryTextShownInFull(*ClientArea(*form));
    }

    void continuationsFollowTheirSentence() {
        RecordingShell shell;
        TForm2 notes(nullptr);
        TForm4 contribution(nullptr, shell);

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

    void hintsAndPointers() {
        ThreeWindows windows;
        auto &[shell, notes, about, contribution] = windows;
        struct Row {
            const TControl *control;
            const char *hint;
            bool hand;
        };
        const Row rows[] = {
            {about.Label6, "Click to send us email!", true},
            {about.Label7, "Visit our website for news and updates.", true},
            {about.Button2, "If you like this product, show your support and make a contribution! Thanks!",
             false},
            {about.Button1, "Close this window", false},
            {contribution.Image1, "Click here to make a donation! We appreciate your support.", true},
            {contribution.Button1, "Click to cancel and close this window.", false},
        };
        for (const Row &row : rows) {
            const QWidget &control = *QtWidget(*row.control);
            QCOMPARE(control.toolTip(), Latin1(row.hint));
            QCOMPARE(control.cursor().shape(), row.hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        for (const TForm *form : {static_cast<const TForm *>(&notes), static_cast<const TForm *>(&about),
                                  static_cast<const TForm *>(&contribution)}) {
            for (const QWidget *child : QtWindow(*form)->findChildren<QWidget *>()) {
                const bool listed = std::any_of(std::begin(rows), std::end(rows), [child](const Row &row) {
                    return QtWidget(*row.control) == child;
                });
                if (!listed) {
                    QVERIFY2(child->toolTip().isEmpty(), qPrintable(child->toolTip()));
                }
            }
        }
    }

    void opensCentredEachTimeItIsShown_data() { everyTextShownInFull_data(); }
    void opensCentredEachTimeItIsShown() {
        QFETCH(Window, window);
        MainWindow main; // lends its frame before the window has one of its own
        main.window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWindow(*main.window)));
        const std::unique_ptr<TForm> form(Create(window, main.window.get(), main.shell));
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

    void keys_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("closes");
        QTest::newRow("notes: Enter") << Window::Notes << QKeySequence(Qt::Key_Return) << true;
        QTest::newRow("notes: keypad Enter") << Window::Notes << QKeySequence(Qt::Key_Enter) << true;
        QTest::newRow("notes: Space") << Window::Notes << QKeySequence(Qt::Key_Space) << true;
        QTest::newRow("notes: O") << Window::Notes << QKeySequence(Qt::Key_O) << true;
        QTest::newRow("notes: Alt+O") << Window::Notes << QKeySequence(Qt::ALT | Qt::Key_O) << true;
        QTest::newRow("notes: Tab stays, Enter")
            << Window::Notes << QKeySequence(Qt::Key_Tab, Qt::Key_Return) << true;
        QTest::newRow("notes: Escape") << Window::Notes << QKeySequence(Qt::Key_Escape) << false;
        QTest::newRow("about: Escape") << Window::About << QKeySequence(Qt::Key_Escape) << false;
        QTest::newRow("about: O") << Window::About << QKeySequence(Qt::Key_O) << true;
        QTest::newRow("about: Alt+O") << Window::About << QKeySequence(Qt::ALT | Qt::Key_O) << true;
        QTest::newRow("about: Tab, Enter")
            << Window::About << QKeySequence(Qt::Key_Tab, Qt::Key_Return) << true;
        QTest::newRow("about: Tab, Space")
            << Window::About << QKeySequence(Qt::Key_Tab, Qt::Key_Space) << true;
        QTest::newRow("about: a letter of no button") << Window::About << QKeySequence(Qt::Key_X) << false;
        QTest::newRow("contribution: Enter") << Window::Contribution << QKeySequence(Qt::Key_Return) << true;
        QTest::newRow("contribution: Space") << Window::Contribution << QKeySequence(Qt::Key_Space) << true;
        QTest::newRow("contribution: C") << Window::Contribution << QKeySequence(Qt::Key_C) << true;
        QTest::newRow("contribution: Alt+C")
            << Window::Contribution << QKeySequence(Qt::ALT | Qt::Key_C) << true;
        QTest::newRow("contribution: Escape")
            << Window::Contribution << QKeySequence(Qt::Key_Escape) << false;
    }
    void keys() {
        QFETCH(Window, window);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, closes);
        RecordingShell shell;
        TForm &form = *Create(window, nullptr, shell);
        const QPointer<QWidget> guard(QtWindow(form));
        QWidget *const firstFocus = FirstFocus(window);
        bool closedByKeys = false;
        RunModal(form, [&] {
            QCOMPARE(QApplication::focusWidget(), firstFocus);
            Press(*guard, keys);
            closedByKeys = !guard->isVisible();
        });
        QCOMPARE(closedByKeys, closes);
        QVERIFY(shell.calls.empty());
        QVERIFY(Global(window) == nullptr);
        ReleaseClosedWindows();
        QVERIFY(guard.isNull());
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
            TForm &form = *Create(window, &owner, main.shell);
            const QPointer<QWidget> guard(QtWindow(form));
            QWidget *const close = CloseButton(window);
            bool wasOpen = false;
            RunModal(form, [&] {
                QCOMPARE(Global(window), &form);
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
            QVERIFY(Global(window) == nullptr);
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
        TForm &form = *Create(window, main->window.get(), main->shell);
        const QPointer<QWidget> guard(QtWindow(form));
        form.Show();
        QCOMPARE(Global(window), &form);
        main.reset();
        QVERIFY(guard.isNull());
        QCOMPARE(Global(window), nullptr);
    }

    void usageNotesStayOnTopWhileTheProgramIsActive() {
        RecordingShell shell;
        TForm &form = *Create(Window::Notes, nullptr, shell);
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

    void linksOpenTheirAddressesAndKeepTheWindow() {
        RecordingShell shell;
        Create(Window::About, nullptr, shell);
        TForm3 &about = *Form3;
        RunModal(about, [&] {
            QTest::mouseClick(QtWidget(*about.Label6), Qt::LeftButton);
            QTest::mouseClick(QtWidget(*about.Label7), Qt::LeftButton);
            QTest::mouseClick(QtWidget(*about.Label6), Qt::RightButton);
            QVERIFY(QtWindow(about)->isVisible());
            QCOMPARE(shell.calls.size(), std::size_t{2});
            QCOMPARE(Latin1(shell.calls[0].address), QStringLiteral("mailto:") + Latin1(kContactMail));
            QCOMPARE(Latin1(shell.calls[1].address), Latin1(kWebsite));
            for (const RecordingShell::Call &call : shell.calls) {
                QCOMPARE(call.parent, &about);
            }
        });
    }

    void donationPictureOpensThePaymentPageEachClick() {
        RecordingShell shell;
        Create(Window::Contribution, nullptr, shell);
        TForm4 &contribution = *Form4;
        const std::string expected =
            PaymentAddress({.host = kPaymentHost, .payee = kPayeeMail, .website = kWebsite});
        QVERIFY(expected.starts_with(std::string("https://") + kPaymentHost + "/xclick/business="));
        RunModal(contribution, [&] {
            QWidget *picture = QtWidget(*contribution.Image1);
            QCOMPARE(qobject_cast<const QLabel *>(picture)->pixmap().size(), QSize(73, 44));
            QCOMPARE(picture->size(), QSize(73, 44));
            QTest::mouseClick(picture, Qt::LeftButton);
            QTest::mouseClick(picture, Qt::LeftButton);
            QVERIFY(QtWindow(contribution)->isVisible());
            QCOMPARE(QApplication::focusWidget(), QtWidget(*contribution.Button1));
            QCOMPARE(shell.calls.size(), std::size_t{2});
            for (const RecordingShell::Call &call : shell.calls) {
                QCOMPARE(Latin1(call.address), Latin1(expected));
                QCOMPARE(call.parent, &contribution);
            }
        });
    }

    // A screen reader gets the controls of each window top to bottom, each
    // line left to right, whatever order they were created and stacked in.
    void screenReadersReadTopToBottom_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QStringList>("read"); // the start of each name
        QTest::newRow("usage notes") << Window::Notes
                                     << QStringList{"Brevora Lite Usage Notes",
                                                    "Why use Brevora?",
                                                    "Brevora Lite is an application",
                                                    "so your computer can run faster",
                                                    "Great! How do I start",
                                                    "Selecting AutoFree",
                                                    "Once freeing begins",
                                                    "Is it safe?",
                                                    "Allocation may take",
                                                    "Note that the program",
                                                    "More notes about using",
                                                    "When you first start",
                                                    "When you press Go",
                                                    "SYSTEM RESOURCES",
                                                    "OK"};
        QTest::newRow("about") << Window::About
                               << QStringList{"About Brevora Lite",
                                              "Brevora Lite is FREEWARE!",
                                              "Like this Solution (TM)?",
                                              "Send us e-mail at:",
                                              Latin1(kContactMail),
                                              "Visit our website for periodic updates:",
                                              Latin1(kWebsite),
                                              "For now, simply enjoy",
                                              "Copyright",
                                              "Like Brevora Lite? Show your support",
                                              "OK"};
        QTest::newRow("contribution") << Window::Contribution
                                      << QStringList{"Please...your support is needed.",
                                                     "Why make a donation?",
                                                     "Brevora Lite is FREEWARE. However",
                                                     "help.",
                                                     "How do I donate?",
                                                     "Making a contribution is very easy.",
                                                     "If you like this product",
                                                     "Make your Contribution to Corvane",
                                                     "DONATE",
                                                     "Cancel",
                                                     "Click above to donate! Thanks!"};
    }
    void screenReadersReadTopToBottom() {
        QFETCH(Window, window);
        QFETCH(QStringList, read);
        RecordingShell shell;
        const std::unique_ptr<TForm> form(Create(window, nullptr, shell));
        QWidget *const dialog = QtWindow(*form);
        const QObjectList stacking = ClientArea(*form)->children();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(face->role(), QAccessible::Dialog);
        QCOMPARE(face->text(QAccessible::Name), dialog->windowTitle());
        QStringList names;
        for (int i = 0; i < face->childCount(); ++i) {
            names.append(face->child(i)->text(QAccessible::Name));
            QCOMPARE(face->indexOfChild(face->child(i)), i);
        }
        QCOMPARE(names.size(), read.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QVERIFY2(names[i].startsWith(read[i]), qPrintable(names.join(QStringLiteral(" | "))));
        }
        QCOMPARE(ClientArea(*form)->children(), stacking); // what lies above what is kept
    }

    // The links and the donation picture are links to a screen reader, out of
    // the Tab order, and its press action opens them as a click does.
    void screenReadersOpenTheLinks() {
        ThreeWindows windows;
        auto &[shell, notes, about, contribution] = windows;
        struct Row {
            const TControl *link;
            QString name;
            std::string address;
        };
        const Row rows[] = {
            {about.Label6, Latin1(kContactMail), std::string("mailto:") + kContactMail},
            {about.Label7, Latin1(kWebsite), kWebsite},
            {contribution.Image1, QStringLiteral("DONATE"),
             PaymentAddress({.host = kPaymentHost, .payee = kPayeeMail, .website = kWebsite})},
        };
        for (const Row &row : rows) {
            QWidget *const link = QtWidget(*row.link);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(link);
            QCOMPARE(face->role(), QAccessible::Link);
            QCOMPARE(face->text(QAccessible::Name), row.name);
            QCOMPARE(link->focusPolicy(), Qt::NoFocus);
            QVERIFY(!face->state().focusable);
            QCOMPARE(face->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
            shell.calls.clear();
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCoreApplication::sendPostedEvents(); // the press may be queued as a click is
            QCOMPARE(shell.calls.size(), std::size_t{1});
            QCOMPARE(Latin1(shell.calls[0].address), Latin1(row.address));
            QCOMPARE(shell.calls[0].parent, &row.link->Form());
        }
        QWidget *const picture = QtWidget(*contribution.Image1);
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
    InfoWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "info_windows_test.moc"
