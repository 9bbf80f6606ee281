#include "TImageList.h"

QPixmap TImageList::Picture(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return pictures_[static_cast<std::size_t>(index)];
}
