#pragma once

// The Qt objects behind the class library's objects, for the back end itself
// and for tests that drive the real widgets (keys, mouse, screen readers).

#include <QIcon>
#include <QPixmap>

class QAction;
class QMenu;
class QTimer;
class QWidget;
class TControl;
class TForm;
class TImageList;
class TMenuItem;
class TPopupMenu;
class TTimer;

[[nodiscard]] QWidget *QtWidget(const TControl &control);
// The top-level window of a form.
[[nodiscard]] QWidget *QtWindow(const TForm &form);
[[nodiscard]] QMenu *QtMenu(const TPopupMenu &menu);
[[nodiscard]] QAction *QtAction(const TMenuItem &item);
// The picture of `images` at `index` as an icon at every size; null when there is none.
[[nodiscard]] QIcon QtIcon(const TImageList *images, int index);
// A picture of the program's resources by its name (:/pictures/<name>.xpm).
[[nodiscard]] QPixmap QtPicture(const char *name);
