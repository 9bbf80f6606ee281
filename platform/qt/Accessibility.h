#pragma once

#include <QList>

class QFrame;
class QWidget;

// How screen readers are shown a window where the toolkit's own presentation
// falls short. Each is called once, when the widget has been created.

// The children of `container` are read as a page is: line by line from the
// top, each line from the left, by their positions. Neither the stacking order
// nor the Tab order changes.
void ReadInReadingOrder(QWidget &container);

// A text or picture that opens something when clicked, shown as a link named
// by its accessible name (a text's own text by default). Its press action
// emits the widget's Clicked() signal, as a click does.
void PresentAsLink(QWidget &link);

// A bevel that only separates what lies above and below it.
void PresentAsSeparator(QFrame &bevel);

// A picture that only decorates: left out of its reading-order container.
void PresentAsDecoration(QWidget &picture);

// `widgets` (siblings) in reading order. A widget whose top lies above the
// middle of the first box of the current line belongs to that line.
[[nodiscard]] QList<QWidget *> InReadingOrder(QList<QWidget *> widgets);
