#include "Unit4.h"

#include "Accessibility.h"
#include "FixedAddresses.h"
#include "PaymentAddress.h"
#include "Pictures.h"
#include "Shell.h"
#include "TApplication.h"
#include "TImage.h"
#include "TStaticText.h"

#include <QPushButton>

TForm4 *Form4 = nullptr;

namespace {

using Kind = TextBox::Kind;
using Sizing = TStaticText::Sizing;

constexpr const char *kCaption = "Help support us by making a donation.";
constexpr int kClientWidth = 387;
constexpr int kClientHeight = 275;
constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

constexpr QPoint kImage1Position(105, 211);
constexpr const char *kImage1Hint = "Click here to make a donation! We appreciate your support.";
constexpr const char *kImage1Name = "DONATE"; // the word the picture shows
constexpr ButtonLayout kButton1Layout{QRect(201, 216, 81, 33), "&Cancel",
                                      "Click to cancel and close this window."};

constexpr TextLook kTitleLook{
    .family = kWindowFontFamily, .pixels = 19, .bold = true, .systemInk = false, .ink = kNavy};
constexpr TextLook kHeadingLook{
    .family = kWindowFontFamily, .pixels = kWindowFontPixels, .bold = true, .systemInk = false, .ink = kBlue};
constexpr TextLook kAppealLook{
    .family = kWindowFontFamily, .pixels = 13, .bold = true, .systemInk = false, .ink = kMaroon};

struct TextRow {
    TStaticText *TForm4::*control;
    TextBox box;
};

// In creation order, the button's place in it being after StaticText8:
// where two boxes overlap, the later one lies above.
constexpr TextRow kTexts[] = {
    {&TForm4::StaticText1,
     {Kind::StaticText, Sizing::Fixed, 20, 47, 357, 57, kWindowLook,
      "Brevora Lite is FREEWARE. However, please show your support and make a donation. We only ask that you "
      "donate a few dollars if possible. With your assistance, we will continue to develop quality, free "
      "software solutions. Thank you for doing your part to"}},
    {&TForm4::StaticText2,
     {Kind::StaticText, Sizing::Fixed, 21, 118, 356, 57, kWindowLook,
      "Making a contribution is very easy. Click on the button below to access our PayPal online payment "
      "site. It's a fast, free, easy and secure way to make your donation. You do not need to be a "
      "preexisting PayPal member to use this service."}},
    {&TForm4::StaticText3,
     {Kind::StaticText, Sizing::Auto, 7, 1, 0, 0, kTitleLook, "Please...your support is needed."}},
    {&TForm4::StaticText4,
     {Kind::StaticText, Sizing::Auto, 47, 172, 0, 0, kAppealLook,
      "If you like this product, show your support!"}},
    {&TForm4::StaticText5, {Kind::StaticText, Sizing::Auto, 221, 86, 0, 0, kWindowLook, "help."}},
    {&TForm4::StaticText6,
     {Kind::StaticText, Sizing::Auto, 8, 28, 0, 0, kHeadingLook, "Why make a donation?"}},
    {&TForm4::StaticText7, {Kind::StaticText, Sizing::Auto, 8, 102, 0, 0, kHeadingLook, "How do I donate?"}},
    {&TForm4::StaticText8,
     {Kind::StaticText, Sizing::Auto, 59, 258, 0, 0, kHeadingLook, "Click above to donate! Thanks!"}},
    {&TForm4::StaticText9,
     {Kind::StaticText, Sizing::Auto, 10, 188, 0, 0, kAppealLook,
      "Make your Contribution to Corvane Solutions today!"}},
};

} // namespace

TForm4::TForm4(QWidget *owner, ShellOpener &shell)
    : InfoDialog(owner, kFrame, QSize(kClientWidth, kClientHeight), CentreOn::ActiveScreen), shell_(shell) {
    setWindowTitle(QString::fromLatin1(kCaption));
    CreatePicture();
    CreateControls();
    ConnectHandler(this, &QDialog::finished, this, [this] { FormClose(this); });
}

void TForm4::CreatePicture() {
    Image1 = new TImage(this);
    Image1->SetPicture(kDonatePicture);
    Image1->move(kImage1Position);
    Image1->setToolTip(QString::fromLatin1(kImage1Hint));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QString::fromLatin1(kImage1Name));
    PresentAsLink(*Image1);
    ConnectHandler(Image1, &TImage::Clicked, this, [this] { Image1Click(Image1); });
}

void TForm4::CreateControls() {
    for (const TextRow &row : kTexts) {
        this->*row.control = CreateText(this, row.box);
    }
    Button1 = CreateButton(this, kButton1Layout);
    Button1->stackUnder(StaticText9);
    ConnectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });

    // "help." ends the last sentence of StaticText1, right after its last word.
    StaticText5->move(NextWordPosition(*StaticText1, StaticText5->width()));
}

void TForm4::Image1Click(QObject * /*Sender*/) {
    shell_.Open(PaymentAddress({.host = kPaymentHost, .payee = kPayeeMail, .website = kWebsite}), this);
}

void TForm4::Button1Click(QObject * /*Sender*/) {
    close();
}

void TForm4::FormClose(QObject * /*Sender*/) {
    ReleaseForm(Form4);
}
