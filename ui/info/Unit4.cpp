/*
 * Builds the contribution window from a constant table of its controls and wires up what the table
 * cannot express. The constructor has BuildControls create the controls, then adds the picture,
 * moves the closing word "help." to where the fonts in use put it, and connects the handlers. A
 * click on the picture hands the payment address to the shell service; Cancel only closes the
 * window. FormClose does the releasing, through the global Form4, and the destructor clears that
 * pointer.
 */
#include "ui/info/Unit4.h"

#include "resources/Pictures.h"
#include "ui/info/FixedAddresses.h"
#include "ui/info/InfoWindows.h"
#include "ui/info/PaymentAddress.h"
#include "vcl/FormTable.h"

TForm4 *Form4 = nullptr;

namespace {

constexpr const char *kCaption = "Help support us by making a donation.";
constexpr const char *kImage1Name = "DONATE"; // the word the picture shows

// None of these looks names a face, and kHeadingLook gives no height either: TControl::SetFont
// takes what is left open from the window's font. The colour is not taken over that way, so each
// look states its own.
constexpr TFontLook kTitleLook{.Pixels = 19, .Bold = true, .Color = clNavy};
constexpr TFontLook kHeadingLook{.Bold = true, .Color = clBlue};
constexpr TFontLook kAppealLook{.Pixels = 13, .Bold = true, .Color = clMaroon};

// In creation order, the button's place in it being after StaticText8:
// where two overlap, the later one lies above.
constexpr ControlRow<TForm4> kControls[] = {
    {.control = &TForm4::Image1,
     .name = "Image1",
     .box = {105, 211, 73, 44},
     .hint = "Click here to make a donation! We appreciate your support.",
     .cursor = TCursor::HandPoint},
    {.control = &TForm4::StaticText1,
     .name = "StaticText1",
     .box = {20, 47, 357, 57},
     .text = "Brevora Lite is FREEWARE. However, please show your support and make a donation. We only ask "
             "that you donate a few dollars if possible. With your assistance, we will continue to develop "
             "quality, free software solutions. Thank you for doing your part to"},
    {.control = &TForm4::StaticText2,
     .name = "StaticText2",
     .box = {21, 118, 356, 57},
     .text = "Making a contribution is very easy. Click on the button below to access our PayPal online "
             "payment site. It's a fast, free, easy and secure way to make your donation. You do not need to "
             "be a preexisting PayPal member to use this service."},
    {.control = &TForm4::StaticText3,
     .name = "StaticText3",
     .box = {7, 1},
     .text = "Please...your support is needed.",
     .look = kTitleLook,
     .autoSize = true},
    {.control = &TForm4::StaticText4,
     .name = "StaticText4",
     .box = {47, 172},
     .text = "If you like this product, show your support!",
     .look = kAppealLook,
     .autoSize = true},
    {.control = &TForm4::StaticText5,
     .name = "StaticText5",
     .box = {221, 86},
     .text = "help.",
     .autoSize = true},
    {.control = &TForm4::StaticText6,
     .name = "StaticText6",
     .box = {8, 28},
     .text = "Why make a donation?",
     .look = kHeadingLook,
     .autoSize = true},
    {.control = &TForm4::StaticText7,
     .name = "StaticText7",
     .box = {8, 102},
     .text = "How do I donate?",
     .look = kHeadingLook,
     .autoSize = true},
    {.control = &TForm4::StaticText8,
     .name = "StaticText8",
     .box = {59, 258},
     .text = "Click above to donate! Thanks!",
     .look = kHeadingLook,
     .autoSize = true},
    {.control = &TForm4::Button1,
     .name = "Button1",
     .box = {201, 216, 81, 33},
     .text = "&Cancel",
     .hint = "Click to cancel and close this window."},
    {.control = &TForm4::StaticText9,
     .name = "StaticText9",
     .box = {10, 188},
     .text = "Make your Contribution to Corvane Solutions today!",
     .look = kAppealLook,
     .autoSize = true},
};

} // namespace

// The table has static storage, so the returned span stays valid for as long as the program runs.
std::span<const ControlRow<TForm4>> TForm4::ControlTable() {
    return kControls;
}

TForm4::TForm4(TForm *owner, TServices &services)
    : TForm(owner, {.Font = kWindowLook,
                    .ClientWidth = 387,
                    .ClientHeight = 275,
                    .BorderStyle = TBorderStyle::Dialog,
                    .Position = TPosition::ScreenCenter}),
      services_(services) {
    SetCaption(kCaption);
    // The control pointers are null up to here, and everything below dereferences them.
    BuildControls(*this, ControlTable());

    // TImage takes its size from the picture, so from here on the 73 by 44 of the table no longer
    // counts; the corner at 105, 211 stays.
    Image1->SetPicture(kDonatePicture);
    Image1->SetAccessibleName(kImage1Name);
    Image1->PresentAsLink();
    // "help." ends the last sentence of StaticText1, right after its last word.
    const TPoint help = StaticText1->NextWordPosition(StaticText5->Width());
    // Replaces the designed 221, 86. The word is measured in its final font, so this has to follow
    // BuildControls; a later change to either text or font would need the placing done again.
    StaticText5->SetLeft(help.X);
    StaticText5->SetTop(help.Y);

    // Handlers hold a plain pointer to this window and must not run once it is gone.
    Image1->OnClick = Handler(this, &TForm4::Image1Click);
    Button1->OnClick = Handler(this, &TForm4::Button1Click);
    OnClose = Handler(this, &TForm4::FormClose);
}

// Also when its owner goes first and takes it along.
TForm4::~TForm4() {
    // Form4 may refer to another contribution window by now, and that one's pointer must survive
    // this destructor.
    if (Form4 == this) {
        Form4 = nullptr;
    }
}

void TForm4::Image1Click(TObject * /*Sender*/) {
    services_.Shell().Open(PaymentAddress({.host = kPaymentHost, .payee = kPayeeMail, .website = kWebsite}),
                           this);
}

void TForm4::Button1Click(TObject * /*Sender*/) {
    // Releases nothing itself; that is left to FormClose, which is wired to OnClose.
    Close();
}

void TForm4::FormClose(TObject * /*Sender*/) {
    ReleaseForm(Form4);
}
