/*
 * Builds a window of fixed explanatory text, three pictures and an OK button, nearly all of it
 * from one constant table. The constructor hands the table to BuildControls, which fills the
 * control pointers, and then adds what the rows leave out: the pictures, the final top of one
 * continued sentence, and the handlers. Closing runs from the button through Close to the OnClose
 * handler, which releases whatever Form2 holds. The constructor does not set Form2, so the code
 * that opens the window has to store it there.
 */
#include "ui/info/Unit2.h"

#include "resources/Pictures.h"
#include "ui/info/InfoWindows.h"
#include "vcl/FormTable.h"

TForm2 *Form2 = nullptr;

namespace {

constexpr const char *kCaption = "Brevora Lite v. 1.03 Usage Notes";

// The main window's level icons, shown here for their look, side by side.
constexpr TRect PictureBox(int index) {
    // The boxes stand edge to edge from a margin of 4: index 0 starts at 4, index 1 at 36 and
    // index 2 at 68, so the third ends at 100. The title StaticText5 starts at 106, and a fourth
    // picture would span 100 to 132 and overlap it.
    return {.Left = 4 + 32 * index, .Top = 4, .Width = 32, .Height = 32};
}

// In creation order, the button's place in it being after StaticText5:
// where two overlap, the later one lies above.
constexpr ControlRow<TForm2> kControls[] = {
    {.control = &TForm2::Image1, .name = "Image1", .box = PictureBox(0)},
    {.control = &TForm2::Image2, .name = "Image2", .box = PictureBox(1)},
    {.control = &TForm2::Image3, .name = "Image3", .box = PictureBox(2)},
    {.control = &TForm2::StaticText2,
     .name = "StaticText2",
     .box = {13, 125, 450, 53},
     .text = "Selecting AutoFree (recommended) automatically optimizes and frees as much RAM as possible. "
             "Alternatively, you can specify manually how much RAM you want to free by selecting the other "
             "option, then configuring the slider below it. Press Go to begin."},
    {.control = &TForm2::StaticText3,
     .name = "StaticText3",
     .box = {13, 164, 450, 41},
     .text = "Once freeing begins, you can press Stop to cancel. Brevora uses a very fast, efficient "
             "proprietary memory-freeing algorithm. Sometimes, attempting to free the same amount of memory "
             "two or three times will obtain better results than simply freeing once."},
    {.control = &TForm2::StaticText4,
     .name = "StaticText4",
     .box = {13, 218, 450, 39},
     .text = "Allocation may take a long time and may appear to pause at times. Generally this is NOT a "
             "freeze, and it is recommended you wait for allocation to continue. If in several minutes it "
             "does not continue, CTRL-ALT-DEL to exit this program."},
    {.control = &TForm2::StaticText5,
     .name = "StaticText5",
     .box = {106, 7},
     .text = "Brevora Lite Usage Notes",
     .look = kArialTitleLook,
     .autoSize = true},
    {.control = &TForm2::Button1, .name = "Button1", .box = {190, 426, 86, 26}, .text = "&OK"},
    {.control = &TForm2::StaticText6,
     .name = "StaticText6",
     .box = {13, 258, 450, 31},
     .text = "Note that the program contains fail-safes that guard against freezing; nonetheless, Corvane "
             "Solutions (TM) is not responsible for any damage or lost data caused by using this software."},
    {.control = &TForm2::StaticText7,
     .name = "StaticText7",
     .box = {13, 57, 450, 52},
     .text = "Brevora Lite is an application that frees and defragments your computer's RAM (Random Access "
             "Memory). Oftentimes, other applications may hog or incorrectly use RAM, which decreases your "
             "computer's performance. Brevora Lite frees this RAM"},
    {.control = &TForm2::StaticText8,
     .name = "StaticText8",
     .box = {12, 95, 249, 20},
     .text = "so your computer can run faster and more smoothly."},
    {.control = &TForm2::StaticText1,
     .name = "StaticText1",
     .box = {5, 41},
     .text = "Why use Brevora?",
     .look = kWindowBoldLook,
     .autoSize = true},
    {.control = &TForm2::StaticText9,
     .name = "StaticText9",
     .box = {5, 110},
     .text = "Great! How do I start optimizing my computer's memory?",
     .look = kWindowBoldLook,
     .autoSize = true},
    {.control = &TForm2::StaticText10,
     .name = "StaticText10",
     .box = {5, 204},
     .text = "Is it safe?",
     .look = kWindowBoldLook,
     .autoSize = true},
    {.control = &TForm2::StaticText11,
     .name = "StaticText11",
     .box = {11, 301, 450, 44},
     .text = "When you first start Brevora Lite, it is in \"standby\" mode, reporting how much free RAM is "
             "available. It is NOT optimizing your RAM. It only works when you press Go, so that you are "
             "explicitly aware and have chosen to do so and not caught \"off-guard.\""},
    {.control = &TForm2::StaticText12,
     .name = "StaticText12",
     .box = {5, 286},
     .text = "More notes about using Brevora Lite and also about \"System Resources\":",
     .look = kWindowBoldLook,
     .autoSize = true},
    {.control = &TForm2::StaticText13,
     .name = "StaticText13",
     .box = {11, 341, 450, 44},
     .text = "When you press Go, Brevora Lite begins working; the memory bar goes from 0 to 100% showing its "
             "progress. When it's done, it goes back to standby mode. Remember, it never works unless you "
             "press Go. (Automatic options exist in Brevora Pro.)"},
    {.control = &TForm2::StaticText14,
     .name = "StaticText14",
     .box = {11, 381, 450, 44},
     .text = "SYSTEM RESOURCES--Many users have reported seeing no change in their System Resources in "
             "Control Panel->System Properties->Performance. NOTE: System Resources and RAM are two separate "
             "entities. Brevora optimizes only RAM, not system resources."},
};

} // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run.
// Row order is part of the design: StaticText2 covers tops 125 to 178 while StaticText3 starts at
// 164, so the later row lies above in the 14 shared pixels.
std::span<const ControlRow<TForm2>> TForm2::ControlTable() {
    return kControls;
}

