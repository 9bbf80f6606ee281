#pragma once

#include "Colors.h"

#include <QWidget>

// A horizontal gauge: white background, one-pixel border, a bar in
// ForeColor and the value with "%" centred, readable over both parts.
class GaugeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinValue = 0;
    static constexpr int MaxValue = 100;

    explicit GaugeWidget(QWidget *parent);

    // Held within MinValue..MaxValue.
    void SetProgress(int value);
    [[nodiscard]] int Progress() const { return progress_; }
    void SetForeColor(TColor color);
    [[nodiscard]] TColor ForeColor() const { return foreColor_; }

    // How often the gauge has been repainted because its look changed.
    [[nodiscard]] int ChangeCount() const { return changeCount_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Changed();

    int progress_ = MinValue;
    TColor foreColor_ = clRed;
    int changeCount_ = 0;
};
