#include "Fonts.h"

#include "AppTexts.h"

#include <QStringList>

namespace {
constexpr int kWindowFontStretch = 90; // percent
} // namespace

void InstallFontSubstitutes() {
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                           QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QString::fromLatin1(kWindowFontFamily), sans);
    QFont::insertSubstitutions(QString::fromLatin1(kArialFamily), sans);
    QFont::insertSubstitutions(
        QString::fromLatin1(kPapyrusFamily),
        {QStringLiteral("Z003"), QStringLiteral("URW Chancery L"), QStringLiteral("TeX Gyre Chorus")});
}

QFont DesignedFont(const char *family, int pixelHeight, FontStyle style) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelHeight);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

QFont WindowFont(FontStyle style) {
    QFont font = DesignedFont(kWindowFontFamily, kWindowFontPixels, style);
    // The designed face is narrower than the sans faces that stand in for it;
    // fixed boxes were laid out for its widths.
    font.setStretch(kWindowFontStretch);
    return font;
}
