#pragma once

// Names of the program's pictures (resources/<name>.xpm); each back end
// compiles them in and finds them by these names.
inline constexpr const char *kAppIconPicture = "app-icon";
inline constexpr const char *kDesignedWindowIconPicture = "window-icon-red";
inline constexpr const char *kLevelPictures[] = {"level-0-grey", "level-1-yellow", "level-2-red"};
inline constexpr const char *kModulePictures[] = {"module-grey-32", "module-yellow-32", "module-red-32"};
// The drawings of each many-sized icon, smallest first: the 16-pixel picture
// of the module in that colour, then the 32-pixel designed icon.
inline constexpr const char *kAppIconPictures[] = {kLevelPictures[0], kAppIconPicture};
inline constexpr const char *kDesignedWindowIconPictures[] = {kLevelPictures[2], kDesignedWindowIconPicture};
inline constexpr const char *kDonatePicture = "donate-button";
