#include "platform/qt/Fonts.h"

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

QFont FontFor(const TFontLook &look) {
    QFont font(QString::fromLatin1(look.Family));
    font.setPixelSize(look.Pixels);
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    // The designed window face is narrower than the sans faces that stand in
    // for it; fixed boxes were laid out for its widths.
    if (QLatin1String(look.Family) == QLatin1String(kWindowFontFamily)) {
        font.setStretch(kWindowFontStretch);
    }
    return font;
}

QFont WindowFont() {
    return FontFor(kWindowLook);
}
