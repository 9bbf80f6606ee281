#pragma once

#include "vcl/Controls.h"
#include "vcl/FormTable.h"
#include "vcl/Forms.h"
#include "vcl/Services.h"

#include <span>

// The about window: product notes, mail and website links, the notice of
// rights and a button that opens the contribution window over it.
class TForm3 : public TForm {
public:
    TForm3(TForm *owner, TServices &services);
    ~TForm3() override;

    // Its controls as designed, in creation order.
    [[nodiscard]] static std::span<const ControlRow<TForm3>> ControlTable();

    TLabel *Label4 = nullptr;
    TLabel *Label3 = nullptr;
    TStaticText *StaticText5 = nullptr;
    TButton *Button1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label6 = nullptr;
    TStaticText *StaticText3 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label7 = nullptr;
    TButton *Button2 = nullptr;

    void Button1Click(TObject *Sender);
    void Label7Click(TObject *Sender);
    void Label6Click(TObject *Sender);
    void FormClose(TObject *Sender);
    void Button2Click(TObject *Sender);
    void FormShow(TObject *Sender);

private:
    TServices &services_;
};

// The about window while one is open; null once it has closed.
extern TForm3 *Form3;
