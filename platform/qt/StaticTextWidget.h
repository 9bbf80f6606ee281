#pragma once

#include <QLabel>

// A static text control: one line, or word-wrapped in its box, cutting off
// what does not fit. "&" marks a mnemonic letter, drawn underlined; the
// mnemonic itself has no target. A left click inside it is reported.
class StaticTextWidget : public QLabel {
    Q_OBJECT
public:
    StaticTextWidget(QWidget *parent, bool wordWrap);

    void SetCaption(const QString &caption);
    [[nodiscard]] QString Caption() const { return caption_; }

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString caption_;
};

// The caption without its "&" marks ("&&" stands for one "&").
[[nodiscard]] QString StripMnemonic(const QString &caption);
