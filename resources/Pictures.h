#pragma once

#include <QtGlobal>

// The pictures are compiled into an object library whose registration the
// linker may leave out of a static library's users unless something refers
// to it: call this before loading any of them.
inline void RegisterPictures() {
    Q_INIT_RESOURCE(pictures);
}

// Resource paths of the program's pictures.
inline constexpr const char *kAppIconPicture = ":/pictures/app-icon.xpm";
inline constexpr const char *kDesignedWindowIconPicture = ":/pictures/window-icon-red.xpm";
inline constexpr const char *kLevelPictures[] = {
    ":/pictures/level-0-grey.xpm", ":/pictures/level-1-yellow.xpm", ":/pictures/level-2-red.xpm"};
inline constexpr const char *kModulePictures[] = {
    ":/pictures/module-grey-32.xpm", ":/pictures/module-yellow-32.xpm", ":/pictures/module-red-32.xpm"};
// The drawings of each many-sized icon, smallest first: the 16-pixel picture
// of the module in that colour, then the 32-pixel designed icon.
inline constexpr const char *kAppIconPictures[] = {kLevelPictures[0], kAppIconPicture};
inline constexpr const char *kDesignedWindowIconPictures[] = {kLevelPictures[2], kDesignedWindowIconPicture};
inline constexpr const char *kDonatePicture = ":/pictures/donate-button.xpm";
