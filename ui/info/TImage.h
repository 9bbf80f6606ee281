#pragma once

#include <QLabel>

// A picture drawn on the window's background, sized to the picture, that
// never takes the focus; a left click inside it is reported.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent);

    // A picture of the program's resources (Pictures.h).
    void SetPicture(const char *resourcePath);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
