/*
 * Builds the main window from constant tables and drives it from two sources that take turns on
 * the gauge and the status text. At rest a timer reads the memory, has a status view computed from
 * it and writes that to the label, gauge and icons. During a freeing pass the timer is off and the
 * pass's ticks move the gauge. The end of the pass, or a failure to start it, turns the timer back
 * on. Menus, controls and components must exist before FormCreate, which takes the baseline that
 * later readings are compared with.
 */
#include "ui/Unit1.h"

#include "freeing/MemFree.h"
#include "monitor/Status.h"
#include "platform/core/Heap.h"
#include "resources/Pictures.h"
#include "ui/MainWindowTexts.h"
#include "ui/PassRun.h"
#include "ui/info/Unit2.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"
#include "vcl/FormTable.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>

using namespace MainWindowTexts;

// Set at the start of the constructor and cleared by the destructor; null means there is no main
// window. The information windows are created with it.
TForm1 *Form1 = nullptr;

namespace {

// Slider steps are in megabytes, because FormCreate sets the slider's maximum to TotalPhysMB.
constexpr int kSliderArrowStep = 1;
constexpr int kSliderPageStep = 2;

// Arial 14 pt and Papyrus 11 pt.
constexpr TFontLook kLabel1Look{.Family = kArialFamily, .Pixels = 19, .Italic = true, .Color = clNavy};
constexpr TFontLook kLabel2Look{
    .Family = kPapyrusFamily, .Pixels = 15, .Bold = true, .Italic = true, .Color = clRed};

// In creation order: where two overlap, the later one lies above; inside the
// group box it is the Tab order too.
constexpr ControlRow<TForm1> kControls[] = {
    {.control = &TForm1::CGauge1, .name = "CGauge1", .box = {4, 29, 391, 22}, .hint = kGaugeHint},
    {.control = &TForm1::Bevel1, .name = "Bevel1", .box = {0, 0, kClientWidth, 2}},
    {.control = &TForm1::Label1,
     .name = "Label1",
     .box = {3, 3},
     .text = kTitle,
     .look = kLabel1Look,
     .autoSize = true},
    {.control = &TForm1::Label2,
     .name = "Label2",
     .box = {172, 3},
     .text = kSubtitle,
     .look = kLabel2Look,
     .autoSize = true},
    {.control = &TForm1::StaticText1,
     .name = "StaticText1",
     .box = {141, 58},
     .text = kStatusDesigned,
     .hint = kStatusHint,
     .autoSize = true},
    {.control = &TForm1::GroupBox1,
     .name = "GroupBox1",
     .box = {5, 73, 389, 88},
     .text = kGroupCaption,
     .look = kWindowBoldLook},
    {.control = &TForm1::StaticText2,
     .name = "StaticText2",
     .box = {87, 16, 141, 30},
     .text = kAutoFreeCaption,
     .hint = kAutoFreeHint,
     .parent = &TForm1::GroupBox1,
     .cursor = TCursor::HandPoint},
    {.control = &TForm1::AutoFree,
     .name = "AutoFree",
     .box = {66, 17, 18, 26},
     .hint = kAutoFreeHint,
     .parent = &TForm1::GroupBox1,
     .cursor = TCursor::HandPoint},
    {.control = &TForm1::ManualFree,
     .name = "ManualFree",
     .box = {233, 22, 152, 17},
     .text = kManualDesigned,
     .hint = kManualHint,
     .parent = &TForm1::GroupBox1,
     .cursor = TCursor::HandPoint},
    {.control = &TForm1::Button1,
     .name = "Button1",
     .box = {9, 17, 49, 25},
     .text = kGo,
     .hint = kGoHint,
     .parent = &TForm1::GroupBox1},
    {.control = &TForm1::TrackBar1,
     .name = "TrackBar1",
     .box = {5, 50, 380, 25},
     .hint = kTrackBarHint,
     .parent = &TForm1::GroupBox1},
};

constexpr MenuRow<TForm1> kMainMenuItems[] = {
    {.item = &TForm1::File1, .name = "File1", .caption = kFileMenu, .opensSubmenu = true},
    {.item = &TForm1::Exit1, .name = "Exit1", .caption = kExit, .under = &TForm1::File1},
    {.item = &TForm1::Settings1, .name = "Settings1", .caption = kInfo},
    {.item = &TForm1::GotoTray1, .name = "GotoTray1", .caption = kGotoTray},
    {.item = &TForm1::AboutUs1, .name = "AboutUs1", .caption = kAboutUs},
    {.item = &TForm1::MakeaContribution1, .name = "MakeaContribution1", .caption = kContribution},
};

constexpr MenuRow<TForm1> kTrayMenuItems[] = {
    {.item = &TForm1::Exit2, .name = "Exit2", .caption = kExit},
    {.item = &TForm1::Restore2, .name = "Restore2", .caption = kRestore},
};

} // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const ControlRow<TForm1>> TForm1::ControlTable() {
    return kControls;
}

