/*
 * Draws a caption as a label and reports left clicks. A caption with an ampersand goes through
 * ReadMarks and becomes rich text; any other stays plain.
 */
#include "platform/qt/StaticTextWidget.h"

#include "vcl/Controls.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// Rich text with the marked letters underlined.
QString MnemonicHtml(const QString &caption) {
    const TMarkedCaption read = ReadMarks(caption.toLatin1().toStdString());
    QString html;
    for (std::size_t i = 0; i < read.Text.size(); ++i) {
        // Escaped one letter at a time, so a "<" in the caption shows as itself while the
        // underline tags still work.
        const QString letter = QString(QChar::fromLatin1(read.Text[i])).toHtmlEscaped();
        const bool marked = std::find(read.Marked.begin(), read.Marked.end(), i) != read.Marked.end();
        html += marked ? QStringLiteral("<u>") + letter + QStringLiteral("</u>") : letter;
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
        // Undoes an earlier caption's rich format, so that markup characters show literally.
        setTextFormat(Qt::PlainText);
        setText(caption);
    }
    setAccessibleName(StripMnemonic(caption));
}

void StaticTextWidget::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even after the pointer has left it.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
}
