#pragma once

#include "platform/core/Colors.h"

#include <QWidget>

// Draws a gauge of the class library as GaugeDrawing says: white background,
// one-pixel border, a bar in its colour and its progress with "%" centred,
// readable over both parts. Screen readers read it as a progress bar.
class GaugeWidget : public QWidget {
    Q_OBJECT
public:
    explicit GaugeWidget(QWidget *parent);

    [[nodiscard]] int Progress() const { return progress_; }
    // Drawn again; screen readers are told of a new progress.
    void Draw(int progress, TColor foreColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int progress_ = 0;
    TColor foreColor_ = clBlack;
};
