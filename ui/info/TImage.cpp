/*
 * Shows a resource picture in a label of the same size and emits Clicked when the left button is
 * released inside it.
 */
#include "TImage.h"

#include "Pictures.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QString>

TImage::TImage(QWidget *parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
}

void TImage::SetPicture(const char *resourcePath) {
    RegisterPictures();
    const QPixmap picture(QString::fromLatin1(resourcePath));
    setPixmap(picture);
    resize(picture.size());
}

void TImage::mousePressEvent(QMouseEvent *event) {
    // Taken here so that the release comes back to the picture.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    // The release arrives even from outside, so the position decides: in a 73x44 picture (72, 43)
    // counts, (73, 43) does not.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
}
