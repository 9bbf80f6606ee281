#include "platform/qt/IconSizes.h"

#include "platform/qt/QtPeers.h"

#include <QImage>

#include <algorithm>

namespace {

// A transparent square with the picture in its middle, every pixel of it
// repeated factor x factor times, or one pixel kept of each divisor x divisor
// block: never a blend of two designed pixels.
QImage CentredOnSquare(const QImage &picture, int factor, int divisor, int size) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = std::min(size, source.width() * factor / divisor);
    const int height = std::min(size, source.height() * factor / divisor);
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y * divisor / factor));
        auto *to = reinterpret_cast<QRgb *>(square.scanLine(top + y)) + left;
        for (int x = 0; x < width; ++x) {
            to[x] = from[x * divisor / factor];
        }
    }
    return square;
}

int Longest(const QPixmap &picture) {
    return std::max(picture.width(), picture.height());
}

} // namespace

QPixmap PictureAtSize(const std::vector<QPixmap> &drawings, int size) {
    const QPixmap *best = nullptr;
    int bestFactor = 0;
    const QPixmap *smallest = nullptr;
    for (const QPixmap &drawing : drawings) {
        if (drawing.isNull()) {
            continue;
        }
        const int longest = Longest(drawing);
        if (smallest == nullptr || longest < Longest(*smallest)) {
            smallest = &drawing;
        }
        const int factor = size / longest;
        if (factor == 0) {
            continue;
        }
        const int cover = factor * longest;
        const int bestCover = best != nullptr ? bestFactor * Longest(*best) : 0;
        if (cover > bestCover || (cover == bestCover && longest > Longest(*best))) {
            best = &drawing;
            bestFactor = factor;
        }
    }
    if (best != nullptr) {
        return QPixmap::fromImage(CentredOnSquare(best->toImage(), bestFactor, 1, size));
    }
    if (smallest != nullptr) {
        const int divisor = (Longest(*smallest) + size - 1) / size;
        return QPixmap::fromImage(CentredOnSquare(smallest->toImage(), 1, divisor, size));
    }
    return {};
}

QIcon IconAtEverySize(const std::vector<QPixmap> &drawings) {
    QIcon icon;
    for (const int size : kIconSizes) {
        const QPixmap picture = PictureAtSize(drawings, size);
        if (!picture.isNull()) {
            icon.addPixmap(picture);
        }
    }
    return icon;
}

QIcon IconAtEverySize(std::span<const char *const> pictureNames) {
    std::vector<QPixmap> drawings;
    for (const char *name : pictureNames) {
        drawings.push_back(QtPicture(name));
    }
    return IconAtEverySize(drawings);
}
