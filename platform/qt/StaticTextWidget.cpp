#include "platform/qt/StaticTextWidget.h"

#include "vcl/Controls.h"

#include <QMouseEvent>

namespace {

// Rich text with the mnemonic letter underlined.
QString MnemonicHtml(const QString &caption) {
    QString html;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
            const QString letter = QString(caption[i]).toHtmlEscaped();
            html += caption[i] == QLatin1Char('&') ? letter
                                                   : QStringLiteral("<u>") + letter + QStringLiteral("</u>");
        } else {
            html += QString(caption[i]).toHtmlEscaped();
        }
    }
    return html;
}

} // namespace

QString StripMnemonic(const QString &caption) {
    return QString::fromLatin1(StripMnemonic(caption.toLatin1().toStdString()));
}

StaticTextWidget::StaticTextWidget(QWidget *parent, bool wordWrap) : QLabel(parent) {
    setWordWrap(wordWrap);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
}

void StaticTextWidget::SetCaption(const QString &caption) {
    caption_ = caption;
    if (caption.contains(QLatin1Char('&'))) {
        setTextFormat(Qt::RichText);
        setText(MnemonicHtml(caption));
    } else {
        setTextFormat(Qt::PlainText);
        setText(caption);
    }
    setAccessibleName(StripMnemonic(caption));
}

void StaticTextWidget::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
}
