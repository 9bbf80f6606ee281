/*
 * Paints a progress gauge and presents it to assistive technology. Draw stores the progress and
 * colour, schedules a repaint and announces a changed text; paintEvent and the accessible object
 * later read that stored state. GaugeDrawing supplies the text, bar width and text colours, so the
 * spoken name and the painted text come from one source.
 */
#include "platform/qt/GaugeWidget.h"

#include "platform/qt/DesignColors.h"
#include "vcl/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <utility>

namespace {

// Presents the gauge to assistive technology as a read-only progress bar
// with a value: it offers no action, and a value set from outside is ignored.
class GaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(GaugeWidget *gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the result travels as a bare pointer, and the value interface, being
        // the second base, need not start at the address of this.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }
    [[nodiscard]] QStringList actionNames() const override { return {}; }
    void doAction(const QString & /*actionName*/) override {}

    [[nodiscard]] QVariant currentValue() const override { return Gauge()->Progress(); }
    void setCurrentValue(const QVariant & /*value*/) override {}
    [[nodiscard]] QVariant maximumValue() const override { return TCGauge::MaxValue; }
    [[nodiscard]] QVariant minimumValue() const override { return TCGauge::MinValue; }
    [[nodiscard]] QVariant minimumStepSize() const override { return 0; } // not adjustable

private:
    [[nodiscard]] GaugeWidget *Gauge() const { return static_cast<GaugeWidget *>(widget()); }
};

QAccessibleInterface *GaugeAccessibleFactory(const QString &className, QObject *object) {
    // Qt asks with the class name and then those of its base classes; null leaves the object to
    // other factories.
    if (className == QLatin1String(GaugeWidget::staticMetaObject.className()) && object->isWidgetType()) {
        return new GaugeAccessible(static_cast<GaugeWidget *>(object));
    }
    return nullptr;
}

} // namespace

GaugeWidget::GaugeWidget(QWidget *parent) : QWidget(parent) {
    // A static initialiser runs once per process, so later gauges do not install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(GaugeAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Qt no longer clears the background, so paintEvent must cover every pixel; its outline and
    // white fill do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromStdString(GaugeDrawing(progress_, foreColor_, 0).Text));
}

void GaugeWidget::Draw(int progress, TColor foreColor) {
    progress_ = progress;
    foreColor_ = foreColor;
    const QString text = QString::fromStdString(GaugeDrawing(progress_, foreColor_, 0).Text);
    update();
    // Steps that leave the text the same repaint but announce nothing, which spares screen readers
    // repeated events.
    if (text != accessibleName()) {
        setAccessibleName(text);
        QAccessibleValueChangeEvent event(this, progress_);
        QAccessible::updateAccessibility(&event);
    }
}

void GaugeWidget::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.setPen(Qt::black);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
    // height, hence the reduction.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(inner, Qt::white);

    const TGaugeDrawing drawing = GaugeDrawing(progress_, foreColor_, inner.width());
    const QRect filled(inner.left(), inner.top(), drawing.FilledWidth, inner.height());
    painter.fillRect(filled, ToQColor(foreColor_));

    // With a width of 102, the interior covers x 1 to 100; a FilledWidth of 40 fills 1 to 40 and
    // leaves 41 to 100 empty.
    const QString text = QString::fromStdString(drawing.Text);
    // The text twice, each clipped to one part, in a colour that stands out there.
    const QRect empty(filled.right() + 1, inner.top(), inner.width() - drawing.FilledWidth, inner.height());
    painter.setFont(font());
    // Both passes centre the text in the whole interior, so a letter cut by the bar's edge still
    // joins up.
    for (const auto &[part, color] :
         {std::pair{empty, drawing.TextOnEmpty}, std::pair{filled, drawing.TextOnBar}}) {
        if (part.width() > 0) {
            painter.setClipRect(part);
            painter.setPen(ToQColor(color));
            painter.drawText(inner, Qt::AlignCenter, text);
        }
    }
}
