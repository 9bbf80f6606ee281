#pragma once

#include <QIcon>
#include <QPixmap>

#include <vector>

// A list of same-sized pictures, handed out by index; each may come with a
// larger drawing of itself, from which its icon takes its larger sizes.
class TImageList {
public:
    void Add(const QPixmap &picture, const QPixmap &largeDrawing = {});
    [[nodiscard]] int Count() const { return static_cast<int>(pictures_.size()); }
    [[nodiscard]] QPixmap Picture(int index) const;
    // The picture as an icon at every size of kIconSizes, sharp at each.
    [[nodiscard]] QIcon GetIcon(int index) const;

private:
    std::vector<QPixmap> pictures_;
    std::vector<QIcon> icons_; // made once: the icon is asked for at every refresh
};