std::span<const MenuRow<TForm1>> TForm1::MainMenuTable() {
    return kMainMenuItems;
}

std::span<const MenuRow<TForm1>> TForm1::TrayMenuTable() {
    return kTrayMenuItems;
}

void EndProgramNow(int status) {
    // Windows and components first (the tray icon goes with them); a pass
    // that is still running is neither stopped nor awaited, and no static
    // clean-up runs under its feet.
    delete Form1;
    Form1 = nullptr;
    // _Exit need not flush open streams, so buffered output could be lost without this.
    std::fflush(nullptr);
    std::_Exit(status);
}

TForm1::TForm1(TServices &services, std::function<void(int)> endProgram)
    : TForm(nullptr, {.Font = kWindowLook,
                      .ClientWidth = kClientWidth,
                      .ClientHeight = kClientHeight,
                      .BorderStyle = TBorderStyle::Single,
                      .HasMainMenu = true}),
      services_(services), endProgram_(std::move(endProgram)) {
    Form1 = this;
    SetCaption(kCaption);
    SetIcon(kDesignedWindowIconPictures);

    CreateMenus();
    CreateControls();
    CreateComponents();

    // Last, because FormCreate writes to the label, gauge, slider and icons that the three calls
    // above create.
    TCustomApplication::RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    // Clears the global only while it still names this window, so destroying an older one leaves a
    // newer one's pointer alone.
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

// BuildMenu fills the item members named in the tables, so both menus are built before any item is
// given a handler. The two exit items share one handler, and Restore2 shares the tray icon's
// restore handler.
void TForm1::CreateMenus() {
    MainMenu1 = Own<TMainMenu>(*this);
    BuildMenu(*this, *MainMenu1, MainMenuTable());
    PopupMenu2 = Own<TPopupMenu>(*this);
    BuildMenu(*this, *PopupMenu2, TrayMenuTable());
    Restore2->SetDefault(true);

    Exit1->OnClick = Handler(this, &TForm1::Exit1Click);
    Exit2->OnClick = Handler(this, &TForm1::Exit1Click);
    Settings1->OnClick = Handler(this, &TForm1::Settings1Click);
    GotoTray1->OnClick = Handler(this, &TForm1::GotoTray1Click);
    AboutUs1->OnClick = Handler(this, &TForm1::AboutUs1Click);
    MakeaContribution1->OnClick = Handler(this, &TForm1::MakeaContribution1Click);
    Restore2->OnClick = Handler(this, &TForm1::TrayComp1Restore);
}

void TForm1::CreateControls() {
    BuildControls(*this, ControlTable());

    AutoFree->SetAccessibleName(StripMnemonic(kAutoFreeCaption));
    AutoFree->SetChecked(true);
    Button1->SetDefault(true);
    TrackBar1->SetAccessibleName(kTrackBarHint);
    // A range of 1 to 1 holds until FormCreate knows the total. The minimum of 1 keeps a manual
    // pass from being set to 0 MB.
    TrackBar1->SetMin(1);
    TrackBar1->SetMax(1);
    TrackBar1->SetPosition(1);
    TrackBar1->SetLineSize(kSliderArrowStep);
    TrackBar1->SetPageSize(kSliderPageStep);
    // Matches AutoFree being checked: the slider counts only for a manual pass.
    TrackBar1->SetEnabled(false);

    // Wired once the initial states are set, so that setting them runs no handler.
    Button1->OnClick = Handler(this, &TForm1::Button1Click);
    StaticText2->OnClick = Handler(this, &TForm1::StaticText2Click);
    AutoFree->OnClick = Handler(this, &TForm1::AutoFreeClick);
    ManualFree->OnClick = Handler(this, &TForm1::ManualFreeClick);
    TrackBar1->OnChange = Handler(this, &TForm1::TrackBar1Change);
}

void TForm1::CreateComponents() {
    ImageList1 = Own<TImageList>();
    // The 32-pixel drawings serve the larger renderings.
    for (std::size_t level = 0; level < std::size(kLevelPictures); ++level) {
        // Pictures go in by level, since Timer1Timer uses the level's index as the image index.
        // kModulePictures needs an entry for each entry of kLevelPictures.
        ImageList1->Add(kLevelPictures[level], kModulePictures[level]);
    }

    TrayComp1 = Own<TTrayIcon>(*this, services_.CreateNotificationArea());
    TrayComp1->SetIcons(ImageList1);
    TrayComp1->SetIconIndex(0);
    // PopupMenu2 comes from CreateMenus, which therefore has to run before this method.
    TrayComp1->SetPopupMenu(PopupMenu2);
    TrayComp1->OnRestore = Handler(this, &TForm1::TrayComp1Restore);

    // PassRun hands over calls from the worker's thread; posting them through the application
    // makes the three handlers below run on the window's own thread, where they can use its
    // controls.
    Pass = Own<PassRun>([](std::function<void()> call) { Application->Post(std::move(call)); });
    Pass->OnAllocated = [this](const AllocationOutcome &outcome) {
        services_.Log().Write(DescribeAllocation(outcome));
    };
    Pass->OnTick = [this] {
        GaugeTick();
    };
    Pass->OnEnd = [this] {
        EndFreeProcedure();
    };

    Timer1 = Own<TTimer>();
    Timer1->SetInterval(kRefreshIntervalMs);
    Timer1->OnTimer = Handler(this, &TForm1::Timer1Timer);
    Timer1->SetEnabled(true);
}

// The label sizes itself to its text, so this has to follow each change of its caption. With an
// outer width of 406 and a label 121 wide, 285 / 2 puts its left edge at 142.
void TForm1::CentreStatusText() {
    StaticText1->SetLeft((OuterWidth() - StaticText1->Width()) / 2);
}

// Counts both side frames as well, so text centred on this width sits kDesignedFrameWidth to the
// right of the client area's own middle.
int TForm1::OuterWidth() const {
    return ClientWidth() + 2 * kDesignedFrameWidth;
}

// Dereferences all six baseline members, so it may be called only after FormCreate has allocated
// them. The values are matched by position and must follow the member order of Baseline.
Baseline TForm1::CurrentBaseline() const {
    return Baseline{*TotalPhysBytes, *TotalPhysMB,        *QuarterOfTotal,
                    *TenthOfTotal,   *TotalPhysBytesText, *TotalPhysMBText};
}

void TForm1::FormCreate(TObject * /*Sender*/) {
    TotalPhysBytes = std::make_unique<std::uint32_t>(0);
    TotalPhysMB = std::make_unique<std::int32_t>(0);
    QuarterOfTotal = std::make_unique<std::uint32_t>(0);
    TenthOfTotal = std::make_unique<std::uint32_t>(0);
    TotalPhysBytesText = std::make_unique<std::string>();
    TotalPhysMBText = std::make_unique<std::string>();
    // Allocated after the six baseline members: Timer1Timer tests only this pointer before it uses
    // them all.
    MemStatus = std::make_unique<MEMORYSTATUS>();

    MemStatus->dwLength = kMemoryStatusLength;
    services_.Memory().Read(*MemStatus);
    const Baseline baseline = ComputeBaseline(*MemStatus);
    *TotalPhysBytes = baseline.TotalPhysBytes;
    *TotalPhysBytesText = baseline.TotalPhysBytesText;
    *TotalPhysMB = baseline.TotalPhysMB;
    *TotalPhysMBText = baseline.TotalPhysMBText;
    *QuarterOfTotal = baseline.QuarterOfTotal;
    *TenthOfTotal = baseline.TenthOfTotal;

    // Shows the first status at once instead of after the timer's first interval. It needs the
    // baseline stored just above.
    Timer1Timer(this);

    TrackBar1->SetMax(*TotalPhysMB);
    TrackBar1->SetFrequency(TickSpacingFor(*TotalPhysMB));
}

// Runs on each timer interval, and is called directly by FormCreate and ReturnToStandby. Only the
// available memory is taken from the new reading; the totals stay those of the start-up baseline.
void TForm1::Timer1Timer(TObject * /*Sender*/) {
    if (!MemStatus) {
        return; // start-up failed before the baseline existed
    }
    services_.Memory().Read(*MemStatus);
    const StatusView view = ComputeStatus(MemStatus->dwAvailPhys, CurrentBaseline(), TrayComp1->Visible());
    StaticText1->SetCaption(view.StatusText);
    CGauge1->SetProgress(view.FreePercent);
    CentreStatusText();
    CGauge1->SetForeColor(view.GaugeColor);
    const int level = IndexOf(view.Level);
    TrayComp1->SetIconIndex(level);
    // Only on a change: each new icon is sent to the window system.
    if (level != windowIconLevel_) {
        SetIcon(*ImageList1, level);
        // Recorded after SetIcon, so if that throws, the old level stays and the next reading
        // tries again.
        windowIconLevel_ = level;
    }
    // ComputeStatus gives a tooltip only while the icon is in the tray.
    if (view.TrayHint) {
        TrayComp1->SetHint(*view.TrayHint);
    }
}

// Counts up from the 0 that StartFreeProcedure sets. The timer is off meanwhile, so no memory
// reading overwrites the count.
void TForm1::GaugeTick() {
    CGauge1->SetProgress(CGauge1->Progress() + 1);
}

void TForm1::Button1Click(TObject * /*Sender*/) {
    // The caption is the state: kGo means standby, anything else means a pass is on. Stop does not
    // wait, so the button keeps its stop caption until EndFreeProcedure runs.
    if (Button1->Caption() != kGo) {
        Pass->Stop();
        return;
    }
    StartFreeProcedure();
    try {
        // The settings are taken from the controls here, once per pass; StartFreeProcedure has
        // already disabled them, so they keep matching the pass that runs.
        Pass->Start({ManualFree->Checked(), TrackBar1->Position(), *TotalPhysMB}, services_.Heap());
    } catch (...) {
        // No pass runs: the window goes back to standby, its hint too, before the error is shown.
        ReturnToStandby();
        Button1->SetHint(kGoHint);
        throw;
    }
}

void TForm1::StartFreeProcedure() {
    AutoFree->SetEnabled(false);
    ManualFree->SetEnabled(false);
    StaticText2->SetEnabled(false);
    Button1->SetCaption(kStop);
    Button1->SetHint(kStopHint);
    TrackBar1->SetEnabled(false);
    CGauge1->SetProgress(0);
    // A timer reading during the pass would replace the gauge's progress, its colour and the text
    // set below.
    Timer1->SetEnabled(false);
    CGauge1->SetForeColor(clBlue);
    StaticText1->SetCaption(
        ManualFree->Checked() ? kAttemptingPrefix + std::to_string(TrackBar1->Position()) + kAttemptingSuffix
                              : std::string(kAutoFreeing));
    CentreStatusText();
    StaticText1->Repaint();
}

// Undoes StartFreeProcedure except for the button's hint, which both callers set themselves.
void TForm1::ReturnToStandby() {
    AutoFree->SetEnabled(true);
    ManualFree->SetEnabled(true);
    StaticText2->SetEnabled(true);
    Button1->SetCaption(kGo);
    // The slider comes back only if the manual choice was in force before the pass.
    TrackBar1->SetEnabled(ManualFree->Checked());
    Timer1->SetEnabled(true);
    // Replaces the pass's text and gauge value with a current reading straight away.
    Timer1Timer(this);
}

// Runs on the window's thread once PassRun no longer counts the pass as running. The worker waits
// until this returns, so a slow step here keeps its thread alive longer.
void TForm1::EndFreeProcedure() {
    ReturnToStandby();
    services_.Sound().Play();
    Button1->SetHint(kGoHint);
}

void TForm1::AutoFreeClick(TObject * /*Sender*/) {
    TrackBar1->SetEnabled(false);
}

void TForm1::ManualFreeClick(TObject * /*Sender*/) {
    TrackBar1->SetEnabled(true);
}

// The caption is a control separate from AutoFree, so a click on it has to be passed on.
void TForm1::StaticText2Click(TObject * /*Sender*/) {
    AutoFree->SetChecked(true);
}

void TForm1::TrackBar1Change(TObject * /*Sender*/) {
    // At position 128 the caption is the prefix, "128" and the suffix.
    ManualFree->SetCaption(kManualPrefix + std::to_string(TrackBar1->Position()) + kManualSuffix);
}

void TForm1::GotoTray1Click(TObject * /*Sender*/) {
    if (!TrayComp1->Visible()) {
        // The icon appears before the window is minimized, so there is something to restore it
        // from. Its visibility also makes the next reading supply a tooltip.
        TrayComp1->SetVisible(true);
    }
    TrayComp1->Minimize();
}

// Serves both the tray menu's restore item and the icon's own restore event, and takes the icon
// away before the window returns.
void TForm1::TrayComp1Restore(TObject * /*Sender*/) {
    if (TrayComp1->Visible()) {
        TrayComp1->SetVisible(false);
    }
    Restore();
}

void TForm1::Exit1Click(TObject * /*Sender*/) {
    // Nothing may follow this call: the function given may delete this window, as EndProgramNow
    // does.
    endProgram_(0);
}

void TForm1::Settings1Click(TObject * /*Sender*/) {
    // Each click builds a new window and points the global at it before showing it; the two
    // handlers below do the same, passing the services too.
    Form2 = new TForm2(Form1);
    Form2->ShowModal();
}

void TForm1::AboutUs1Click(TObject * /*Sender*/) {
    Form3 = new TForm3(Form1, services_);
    Form3->ShowModal();
}

void TForm1::MakeaContribution1Click(TObject * /*Sender*/) {
    Form4 = new TForm4(Form1, services_);
    Form4->ShowModal();
}
