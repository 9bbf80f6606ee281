#pragma once

#include "Baseline.h"
#include "MemoryStatus.h"
#include "TImageList.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class ByteHeap;
class ExclamationSound;
class MemFree;
class NotificationArea;
class QAction;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QMenuBar;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class ShellOpener;
class TCGauge;
class TStaticText;
class TTrayIcon;
class PassRun;

// What the main window takes from the platform; tests put fakes in.
struct MainWindowServices {
    std::function<void(MEMORYSTATUS &)> memoryStatus;
    std::function<std::unique_ptr<NotificationArea>()> notificationArea;
    ExclamationSound *sound = nullptr;
    ShellOpener *shell = nullptr;
    ByteHeap *heap = nullptr;
    // Ends the program at once with the given status (Exit).
    std::function<void(int)> endProgram;
};

// Fills in the real platform for every service left empty.
[[nodiscard]] MainWindowServices WithDesktopDefaults(MainWindowServices services);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(MainWindowServices services = {}, QWidget *owner = nullptr);
    ~TForm1() override;

    // Controls and components.
    TCGauge *CGauge1 = nullptr;
    TStaticText *StaticText1 = nullptr;
    QTimer *Timer1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *GotoTray1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *Label1 = nullptr;
    TImageList ImageList1;
    QMenu *File1 = nullptr;
    QAction *Settings1 = nullptr;
    QLabel *Label2 = nullptr;
    QAction *AboutUs1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Restore2 = nullptr;
    QAction *Exit2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    TStaticText *StaticText2 = nullptr;
    QRadioButton *AutoFree = nullptr;
    QRadioButton *ManualFree = nullptr;
    QPushButton *Button1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    TTrayIcon *TrayComp1 = nullptr;
    QAction *MakeaContribution1 = nullptr;

    // Handlers and procedures.
    void Timer1Timer(QObject *Sender);
    void TrackBar1Change(QObject *Sender);
    void Exit1Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Settings1Click(QObject *Sender);
    void AboutUs1Click(QObject *Sender);
    void GotoTray1Click(QObject *Sender);
    void TrayComp1Restore(QObject *Sender);
    void FormCreate(QObject *Sender);
    void EndFreeProcedure();
    void StartFreeProcedure();
    void StaticText2Click(QObject *Sender);
    void AutoFreeClick(QObject *Sender);
    void ManualFreeClick(QObject *Sender);
    void MakeaContribution1Click(QObject *Sender);

    // The figures fixed at start-up, the snapshot, and the running worker.
    std::unique_ptr<std::uint32_t> TotalPhysBytes;
    std::unique_ptr<std::int32_t> TotalPhysMB;
    std::unique_ptr<std::uint32_t> QuarterOfTotal;
    std::unique_ptr<std::uint32_t> TenthOfTotal;
    std::unique_ptr<std::string> TotalPhysBytesText;
    std::unique_ptr<std::string> TotalPhysMBText;
    std::unique_ptr<MEMORYSTATUS> MemStatus;
    MemFree *FreeThread = nullptr;
    PassRun *Pass = nullptr; // starts the workers and reports their ticks and ends

    // The outer width the status line is centred against: the client width
    // plus the designed four-pixel frame on each side.
    [[nodiscard]] int OuterWidth() const;

    // Adds one to the gauge: a progress tick of the running pass.
    void GaugeTick();

    [[nodiscard]] ShellOpener &Shell() { return *services_.shell; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateComponents();
    void ReturnToStandby();
    // Left edge of the status line: centred against the outer width.
    void CentreStatusText();
    [[nodiscard]] Baseline CurrentBaseline() const;

    MainWindowServices services_;
    int windowIconLevel_ = -1; // the level whose picture the window shows
};

// Ends the process with status: destroys the windows, then exits without
// waiting for a running pass.
[[noreturn]] void EndProgramNow(int status);

// The main window, from the start of its construction to the end of the run.
extern TForm1 *Form1;
