#pragma once

#include <QWidget>

class TCGauge;

// Draws a gauge of the class library as GaugeDrawing says: white background,
// one-pixel border, a bar in its ForeColor and its Progress with "%" centred,
// readable over both parts. Screen readers read it as a progress bar.
class GaugeWidget : public QWidget {
    Q_OBJECT
public:
    GaugeWidget(QWidget *parent, const TCGauge &gauge);

    [[nodiscard]] const TCGauge &Gauge() const { return gauge_; }
    // The gauge's progress or colour changed.
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TCGauge &gauge_;
};
