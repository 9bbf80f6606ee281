#pragma once

#include "InfoDialog.h"

class QPushButton;
class ShellOpener;
class TImage;
class TStaticText;

// The contribution window: asks for a voluntary donation; its picture opens
// the payment page in the web browser.
class TForm4 : public InfoDialog {
    Q_OBJECT
public:
    TForm4(QWidget *owner, ShellOpener &shell);

    TStaticText *StaticText1 = nullptr;
    TStaticText *StaticText2 = nullptr;
    TStaticText *StaticText3 = nullptr;
    TStaticText *StaticText4 = nullptr;
    TStaticText *StaticText5 = nullptr;
    TStaticText *StaticText6 = nullptr;
    TStaticText *StaticText7 = nullptr;
    TImage *Image1 = nullptr;
    TStaticText *StaticText8 = nullptr;
    QPushButton *Button1 = nullptr;
    TStaticText *StaticText9 = nullptr;

    void Image1Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void FormClose(QObject *Sender);

private:
    void CreatePicture();
    void CreateControls();

    ShellOpener &shell_;
};

// The contribution window the main window opened last; null once it has
// closed.
extern TForm4 *Form4;
