#pragma once

#include "vcl/Controls.h"
#include "vcl/FormTable.h"
#include "vcl/Forms.h"

#include <span>

// The usage notes: fixed explanatory text and an OK button. A tool window
// that stays above every window of the desktop while the program is active.
class TForm2 : public TForm {
public:
    explicit TForm2(TForm *owner);
    ~TForm2() override;

    // Its controls as designed, in creation order.
    [[nodiscard]] static std::span<const ControlRow<TForm2>> ControlTable();

    TStaticText *StaticText2 = nullptr;
    TStaticText *StaticText3 = nullptr;
    TStaticText *StaticText4 = nullptr;
    TStaticText *StaticText5 = nullptr;
    TButton *Button1 = nullptr;
    TStaticText *StaticText6 = nullptr;
    TImage *Image1 = nullptr;
    TImage *Image2 = nullptr;
    TImage *Image3 = nullptr;
    TStaticText *StaticText7 = nullptr;
    TStaticText *StaticText8 = nullptr;
    TStaticText *StaticText1 = nullptr;
    TStaticText *StaticText9 = nullptr;
    TStaticText *StaticText10 = nullptr;
    TStaticText *StaticText11 = nullptr;
    TStaticText *StaticText12 = nullptr;
    TStaticText *StaticText13 = nullptr;
    TStaticText *StaticText14 = nullptr;

    void Button1Click(TObject *Sender);
    void FormClose(TObject *Sender);
};

// The usage notes window while one is open; null once it has closed.
extern TForm2 *Form2;
