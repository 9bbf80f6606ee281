#pragma once

#include "vcl/Controls.h"
#include "vcl/FormTable.h"
#include "vcl/Forms.h"
#include "vcl/Services.h"

#include <span>

// The contribution window: asks for a voluntary donation; its picture opens
// the payment page in the web browser.
class TForm4 : public TForm {
public:
    TForm4(TForm *owner, TServices &services);
    ~TForm4() override;

    // Its controls as designed, in creation order.
    [[nodiscard]] static std::span<const ControlRow<TForm4>> ControlTable();

    TStaticText *StaticText1 = nullptr;
    TStaticText *StaticText2 = nullptr;
    TStaticText *StaticText3 = nullptr;
    TStaticText *StaticText4 = nullptr;
    TStaticText *StaticText5 = nullptr;
    TStaticText *StaticText6 = nullptr;
    TStaticText *StaticText7 = nullptr;
    TImage *Image1 = nullptr;
    TStaticText *StaticText8 = nullptr;
    TButton *Button1 = nullptr;
    TStaticText *StaticText9 = nullptr;

    void Image1Click(TObject *Sender);
    void Button1Click(TObject *Sender);
    void FormClose(TObject *Sender);

private:
    TServices &services_;
};

// The contribution window the main window opened last; null once it has
// closed.
extern TForm4 *Form4;
