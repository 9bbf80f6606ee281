/*
 * Builds a window with product text, a mail link, a website link and a donation button, and
 * carries out their clicks. The constructor creates the controls from a constant table, shifts the
 * links clear of their labels and connects the handlers. The links go to the shell service, while
 * the donation button is passed on to the main window's own handler. Showing the window moves the
 * focus to the donation button, and closing it releases the window held in Form3, which the opener
 * has to have stored there.
 */
#include "ui/info/Unit3.h"

#include "ui/Unit1.h"
#include "ui/info/FixedAddresses.h"
#include "ui/info/InfoWindows.h"
#include "vcl/FormTable.h"

#include <algorithm>
#include <string>
#include <utility>

TForm3 *Form3 = nullptr;

namespace {

constexpr const char *kCaption = "About Brevora Lite v. 1.03";

// Put in front of the address only when the link is clicked; the label itself shows the bare
// address.
constexpr const char *kMailScheme = "mailto:";
constexpr const char *kMailHint = "Click to send us email!";
constexpr const char *kWebsiteHint = "Visit our website for news and updates.";

constexpr int kLinkGap = 6; // between a link and the label before it

// Both looks set only what differs and leave the remaining fields at the defaults of TFontLook:
// this one the colour, kLinkLook the face and size.
constexpr TFontLook kArialLook{.Family = kArialFamily, .Pixels = 11};
constexpr TFontLook kLinkLook{.Color = clBlue};

// Labels are drawn on the background, so they come first: the controls with
// windows of their own lie above them, in Tab order.
constexpr ControlRow<TForm3> kControls[] = {
    {.control = &TForm3::Label2,
     .name = "Label2",
     .box = {19, 35, 382, 41},
     .text = "Brevora Lite is FREEWARE! Feel free to distribute the application to friends and family and "
             "over the internet, as long as the package remains complete and unchanged as when you received "
             "it.",
     .look = kArialLook},
    {.control = &TForm3::Label3,
     .name = "Label3",
     .box = {19, 83, 382, 41},
     .text = "Like this Solution (TM)? Stay tuned for the release of Brevora Professional, which will offer "
             "many more features much more customizability. Expect a release by summer 2002.",
     .look = kArialLook},
    {.control = &TForm3::Label1,
     .name = "Label1",
     .box = {40, 131},
     .text = "Send us e-mail at:",
     .autoSize = true},
    {.control = &TForm3::Label6,
     .name = "Label6",
     .box = {130, 131},
     .text = kContactMail,
     .look = kLinkLook,
     .hint = kMailHint,
     .autoSize = true,
     .cursor = TCursor::HandPoint},
    {.control = &TForm3::Label5,
     .name = "Label5",
     .box = {40, 147},
     .text = "Visit our website for periodic updates:",
     .autoSize = true},
    {.control = &TForm3::Label7,
     .name = "Label7",
     .box = {222, 147},
     .text = kWebsite,
     .look = kLinkLook,
     .hint = kWebsiteHint,
     .autoSize = true,
     .cursor = TCursor::HandPoint},
    {.control = &TForm3::Label4,
     .name = "Label4",
     .box = {19, 168, 361, 17},
     .text = "For now, simply enjoy Brevora Lite!",
     .look = kArialLook},
    {.control = &TForm3::StaticText5,
     .name = "StaticText5",
     .box = {9, 8},
     .text = "About Brevora Lite",
     .look = kArialTitleLook,
     .autoSize = true},
    {.control = &TForm3::Button1,
     .name = "Button1",
     .box = {163, 252, 86, 26},
     .text = "&OK",
     .hint = "Close this window"},
    {.control = &TForm3::StaticText3,
     .name = "StaticText3",
     .box = {17, 189, 384, 29},
     .text = "Copyright (C) 2002 Corvane Solutions (TM). All rights reserved.",
     .look = kWindowBoldLook},
    {.control = &TForm3::Button2,
     .name = "Button2",
     .box = {15, 221, 382, 26},
     .text = "&Like Brevora Lite? Show your support by making a voluntary donation!",
     .hint = "If you like this product, show your support and make a contribution! Thanks!"},
};

} // namespace

// The order of the rows decides both stacking and Tab order, so moving a row changes more than its
// place in this list.
std::span<const ControlRow<TForm3>> TForm3::ControlTable() {
    return kControls;
}

TForm3::TForm3(TForm *owner, TServices &services)
    : TForm(owner, {.Font = kWindowLook,
                    .ClientWidth = 411,
                    .ClientHeight = 283,
                    .BorderStyle = TBorderStyle::DialogWithMinimize,
                    .Position = TPosition::DesktopCenter}),
      services_(services) {
    SetCaption(kCaption);
    // Has to come first: the loop below reads the labels' finished bounds, and the control
    // pointers are filled here.
    BuildControls(*this, ControlTable());

    // Each link follows its label, however wide the face draws the label.
    for (auto [label, link] : {std::pair{Label1, Label6}, std::pair{Label5, Label7}}) {
        // A link only ever moves right from its designed place. If Label1 ends at 120, then 126 is
        // less than the designed 130 and Label6 stays; if it ends at 128, Label6 moves to 134 to
        // keep the gap.
        link->SetLeft(std::max(link->Left(), label->BoundsRect().Right() + kLinkGap));
        link->PresentAsLink();
    }
    // Makes Enter choose the donation button, not OK, while no other button has the focus.
    Button2->SetDefault(true);

    Label6->OnClick = Handler(this, &TForm3::Label6Click);
    Label7->OnClick = Handler(this, &TForm3::Label7Click);
    Button1->OnClick = Handler(this, &TForm3::Button1Click);
    Button2->OnClick = Handler(this, &TForm3::Button2Click);
    OnShow = Handler(this, &TForm3::FormShow);
    OnClose = Handler(this, &TForm3::FormClose);
}

// Also when its owner goes first and takes it along.
TForm3::~TForm3() {
    // After a normal close Form3 is already null or names a newer window, which must be left
    // alone; the test holds only when this window goes without FormClose having run.
    if (Form3 == this) {
        Form3 = nullptr;
    }
}

void TForm3::Button1Click(TObject * /*Sender*/) {
    Close();
}

void TForm3::Label7Click(TObject * /*Sender*/) {
    // Opens the same constant that Label7 shows as its text, so the visible address and the target
    // cannot drift apart.
    services_.Shell().Open(kWebsite, this);
}

void TForm3::Label6Click(TObject * /*Sender*/) {
    // kMailScheme is a plain character pointer, so it is turned into a std::string first to make +
    // join the texts.
    services_.Shell().Open(std::string(kMailScheme) + kContactMail, this);
}

void TForm3::FormClose(TObject * /*Sender*/) {
    // Form3 becomes null at once, but the object lives until the closing event is over.
    ReleaseForm(Form3);
}

void TForm3::Button2Click(TObject * /*Sender*/) {
    // Opens the contribution window over this one and returns once it has closed.
    if (Form1 != nullptr) {
        // Calls the main window's menu handler directly, with this form as Sender in place of a
        // menu item. With no main window the click does nothing.
        Form1->MakeaContribution1Click(this);
    }
}

void TForm3::FormShow(TObject * /*Sender*/) {
    // Done on show because a control cannot take the focus while its window is hidden. Button1
    // comes earlier in the table, so without this line the focus would start there.
    Button2->SetFocus();
}