// The client size fits the table's coordinates: the widest texts end at 13 + 450 = 463 of 466, and
// the button ends at 426 + 26 = 452 of 456. The button's left edge of 190 is (466 - 86) / 2, so a
// new width calls for a new left edge.
TForm2::TForm2(TForm *owner)
    : TForm(owner, {.Font = kWindowLook,
                    .ClientWidth = 466,
                    .ClientHeight = 456,
                    .BorderStyle = TBorderStyle::ToolWindow,
                    .Position = TPosition::DesktopCenter}) {
    SetCaption(kCaption);
    SetStayOnTopWhileActive(true);
    // The control members are null until this call, so every line below that uses one has to come
    // after it.
    BuildControls(*this, ControlTable());

    // The array copies the pointer values, which is why it is filled only after the controls
    // exist.
    TImage *const pictures[] = {Image1, Image2, Image3};
    for (int i = 0; i < 3; ++i) {
        // Pairs by position: Image1 takes entry 0 of kModulePictures, Image3 entry 2. The loop
        // count, the array above and the first three entries there have to stay in step.
        pictures[i]->SetPicture(kModulePictures[i]);
        pictures[i]->PresentAsDecoration();
    }
    // It goes on with the sentence of StaticText7, on the line after its last.
    StaticText8->SetTop(StaticText7->NextLineTop());

    Button1->OnClick = Handler(this, &TForm2::Button1Click);
    OnClose = Handler(this, &TForm2::FormClose);
}

// Also when its owner goes first and takes it along.
TForm2::~TForm2() {
    // ReleaseForm clears Form2 before the window is destroyed, so by now the global may be null or
    // already name a newer window. Clearing it without this test would lose that newer one.
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::Button1Click(TObject * /*Sender*/) {
    Close();
}

// Works on the global and not on this: with Form2 null nothing would be released, and with another
// window stored there that one would go. The release is deferred until the closing event is over,
// so this handler can still return into a live object.
void TForm2::FormClose(TObject * /*Sender*/) {
    ReleaseForm(Form2);
}
