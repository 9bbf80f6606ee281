/*
 * Turns the drawings of a picture into packed 32-bit pixel arrays, has pixel_art pick and scale
 * one for a requested size, and turns the result back into a pixmap. An icon is built by repeating
 * the scaling for each offered size, with the drawings converted just once beforehand. A null
 * drawing is dropped before scaling, and a size that yields no picture is left out of the icon, so
 * missing pictures end in a null pixmap or an empty icon.
 */
#include "platform/qt/IconSizes.h"

#include "platform/qt/QtPeers.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>

pixel_art::Pixels PixelsOf(const QImage &image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    pixel_art::Pixels pixels{.Width = argb.width(), .Height = argb.height(), .Argb = {}};
    pixels.Argb.resize(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        // Copied by rows, because the stride belongs to the image while the array is packed: row 2
        // of a 16-pixel-wide image starts at element 32.
        std::memcpy(pixels.Argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb.width()),
                    argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * sizeof(std::uint32_t));
    }
    return pixels;
}

QImage ImageOf(const pixel_art::Pixels &pixels) {
    QImage image(pixels.Width, pixels.Height, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height; ++y) {
        std::memcpy(image.scanLine(y),
                    pixels.Argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.Width),
                    static_cast<std::size_t>(pixels.Width) * sizeof(std::uint32_t));
    }
    return image;
}

namespace {
std::vector<pixel_art::Pixels> PixelsOfDrawings(const std::vector<QPixmap> &drawings) {
    std::vector<pixel_art::Pixels> pixels;
    for (const QPixmap &drawing : drawings) {
        if (!drawing.isNull()) {
            pixels.push_back(PixelsOf(drawing.toImage()));
        }
    }
    return pixels;
}

QPixmap PictureAtSize(const std::vector<pixel_art::Pixels> &drawings, int size) {
    const pixel_art::Pixels icon = pixel_art::IconAtSize(drawings, size);
    // A width of 0 stands for no icon; the null pixmap returned then is what IconAtEverySize
    // skips.
    return icon.Width > 0 ? QPixmap::fromImage(ImageOf(icon)) : QPixmap();
}
} // namespace

QPixmap PictureAtSize(const std::vector<QPixmap> &drawings, int size) {
    return PictureAtSize(PixelsOfDrawings(drawings), size);
}

std::vector<int> OfferedIconSizes() {
    std::vector<double> ratios;
    for (const QScreen *screen : QGuiApplication::screens()) {
        ratios.push_back(screen->devicePixelRatio());
    }
    return pixel_art::IconSizesFor(ratios);
}

QIcon IconAtEverySize(const std::vector<QPixmap> &drawings) {
    const std::vector<pixel_art::Pixels> pixels = PixelsOfDrawings(drawings);
    QIcon icon;
    for (const int size : OfferedIconSizes()) {
        const QPixmap picture = PictureAtSize(pixels, size);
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
