#include "platform/qt/ImageWidget.h"

#include <QMouseEvent>

ImageWidget::ImageWidget(QWidget *parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
}

void ImageWidget::SetPicture(const QPixmap &picture) {
    setPixmap(picture);
    resize(picture.size());
}

void ImageWidget::mousePressEvent(QMouseEvent *event) {
    // Taken here so that the release comes back to the picture.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ImageWidget::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
}
