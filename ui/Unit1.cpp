#include "Unit1.h"

#include "Accessibility.h"
#include "AppTexts.h"
#include "DesignColors.h"
#include "ExclamationSound.h"
#include "Fonts.h"
#include "Heap.h"
#include "IconSizes.h"
#include "MainWindowTexts.h"
#include "MemFree.h"
#include "PassRun.h"
#include "Pictures.h"
#include "Shell.h"
#include "Status.h"
#include "TApplication.h"
#include "TCGauge.h"
#include "TStaticText.h"
#include "TTrayIcon.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <cstdio>

using namespace MainWindowTexts;

TForm1 *Form1 = nullptr;

namespace {

constexpr int kLabel1Pixels = 19; // Arial 14 pt
constexpr int kLabel2Pixels = 15; // Papyrus 11 pt
constexpr int kSliderArrowStep = 1;
constexpr int kSliderPageStep = 2;

QString Latin1(const char *text) {
    return QString::fromLatin1(text);
}

QColor ToQColor(const RgbColor &color) {
    return {color.red, color.green, color.blue};
}

void SetTextColor(QWidget &widget, QRgb color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor(color));
    widget.setPalette(palette);
}

} // namespace

void EndProgramNow(int status) {
    // Windows and components first (the tray icon goes with them); a pass
    // that is still running is neither stopped nor awaited, and no static
    // clean-up runs under its feet.
    delete Form1;
    Form1 = nullptr;
    std::fflush(nullptr);
    std::_Exit(status);
}

MainWindowServices WithDesktopDefaults(MainWindowServices services) {
    if (!services.memoryStatus) {
        services.memoryStatus = GlobalMemoryStatus;
    }
    if (!services.notificationArea) {
        services.notificationArea = CreateSystemNotificationArea;
    }
    if (services.sound == nullptr) {
        services.sound = &DesktopExclamationSound();
    }
    if (services.shell == nullptr) {
        services.shell = &DesktopShell();
    }
    if (services.heap == nullptr) {
        services.heap = &SystemHeap();
    }
    if (!services.endProgram) {
        services.endProgram = EndProgramNow;
    }
    return services;
}

