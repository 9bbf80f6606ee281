#pragma once

#include <QLabel>
#include <QPixmap>

// A picture drawn on the window's background, sized to the picture, that
// never takes the focus; a left click inside it is reported.
class ImageWidget : public QLabel {
    Q_OBJECT
public:
    explicit ImageWidget(QWidget *parent);

    void SetPicture(const QPixmap &picture);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
