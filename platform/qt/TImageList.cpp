/*
 * Keeps a picture and an icon made from it under the same index, both added in one step; an index
 * outside the list gives an empty result.
 */
#include "TImageList.h"

#include "IconSizes.h"

void TImageList::Add(const QPixmap &picture, const QPixmap &largeDrawing) {
    pictures_.push_back(picture);
    icons_.push_back(IconAtEverySize(std::vector<QPixmap>{picture, largeDrawing}));
}

QPixmap TImageList::Picture(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return pictures_[static_cast<std::size_t>(index)];
}

QIcon TImageList::GetIcon(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return icons_[static_cast<std::size_t>(index)];
}
