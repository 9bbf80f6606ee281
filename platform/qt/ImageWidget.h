#pragma once

#include "platform/core/PixelArt.h"

#include <QLabel>
#include <QPixmap>

// A picture drawn on the window's background, sized to the picture, that
// never takes the focus; a left click inside it is reported. At every
// device pixel ratio, fractional ones too, it is drawn by repeating its
// pixels (never interpolated), so it keeps its own colours.
class ImageWidget : public QLabel {
    Q_OBJECT
public:
    explicit ImageWidget(QWidget *parent);

    void SetPicture(const QPixmap &picture);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    pixel_art::Pixels picture_;
    QPixmap drawn_; // the picture at the device pixels it last covered
};
