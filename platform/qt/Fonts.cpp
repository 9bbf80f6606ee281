#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {
constexpr int kWindowFontStretch = 90; // percent

// The installed face that stands for each designed one, found once: asked
// for a face that is not installed, the toolkit looks up fallback faces
// before it tries the substitutes, a cost paid at start-up for every look.
QHash<QString, QString> &InstalledFaces() {
    static QHash<QString, QString> faces;
    return faces;
}

void Substitute(const char *designed, const QStringList &substitutes, const QStringList &installed) {
    const QString family = QString::fromLatin1(designed);
    QFont::insertSubstitutions(family, substitutes);
    QString face = family;
    for (const QString &candidate : QStringList{family} + substitutes) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            face = candidate;
            break;
        }
    }
    InstalledFaces().insert(family, face);
}
} // namespace

void InstallFontSubstitutes() {
    const QStringList installed = QFontDatabase::families();
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                           QStringLiteral("DejaVu Sans")};
    Substitute(kWindowFontFamily, sans, installed);
    Substitute(kArialFamily, sans, installed);
    Substitute(kPapyrusFamily,
               {QStringLiteral("Z003"), QStringLiteral("URW Chancery L"), QStringLiteral("TeX Gyre Chorus")},
               installed);
}

QString InstalledFace(const char *designedFamily) {
    const QString family = QString::fromLatin1(designedFamily);
    return InstalledFaces().value(family, family);
}

QFont FontFor(const TFontLook &look) {
    QFont font(InstalledFace(look.Family));
    font.setPixelSize(look.Pixels);
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    // The windows' texts are the class library's Latin-1, which every face
    // above covers: no fallback faces to look up, another start-up cost.
    font.setStyleStrategy(QFont::NoFontMerging);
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