TForm1::TForm1(MainWindowServices services, QWidget *owner)
    : QMainWindow(owner), services_(WithDesktopDefaults(std::move(services))) {
    Form1 = this;
    RegisterPictures();
    setWindowTitle(Latin1(kCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setWindowIcon(IconAtEverySize(kDesignedWindowIconPictures));

    CreateMenus();
    CreateControls();
    CreateComponents();
    setFixedSize(sizeHint());

    TApplication::RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::CreateMenus() {
    MainMenu1 = menuBar();
    File1 = MainMenu1->addMenu(Latin1(kFileMenu));
    Exit1 = File1->addAction(Latin1(kExit));
    Settings1 = MainMenu1->addAction(Latin1(kInfo));
    GotoTray1 = MainMenu1->addAction(Latin1(kGotoTray));
    AboutUs1 = MainMenu1->addAction(Latin1(kAboutUs));
    MakeaContribution1 = MainMenu1->addAction(Latin1(kContribution));

    PopupMenu2 = new QMenu(this);
    Exit2 = PopupMenu2->addAction(Latin1(kExit));
    Restore2 = PopupMenu2->addAction(Latin1(kRestore));
    PopupMenu2->setDefaultAction(Restore2);

    const auto wire = [this](QAction *action, void (TForm1::*handler)(QObject *)) {
        ConnectHandler(action, &QAction::triggered, this,
                       [this, action, handler] { (this->*handler)(action); });
    };
    wire(Exit1, &TForm1::Exit1Click);
    wire(Exit2, &TForm1::Exit1Click);
    wire(Settings1, &TForm1::Settings1Click);
    wire(GotoTray1, &TForm1::GotoTray1Click);
    wire(AboutUs1, &TForm1::AboutUs1Click);
    wire(MakeaContribution1, &TForm1::MakeaContribution1Click);
    wire(Restore2, &TForm1::TrayComp1Restore);
}

void TForm1::CreateControls() {
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    ReadInReadingOrder(*client);

    CGauge1 = new TCGauge(client);
    CGauge1->setGeometry(4, 29, 391, 22);
    CGauge1->setToolTip(Latin1(kGaugeHint));
    CGauge1->SetForeColor(QColor(kRed));

    Bevel1 = new QFrame(client);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, kClientWidth, 2);
    PresentAsSeparator(*Bevel1);

    Label1 = new QLabel(Latin1(kTitle), client);
    Label1->setFont(DesignedFont(kArialFamily, kLabel1Pixels, {.bold = false, .italic = true}));
    SetTextColor(*Label1, kNavy);
    Label1->move(3, 3);
    Label1->adjustSize();

    Label2 = new QLabel(Latin1(kSubtitle), client);
    Label2->setFont(DesignedFont(kPapyrusFamily, kLabel2Pixels, {.bold = true, .italic = true}));
    SetTextColor(*Label2, kRed);
    Label2->move(172, 3);
    Label2->adjustSize();

    StaticText1 = new TStaticText(client);
    StaticText1->move(141, 58);
    StaticText1->SetCaption(Latin1(kStatusDesigned));
    StaticText1->setToolTip(Latin1(kStatusHint));
    StaticText1->setFocusPolicy(Qt::NoFocus);

    GroupBox1 = new QGroupBox(Latin1(kGroupCaption), client);
    GroupBox1->setGeometry(5, 73, 389, 88);
    ReadInReadingOrder(*GroupBox1);
    GroupBox1->setFont(WindowFont({.bold = true, .italic = false}));

    StaticText2 = new TStaticText(GroupBox1, TStaticText::Sizing::Fixed);
    StaticText2->setFont(WindowFont());
    StaticText2->setGeometry(87, 16, 141, 30);
    StaticText2->SetCaption(Latin1(kAutoFreeCaption));
    StaticText2->setToolTip(Latin1(kAutoFreeHint));
    StaticText2->setCursor(Qt::PointingHandCursor);
    StaticText2->setFocusPolicy(Qt::NoFocus);

    AutoFree = new QRadioButton(GroupBox1);
    AutoFree->setFont(WindowFont());
    AutoFree->setGeometry(66, 17, 18, 26);
    AutoFree->setToolTip(Latin1(kAutoFreeHint));
    AutoFree->setAccessibleName(StripMnemonic(Latin1(kAutoFreeCaption)));
    AutoFree->setCursor(Qt::PointingHandCursor);
    AutoFree->setChecked(true);

    ManualFree = new QRadioButton(Latin1(kManualDesigned), GroupBox1);
    ManualFree->setFont(WindowFont());
    ManualFree->setGeometry(233, 22, 152, 17);
    ManualFree->setToolTip(Latin1(kManualHint));
    ManualFree->setCursor(Qt::PointingHandCursor);

    Button1 = new QPushButton(Latin1(kGo), GroupBox1);
    Button1->setFont(WindowFont());
    Button1->setGeometry(9, 17, 49, 25);
    Button1->setToolTip(Latin1(kGoHint));
    Button1->setDefault(true);
    Button1->setAutoDefault(true);

    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar1->setGeometry(5, 50, 380, 25);
    TrackBar1->setToolTip(Latin1(kTrackBarHint));
    TrackBar1->setAccessibleName(Latin1(kTrackBarHint));
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setRange(1, 1);
    TrackBar1->setValue(1);
    TrackBar1->setSingleStep(kSliderArrowStep);
    TrackBar1->setPageStep(kSliderPageStep);
    TrackBar1->setEnabled(false);

    QWidget::setTabOrder(AutoFree, ManualFree);
    QWidget::setTabOrder(ManualFree, Button1);
    QWidget::setTabOrder(Button1, TrackBar1);

    ConnectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    ConnectHandler(StaticText2, &TStaticText::Clicked, this, [this] { StaticText2Click(StaticText2); });
    ConnectHandler(AutoFree, &QRadioButton::toggled, this, [this] {
        if (AutoFree->isChecked()) {
            AutoFreeClick(AutoFree);
        }
    });
    ConnectHandler(ManualFree, &QRadioButton::toggled, this, [this] {
        if (ManualFree->isChecked()) {
            ManualFreeClick(ManualFree);
        }
    });
    // Every change notification: each step, every drag movement, and the end
    // of a drag or key press even where the position stays.
    ConnectHandler(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(TrackBar1); });
    ConnectHandler(TrackBar1, &QSlider::sliderReleased, this, [this] { TrackBar1Change(TrackBar1); });
    ConnectHandler(
        TrackBar1, &QSlider::actionTriggered, this, [this] { TrackBar1Change(TrackBar1); },
        Qt::QueuedConnection);
}

void TForm1::CreateComponents() {
    // The 32-pixel drawings serve the larger renderings.
    for (std::size_t level = 0; level < std::size(kLevelPictures); ++level) {
        ImageList1.Add(QPixmap(Latin1(kLevelPictures[level])), QPixmap(Latin1(kModulePictures[level])));
    }

    TrayComp1 = new TTrayIcon(this, services_.notificationArea(), this);
    TrayComp1->SetIcons(&ImageList1);
    TrayComp1->SetIconIndex(0);
    TrayComp1->SetPopupMenu(PopupMenu2);
    ConnectHandler(TrayComp1, &TTrayIcon::OnRestore, this, [this] { TrayComp1Restore(TrayComp1); });

    Pass = new PassRun(this);
    ConnectHandler(Pass, &PassRun::Ticked, this, [this] { GaugeTick(); });
    ConnectHandler(Pass, &PassRun::Ended, this, [this] { EndFreeProcedure(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(kRefreshIntervalMs);
    ConnectHandler(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    Timer1->start();
}

void TForm1::keyPressEvent(QKeyEvent *event) {
    // Button1 is the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Button1->isEnabled()) {
            Button1->click();
        }
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::CentreStatusText() {
    StaticText1->SetLeft((OuterWidth() - StaticText1->Width()) / 2);
}

int TForm1::OuterWidth() const {
    return width() + 2 * kDesignedFrameWidth;
}

Baseline TForm1::CurrentBaseline() const {
    return Baseline{*TotalPhysBytes, *TotalPhysMB,        *QuarterOfTotal,
                    *TenthOfTotal,   *TotalPhysBytesText, *TotalPhysMBText};
}

void TForm1::FormCreate(QObject * /*Sender*/) {
    TotalPhysBytes = std::make_unique<std::uint32_t>(0);
    TotalPhysMB = std::make_unique<std::int32_t>(0);
    QuarterOfTotal = std::make_unique<std::uint32_t>(0);
    TenthOfTotal = std::make_unique<std::uint32_t>(0);
    TotalPhysBytesText = std::make_unique<std::string>();
    TotalPhysMBText = std::make_unique<std::string>();
    MemStatus = std::make_unique<MEMORYSTATUS>();

    MemStatus->dwLength = kMemoryStatusLength;
    services_.memoryStatus(*MemStatus);
    const Baseline baseline = ComputeBaseline(*MemStatus);
    *TotalPhysBytes = baseline.TotalPhysBytes;
    *TotalPhysBytesText = baseline.TotalPhysBytesText;
    *TotalPhysMB = baseline.TotalPhysMB;
    *TotalPhysMBText = baseline.TotalPhysMBText;
    *QuarterOfTotal = baseline.QuarterOfTotal;
    *TenthOfTotal = baseline.TenthOfTotal;

    Timer1Timer(this);

    TrackBar1->setMaximum(*TotalPhysMB);
    TrackBar1->setTickInterval(TickSpacingFor(*TotalPhysMB));
}

void TForm1::Timer1Timer(QObject * /*Sender*/) {
    if (!MemStatus) {
        return; // start-up failed before the baseline existed
    }
    services_.memoryStatus(*MemStatus);
    const StatusView view = ComputeStatus(MemStatus->dwAvailPhys, CurrentBaseline(), TrayComp1->Visible());
    StaticText1->SetCaption(QString::fromStdString(view.StatusText));
    CGauge1->SetProgress(view.FreePercent);
    CentreStatusText();
    CGauge1->SetForeColor(ToQColor(view.GaugeColor));
    const int level = IndexOf(view.Level);
    TrayComp1->SetIconIndex(level);
    // Only on a change: each new icon is sent to the window system.
    if (level != windowIconLevel_) {
        setWindowIcon(ImageList1.GetIcon(level));
        windowIconLevel_ = level;
    }
    if (TrayComp1->Visible() && view.TrayHint) {
        TrayComp1->SetHint(QString::fromStdString(*view.TrayHint));
    }
}

void TForm1::GaugeTick() {
    CGauge1->SetProgress(CGauge1->Progress() + 1);
}

void TForm1::Button1Click(QObject * /*Sender*/) {
    if (Button1->text() != Latin1(kGo)) {
        if (FreeThread != nullptr) {
            FreeThread->Terminate();
        }
        return;
    }
    StartFreeProcedure();
    try {
        FreeThread =
            Pass->Start({ManualFree->isChecked(), TrackBar1->value(), *TotalPhysMB}, *services_.heap);
    } catch (...) {
        ReturnToStandby();
        throw;
    }
}

void TForm1::StartFreeProcedure() {
    AutoFree->setEnabled(false);
    ManualFree->setEnabled(false);
    StaticText2->setEnabled(false);
    Button1->setText(Latin1(kStop));
    Button1->setToolTip(Latin1(kStopHint));
    TrackBar1->setEnabled(false);
    CGauge1->SetProgress(0);
    Timer1->stop();
    CGauge1->SetForeColor(ToQColor(clBlue));
    const QString text =
        ManualFree->isChecked()
            ? Latin1(kAttemptingPrefix) + QString::number(TrackBar1->value()) + Latin1(kAttemptingSuffix)
            : Latin1(kAutoFreeing);
    StaticText1->SetCaption(text);
    CentreStatusText();
    StaticText1->repaint();
}

void TForm1::ReturnToStandby() {
    FreeThread = nullptr; // the worker frees itself once this end has run
    AutoFree->setEnabled(true);
    ManualFree->setEnabled(true);
    StaticText2->setEnabled(true);
    Button1->setText(Latin1(kGo));
    TrackBar1->setEnabled(ManualFree->isChecked());
    Timer1->start();
    Timer1Timer(this);
}

void TForm1::EndFreeProcedure() {
    ReturnToStandby();
    services_.sound->Play();
    Button1->setToolTip(Latin1(kGoHint));
}

void TForm1::AutoFreeClick(QObject * /*Sender*/) {
    TrackBar1->setEnabled(false);
}

void TForm1::ManualFreeClick(QObject * /*Sender*/) {
    TrackBar1->setEnabled(true);
}

void TForm1::StaticText2Click(QObject * /*Sender*/) {
    AutoFree->setChecked(true);
}

void TForm1::TrackBar1Change(QObject * /*Sender*/) {
    ManualFree->setText(Latin1(kManualPrefix) + QString::number(TrackBar1->value()) + Latin1(kManualSuffix));
}

void TForm1::GotoTray1Click(QObject * /*Sender*/) {
    if (!TrayComp1->Visible()) {
        TrayComp1->SetVisible(true);
    }
    TrayComp1->Minimize();
}

void TForm1::TrayComp1Restore(QObject * /*Sender*/) {
    if (TrayComp1->Visible()) {
        TrayComp1->SetVisible(false);
    }
    TApplication::Restore(*this);
}

void TForm1::Exit1Click(QObject * /*Sender*/) {
    services_.endProgram(0);
}

void TForm1::Settings1Click(QObject * /*Sender*/) {
    Form2 = new TForm2(Form1);
    Form2->exec();
}

void TForm1::AboutUs1Click(QObject * /*Sender*/) {
    Form3 = new TForm3(Form1, Shell());
    Form3->exec();
}

void TForm1::MakeaContribution1Click(QObject * /*Sender*/) {
    Form4 = new TForm4(Form1, Shell());
    Form4->exec();
}
