#pragma once

#include <QIcon>
#include <QPixmap>

#include <vector>

// A list of same-sized pictures, handed out by index.
class TImageList {
public:
    void Add(const QPixmap &picture) { pictures_.push_back(picture); }
    [[nodiscard]] int Count() const { return static_cast<int>(pictures_.size()); }
    [[nodiscard]] QPixmap Picture(int index) const;
    [[nodiscard]] QIcon GetIcon(int index) const { return QIcon(Picture(index)); }

private:
    std::vector<QPixmap> pictures_;
};
