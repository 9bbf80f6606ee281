#include "platform/qt/DesignColors.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/IconSizes.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPeers.h"
#include "resources/Pictures.h"
#include "ui/DesignedLooks.h"
#include "vcl/Components.h"
#include "vcl/Forms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A picture whose every pixel differs from its four neighbours, so that any
// smoothing shows as a colour that is not in it; its corner is transparent.
QPixmap Checkerboard(int size, QRgb even, QRgb odd) {
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            image.setPixel(x, y, (x + y) % 2 == 0 ? even : odd);
        }
    }
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

QImage Argb(const QPixmap &picture) {
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

QList<QSize> Squares(const std::vector<int> &sizes) {
    QList<QSize> squares;
    for (const int size : sizes) {
        squares.append(QSize(size, size));
    }
    return squares;
}

// A window that shows an icon.
class IconWindow final : public TForm {
public:
    IconWindow()
        : TForm(nullptr, {.ClientWidth = 100, .ClientHeight = 100, .BorderStyle = TBorderStyle::Dialog}) {}
};

// A palette a dark desktop scheme would hand out.
QPalette DarkPalette() {
    QPalette dark(QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

// Whether what a widget paints with is the designed light scheme.
void ExpectDesigned(const QPalette &palette) {
    for (const DesignedRole &row : kDesignedScheme) {
        QCOMPARE(palette.color(QPalette::Active, row.role).rgba(), row.enabled);
        QCOMPARE(palette.color(QPalette::Disabled, row.role).rgba(), row.disabled);
    }
}

} // namespace

class DesignedLookTest : public QObject {
    Q_OBJECT

private slots:
    void iconsComeAtEverySize() {
        // What hosts draw, at every screen's ratio.
        const std::vector<int> offered = OfferedIconSizes();
        for (const int host : {16, 22, 24, 32, 48}) {
            QVERIFY(std::find(offered.begin(), offered.end(), host) != offered.end());
        }
        const QList<QSize> expected = Squares(offered);
        TImageList list;
        for (std::size_t level = 0; level < std::size(kLevelPictures); ++level) {
            list.Add(kLevelPictures[level], kModulePictures[level]);
        }
        list.Add(kLevelPictures[0]); // no large drawing
        for (int index = 0; index < list.Count(); ++index) {
            QCOMPARE(QtIcon(&list, index).availableSizes(), expected);
            QCOMPARE(QtPicture(list.Picture(index)).size(), QSize(16, 16));
        }
        QCOMPARE(IconAtEverySize(kAppIconPictures).availableSizes(), expected);
        // A window shows its designed icon, or the level icon that replaced it.
        IconWindow window;
        window.SetIcon(kDesignedWindowIconPictures);
        window.Show();
        QCOMPARE(QtWindow(window)->windowIcon().availableSizes(), expected);
        QCOMPARE(Argb(QtWindow(window)->windowIcon().pixmap(16, 16)),
                 Argb(IconAtEverySize(kDesignedWindowIconPictures).pixmap(16, 16)));
        IconWindow levelShown;
        levelShown.SetIcon(kDesignedWindowIconPictures);
        levelShown.SetIcon(list, 2);
        levelShown.Show();
        QCOMPARE(Argb(QtWindow(levelShown)->windowIcon().pixmap(16, 16)),
                 Argb(QtIcon(&list, 2).pixmap(16, 16)));
        // The picture the list hands out at its own size is the designed one.
        QCOMPARE(Argb(QtIcon(&list, 2).pixmap(16, 16)), Argb(QtPicture(list.Picture(2))));
    }

    // Each size is one drawing enlarged by a whole factor (or shrunk by a
    // whole divisor) and centred: every pixel is a designed pixel, never a blend.
    void everySizeIsSharp_data() {
        QTest::addColumn<bool>("withLarge");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("drawing"); // 16 or 32
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("divisor");
        QTest::newRow("16 from the 16-pixel drawing") << true << 16 << 16 << 1 << 1;
        QTest::newRow("22: the 16-pixel drawing, centred") << true << 22 << 16 << 1 << 1;
        QTest::newRow("24: the 16-pixel drawing, centred") << true << 24 << 16 << 1 << 1;
        QTest::newRow("44: the 32-pixel drawing, centred") << true << 44 << 32 << 1 << 1;
        QTest::newRow("32 from the 32-pixel drawing") << true << 32 << 32 << 1 << 1;
        QTest::newRow("48: the 16-pixel drawing three times") << true << 48 << 16 << 3 << 1;
        QTest::newRow("64: the 32-pixel drawing twice") << true << 64 << 32 << 2 << 1;
        QTest::newRow("64 from a lone 16-pixel drawing") << false << 64 << 16 << 4 << 1;
        QTest::newRow("32 from a lone 16-pixel drawing") << false << 32 << 16 << 2 << 1;
    }
    void everySizeIsSharp() {
        QFETCH(bool, withLarge);
        QFETCH(int, size);
        QFETCH(int, drawing);
        QFETCH(int, factor);
        QFETCH(int, divisor);
        const QPixmap small = Checkerboard(16, qRgb(255, 0, 0), qRgb(0, 0, 255));
        const QPixmap large = Checkerboard(32, qRgb(255, 255, 0), qRgb(0, 128, 0));
        const std::vector<QPixmap> drawings =
            withLarge ? std::vector<QPixmap>{small, large} : std::vector<QPixmap>{small};
        const QImage designed = Argb(drawing == 16 ? small : large);
        const QImage icon = Argb(PictureAtSize(drawings, size));
        QCOMPARE(icon.size(), QSize(size, size));
        const int drawn = drawing * factor / divisor;
        const int offset = (size - drawn) / 2;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool inside = x >= offset && x < offset + drawn && y >= offset && y < offset + drawn;
                const QRgb expected =
                    inside ? designed.pixel((x - offset) * divisor / factor, (y - offset) * divisor / factor)
                           : qRgba(0, 0, 0, 0);
                if (icon.pixel(x, y) != expected) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, designed %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(icon.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
                }
            }
        }
    }

    void aLoneLargeDrawingIsShrunkByAWholeDivisor() {
        const QPixmap large = Checkerboard(32, qRgb(255, 255, 0), qRgb(0, 128, 0));
        const QImage icon = Argb(PictureAtSize({large}, 16));
        const QImage designed = Argb(large);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QCOMPARE(icon.pixel(x, y), designed.pixel(x * 2, y * 2));
            }
        }
    }

    // Each designed face is asked for by a name the font database has (its
    // own or a stand-in's), also where two foundries install the stand-in:
    // asked for by a name it lacks, the toolkit first looks up fallbacks.
    void eachDesignedFaceIsAskedForByAnInstalledName() {
        for (const TFaceSubstitute &substitute : kFaceSubstitutes) {
            const QString face = InstalledFace(substitute.Face);
            QVERIFY2(QFontDatabase::hasFamily(face), qPrintable(face));
            QCOMPARE(FontFor({.Family = substitute.Face, .Pixels = kWindowFontPixels}).family(), face);
        }
    }

    // What the light default showed before the program chose its own look.
    void theDesignedSchemeIsTheLightDefault() {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette standard = fusion->standardPalette();
        for (const DesignedRole &row : kDesignedScheme) {
            QCOMPARE(row.enabled, standard.color(QPalette::Active, row.role).rgba());
            QCOMPARE(row.disabled, standard.color(QPalette::Disabled, row.role).rgba());
        }
    }

    // Started under a qt6ct dark scheme with a style of its own (see main).
    void windowsMenusTooltipsAndBoxesStartDesigned() {
        QCoreApplication::processEvents(); // what the theme left queued at start-up
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QLabel label;
        QMenu menu;
        QMessageBox box;
        ExpectDesigned(label.palette());
        ExpectDesigned(menu.palette());
        ExpectDesigned(box.palette());
        ExpectDesigned(QToolTip::palette());
    }

    void aSchemeChangedLaterIsUndone() {
        QLabel label;
        QMenu menu;
        QApplication::setStyle(QStringLiteral("Windows"));
        QApplication::setPalette(DarkPalette());
        QApplication::setPalette(DarkPalette(), "QMenu");
        QToolTip::setPalette(DarkPalette());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::style()->name(), QStringLiteral("fusion"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(menu.palette().color(QPalette::Window).rgb(), kButtonFace, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::palette(), DesignedPalette(), 10000);
        ExpectDesigned(label.palette());
        ExpectDesigned(menu.palette());
    }
};

int main(int argc, char **argv) {
    // A desktop with a dark qt6ct scheme and a style of its choosing; where
    // qt6ct is not installed the application starts on the light default.
    const QTemporaryDir config;
    QDir(config.path()).mkpath(QStringLiteral("qt6ct"));
    QFile settings(config.filePath(QStringLiteral("qt6ct/qt6ct.conf")));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[Appearance]\n"
                       "color_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
                       "custom_palette=true\n"
                       "style=Windows\n") < 0) {
        return EXIT_FAILURE;
    }
    settings.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    DesignedLookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "designed_look_test.moc"
