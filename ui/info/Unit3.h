#pragma once

#include "InfoDialog.h"

class QPushButton;
class ShellOpener;
class TStaticText;

// The about window: product notes, mail and website links, the notice of
// rights and a button that opens the contribution window over it.
class TForm3 : public InfoDialog {
    Q_OBJECT
public:
    TForm3(QWidget *owner, ShellOpener &shell);

    TStaticText *Label4 = nullptr;
    TStaticText *Label3 = nullptr;
    TStaticText *StaticText5 = nullptr;
    QPushButton *Button1 = nullptr;
    TStaticText *Label2 = nullptr;
    TStaticText *Label1 = nullptr;
    TStaticText *Label6 = nullptr;
    TStaticText *StaticText3 = nullptr;
    TStaticText *Label5 = nullptr;
    TStaticText *Label7 = nullptr;
    QPushButton *Button2 = nullptr;

    void Button1Click(QObject *Sender);
    void Label7Click(QObject *Sender);
    void Label6Click(QObject *Sender);
    void FormClose(QObject *Sender);
    void Button2Click(QObject *Sender);
    void FormShow(QObject *Sender);

protected:
    void AboutToShow() override { FormShow(this); }

private:
    void CreateLabels();
    void CreateControls();

    ShellOpener &shell_;
};

// The about window while one is open; null once it has closed.
extern TForm3 *Form3;
