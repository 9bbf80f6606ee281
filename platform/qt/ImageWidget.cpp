#include "platform/qt/ImageWidget.h"

#include "platform/qt/IconSizes.h"

#include <QMouseEvent>
#include <QPainter>

ImageWidget::ImageWidget(QWidget *parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
}

void ImageWidget::SetPicture(const QPixmap &picture) {
    setPixmap(picture); // what the picture is, for tests and screen readers
    picture_ = PixelsOf(picture.toImage());
    drawn_ = QPixmap();
    resize(picture.size());
    update();
}

void ImageWidget::paintEvent(QPaintEvent * /*event*/) {
    if (picture_.Width <= 0 || picture_.Height <= 0) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize device(qRound(width() * ratio), qRound(height() * ratio));
    if (drawn_.size() != device) {
        drawn_ = QPixmap::fromImage(ImageOf(pixel_art::Repeated(picture_, device.width(), device.height())));
        drawn_.setDevicePixelRatio(ratio);
    }
    // One drawn pixel to one device pixel: nothing left for the painter to blend.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(QPointF(0, 0), drawn_);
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
