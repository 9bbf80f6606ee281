#include "Unit3.h"

#include "Accessibility.h"
#include "FixedAddresses.h"
#include "Shell.h"
#include "TApplication.h"
#include "TStaticText.h"
#include "Unit1.h"

#include <QPushButton>

#include <algorithm>
#include <string>
#include <utility>

TForm3 *Form3 = nullptr;

namespace {

using Kind = TextBox::Kind;
using Sizing = TStaticText::Sizing;

constexpr const char *kCaption = "About Brevora Lite v. 1.03";
constexpr int kClientWidth = 411;
constexpr int kClientHeight = 283;
constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint;

constexpr const char *kMailScheme = "mailto:";
constexpr const char *kMailHint = "Click to send us email!";
constexpr const char *kWebsiteHint = "Visit our website for news and updates.";

constexpr int kLinkGap = 6; // between a link and the label before it

constexpr TextLook kArialLook{.family = kArialFamily, .pixels = 11};
constexpr TextLook kLinkLook{
    .family = kWindowFontFamily, .pixels = kWindowFontPixels, .systemInk = false, .ink = kBlue};

constexpr ButtonLayout kButton1Layout{QRect(163, 252, 86, 26), "&OK", "Close this window"};
constexpr ButtonLayout kButton2Layout{
    QRect(15, 221, 382, 26), "&Like Brevora Lite? Show your support by making a voluntary donation!",
    "If you like this product, show your support and make a contribution! Thanks!"};

} // namespace

TForm3::TForm3(QWidget *owner, ShellOpener &shell)
    : InfoDialog(owner, kFrame, QSize(kClientWidth, kClientHeight), CentreOn::Desktop), shell_(shell) {
    setWindowTitle(QString::fromLatin1(kCaption));
    // Labels are drawn on the background: the child windows lie above them.
    CreateLabels();
    CreateControls();
    ConnectHandler(this, &QDialog::finished, this, [this] { FormClose(this); });
}

void TForm3::CreateLabels() {
    Label2 =
        CreateText(this, {Kind::Label, Sizing::Fixed, 19, 35, 382, 41, kArialLook,
                          "Brevora Lite is FREEWARE! Feel free to distribute the application to friends and "
                          "family and over the internet, as long as the package remains complete and "
                          "unchanged as when you received it."});
    Label3 = CreateText(this,
                        {Kind::Label, Sizing::Fixed, 19, 83, 382, 41, kArialLook,
                         "Like this Solution (TM)? Stay tuned for the release of Brevora Professional, which "
                         "will offer many more features much more customizability. Expect a release by "
                         "summer 2002."});
    Label1 = CreateText(this, {Kind::Label, Sizing::Auto, 40, 131, 0, 0, kWindowLook, "Send us e-mail at:"});
    Label6 = CreateText(this, {Kind::Label, Sizing::Auto, 130, 131, 0, 0, kLinkLook, kContactMail});
    Label5 = CreateText(this, {Kind::Label, Sizing::Auto, 40, 147, 0, 0, kWindowLook,
                               "Visit our website for periodic updates:"});
    Label7 = CreateText(this, {Kind::Label, Sizing::Auto, 222, 147, 0, 0, kLinkLook, kWebsite});
    Label4 = CreateText(this, {Kind::Label, Sizing::Fixed, 19, 168, 361, 17, kArialLook,
                               "For now, simply enjoy Brevora Lite!"});

    // Each link follows its label, however wide the face draws the label.
    for (auto [label, link] : {std::pair{Label1, Label6}, std::pair{Label5, Label7}}) {
        link->move(std::max(link->x(), label->geometry().right() + 1 + kLinkGap), link->y());
    }
    Label6->setToolTip(QString::fromLatin1(kMailHint));
    Label7->setToolTip(QString::fromLatin1(kWebsiteHint));
    for (TStaticText *link : {Label6, Label7}) {
        link->setCursor(Qt::PointingHandCursor);
        PresentAsLink(*link);
    }
    ConnectHandler(Label6, &TStaticText::Clicked, this, [this] { Label6Click(Label6); });
    ConnectHandler(Label7, &TStaticText::Clicked, this, [this] { Label7Click(Label7); });
}

void TForm3::CreateControls() {
    // In tab order.
    StaticText5 =
        CreateText(this, {Kind::StaticText, Sizing::Auto, 9, 8, 0, 0, kArialTitleLook, "About Brevora Lite"});
    Button1 = CreateButton(this, kButton1Layout);
    StaticText3 = CreateText(this, {Kind::StaticText, Sizing::Fixed, 17, 189, 384, 29, kWindowBoldLook,
                                    "Copyright (C) 2002 Corvane Solutions (TM). All rights reserved."});
    Button2 = CreateButton(this, kButton2Layout);
    Button2->setDefault(true);
    ConnectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    ConnectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
}

void TForm3::Button1Click(QObject * /*Sender*/) {
    close();
}

void TForm3::Label7Click(QObject * /*Sender*/) {
    shell_.Open(kWebsite, this);
}

void TForm3::Label6Click(QObject * /*Sender*/) {
    shell_.Open(std::string(kMailScheme) + kContactMail, this);
}

void TForm3::FormClose(QObject * /*Sender*/) {
    ReleaseForm(Form3);
}

void TForm3::Button2Click(QObject * /*Sender*/) {
    // Opens the contribution window over this one and returns once it has closed.
    if (Form1 != nullptr) {
        Form1->MakeaContribution1Click(this);
    }
}

void TForm3::FormShow(QObject * /*Sender*/) {
    Button2->setFocus();
}
