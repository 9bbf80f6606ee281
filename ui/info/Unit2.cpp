#include "Unit2.h"

#include "Accessibility.h"
#include "Pictures.h"
#include "TApplication.h"
#include "TImage.h"
#include "TStaticText.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

TForm2 *Form2 = nullptr;

namespace {

using Kind = TextBox::Kind;
using Sizing = TStaticText::Sizing;

constexpr const char *kCaption = "Brevora Lite v. 1.03 Usage Notes";
constexpr int kClientWidth = 466;
constexpr int kClientHeight = 456;
constexpr Qt::WindowFlags kFrame =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

constexpr ButtonLayout kButton1Layout{QRect(190, 426, 86, 26), "&OK"};

constexpr QPoint kPictureOrigin(4, 4);
constexpr int kPictureStep = 32; // the three pictures stand side by side

struct TextRow {
    TStaticText *TForm2::*control;
    TextBox box;
};

// In creation order, the button's place in it being after StaticText5:
// where two boxes overlap, the later one lies above.
constexpr TextRow kTexts[] = {
    {&TForm2::StaticText2,
     {Kind::StaticText, Sizing::Fixed, 13, 125, 450, 53, kWindowLook,
      "Selecting AutoFree (recommended) automatically optimizes and frees as much RAM as possible. "
      "Alternatively, you can specify manually how much RAM you want to free by selecting the other option, "
      "then configuring the slider below it. Press Go to begin."}},
    {&TForm2::StaticText3,
     {Kind::StaticText, Sizing::Fixed, 13, 164, 450, 41, kWindowLook,
      "Once freeing begins, you can press Stop to cancel. Brevora uses a very fast, efficient proprietary "
      "memory-freeing algorithm. Sometimes, attempting to free the same amount of memory two or three times "
      "will obtain better results than simply freeing once."}},
    {&TForm2::StaticText4,
     {Kind::StaticText, Sizing::Fixed, 13, 218, 450, 39, kWindowLook,
      "Allocation may take a long time and may appear to pause at times. Generally this is NOT a freeze, and "
      "it is recommended you wait for allocation to continue. If in several minutes it does not continue, "
      "CTRL-ALT-DEL to exit this program."}},
    {&TForm2::StaticText5,
     {Kind::StaticText, Sizing::Auto, 106, 7, 0, 0, kArialTitleLook, "Brevora Lite Usage Notes"}},
    {&TForm2::StaticText6,
     {Kind::StaticText, Sizing::Fixed, 13, 258, 450, 31, kWindowLook,
      "Note that the program contains fail-safes that guard against freezing; nonetheless, Corvane Solutions "
      "(TM) is not responsible for any damage or lost data caused by using this software."}},
    {&TForm2::StaticText7,
     {Kind::StaticText, Sizing::Fixed, 13, 57, 450, 52, kWindowLook,
      "Brevora Lite is an application that frees and defragments your computer's RAM (Random Access Memory). "
      "Oftentimes, other applications may hog or incorrectly use RAM, which decreases your computer's "
      "performance. Brevora Lite frees this RAM"}},
    {&TForm2::StaticText8,
     {Kind::StaticText, Sizing::Fixed, 12, 95, 249, 20, kWindowLook,
      "so your computer can run faster and more smoothly."}},
    {&TForm2::StaticText1,
     {Kind::StaticText, Sizing::Auto, 5, 41, 0, 0, kWindowBoldLook, "Why use Brevora?"}},
    {&TForm2::StaticText9,
     {Kind::StaticText, Sizing::Auto, 5, 110, 0, 0, kWindowBoldLook,
      "Great! How do I start optimizing my computer's memory?"}},
    {&TForm2::StaticText10, {Kind::StaticText, Sizing::Auto, 5, 204, 0, 0, kWindowBoldLook, "Is it safe?"}},
    {&TForm2::StaticText11,
     {Kind::StaticText, Sizing::Fixed, 11, 301, 450, 44, kWindowLook,
      "When you first start Brevora Lite, it is in \"standby\" mode, reporting how much free RAM is "
      "available. "
      "It is NOT optimizing your RAM. It only works when you press Go, so that you are explicitly aware and "
      "have chosen to do so and not caught \"off-guard.\""}},
    {&TForm2::StaticText12,
     {Kind::StaticText, Sizing::Auto, 5, 286, 0, 0, kWindowBoldLook,
      "More notes about using Brevora Lite and also about \"System Resources\":"}},
    {&TForm2::StaticText13,
     {Kind::StaticText, Sizing::Fixed, 11, 341, 450, 44, kWindowLook,
      "When you press Go, Brevora Lite begins working; the memory bar goes from 0 to 100% showing its "
      "progress. When it's done, it goes back to standby mode. Remember, it never works unless you press Go. "
      "(Automatic options exist in Brevora Pro.)"}},
    {&TForm2::StaticText14,
     {Kind::StaticText, Sizing::Fixed, 11, 381, 450, 44, kWindowLook,
      "SYSTEM RESOURCES--Many users have reported seeing no change in their System Resources in Control "
      "Panel->System Properties->Performance. NOTE: System Resources and RAM are two separate entities. "
      "Brevora optimizes only RAM, not system resources."}},
};

} // namespace

TForm2::TForm2(QWidget *owner)
    : InfoDialog(owner, kFrame, QSize(kClientWidth, kClientHeight), CentreOn::Desktop) {
    setWindowTitle(QString::fromLatin1(kCaption));
    CreatePictures();
    CreateTexts();
    CreateOkButton();

    ConnectHandler(this, &QDialog::finished, this, [this] { FormClose(this); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { KeepOnTop(state == Qt::ApplicationActive); });
    KeepOnTop(QGuiApplication::applicationState() == Qt::ApplicationActive);
}

void TForm2::CreatePictures() {
    TImage *TForm2::*const pictures[] = {&TForm2::Image1, &TForm2::Image2, &TForm2::Image3};
    for (int i = 0; i < 3; ++i) {
        auto *image = new TImage(this);
        image->SetPicture(kModulePictures[i]);
        image->move(kPictureOrigin + QPoint(i * kPictureStep, 0));
        PresentAsDecoration(*image); // the main window's level icons, shown here for their look
        this->*pictures[i] = image;
    }
}

void TForm2::CreateTexts() {
    for (const TextRow &row : kTexts) {
        this->*row.control = CreateText(this, row.box);
    }
    // It goes on with the sentence of StaticText7, on the line after its
    // last, as wide as StaticText7 reaches so that the words fit any face.
    StaticText8->setGeometry(StaticText8->x(), NextLineTop(*StaticText7),
                             StaticText7->geometry().right() + 1 - StaticText8->x(), StaticText8->height());
}

void TForm2::CreateOkButton() {
    Button1 = CreateButton(this, kButton1Layout);
    Button1->stackUnder(StaticText6); // its place in the creation order
    ConnectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
}

void TForm2::KeepOnTop(bool onTop) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // setWindowFlags would re-create the native window and hide it; the
    // window system takes the new stacking on the window as it is.
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle()) {
        window->setFlags(flags);
    }
}

void TForm2::Button1Click(QObject * /*Sender*/) {
    close();
}

void TForm2::FormClose(QObject * /*Sender*/) {
    ReleaseForm(Form2);
}
