#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// What the program asked for each designed face: the installed face that
// stands for it, found once (asked for a face that is not installed, the
// toolkit looks up fallback faces before it tries the substitutes, a cost
// paid at start-up for every look), and the width it is drawn at. The
// toolkit's table of substitutes is one for the process as well.
struct Substituted {
    QString face;
    int widthPercent = 100;
};

QHash<QString, Substituted> &SubstitutedFaces() {
    static QHash<QString, Substituted> faces;
    return faces;
}

// The installed families by name alone: families() names one that two
// foundries install "Face [Foundry]".
const QStringList &InstalledFamilies() {
    static const QStringList installed = [] {
        QStringList names = QFontDatabase::families();
        for (QString &name : names) {
            const qsizetype foundry = name.indexOf(QLatin1String(" ["));
            if (foundry > 0) {
                name.truncate(foundry);
            }
        }
        return names;
    }();
    return installed;
}

} // namespace

void AddFaceSubstitute(const TFaceSubstitute &substitute) {
    const QString family = QString::fromLatin1(substitute.Face);
    QStringList standIns;
    for (const char *face : substitute.StandIns) {
        standIns.append(QString::fromLatin1(face));
    }
    QFont::insertSubstitutions(family, standIns);
    QString face = family;
    for (const QString &candidate : QStringList{family} + standIns) {
        if (InstalledFamilies().contains(candidate, Qt::CaseInsensitive)) {
            face = candidate;
            break;
        }
    }
    SubstitutedFaces().insert(family, {face, substitute.WidthPercent});
}

QString InstalledFace(const char *designedFamily) {
    const QString family = QString::fromLatin1(designedFamily);
    return SubstitutedFaces().value(family, {family}).face;
}

QFont FontFor(const TFontLook &look) {
    const bool ownFace = look.Family != nullptr && *look.Family != '\0';
    const QString family = ownFace ? QString::fromLatin1(look.Family) : QString();
    const Substituted substituted = SubstitutedFaces().value(family, {family});
    QFont font = ownFace ? QFont(substituted.face) : QFont();
    if (look.Pixels > 0) {
        font.setPixelSize(look.Pixels);
    }
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    // The windows' texts are the class library's Latin-1, which every face
    // asked for covers: no fallback faces to look up, another start-up cost.
    font.setStyleStrategy(QFont::NoFontMerging);
    if (ownFace && substituted.widthPercent != 100) {
        font.setStretch(substituted.widthPercent);
    }
    return font;
}
