#pragma once

#include <QLabel>

// A static text control. Auto-sized, it is one line and setting its caption
// makes its width the text's width in its font at once; fixed, it keeps its
// box and word-wraps inside it, cutting off what does not fit. "&" marks a
// mnemonic letter, drawn underlined; the mnemonic itself has no target.
class StaticTextWidget : public QLabel {
    Q_OBJECT
public:
    enum class Sizing { Auto, Fixed };

    explicit StaticTextWidget(QWidget *parent, Sizing sizing = Sizing::Auto);

    void SetCaption(const QString &caption);
    [[nodiscard]] QString Caption() const { return caption_; }

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Resize();

    Sizing sizing_;
    QString caption_;
};

// The caption without its "&" marks ("&&" stands for one "&").
[[nodiscard]] QString StripMnemonic(const QString &caption);
