#pragma once

#include "monitor/Baseline.h"
#include "platform/core/MemoryStatus.h"
#include "ui/DesignedLooks.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/FormTable.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class PassRun;

// Ends the process with status: destroys the windows, then exits without
// waiting for a running pass.
[[noreturn]] void EndProgramNow(int status);

class TForm1 : public TForm {
public:
    // `services`: the memory status, the heap of each pass (its allocation
    // goes to the log), the tray, the sound, the shell and the error box.
    // `endProgram` ends the program at once with a status (Exit).
    explicit TForm1(TServices &services = Application->Services(),
                    std::function<void(int)> endProgram = EndProgramNow);
    ~TForm1() override;

    // The window as designed: its controls in creation order, and its menus.
    [[nodiscard]] static std::span<const ControlRow<TForm1>> ControlTable();
    [[nodiscard]] static std::span<const MenuRow<TForm1>> MainMenuTable();
    [[nodiscard]] static std::span<const MenuRow<TForm1>> TrayMenuTable();

    // Controls and components.
    TCGauge *CGauge1 = nullptr;
    TStaticText *StaticText1 = nullptr;
    TTimer *Timer1 = nullptr;
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *Exit1 = nullptr;
    TMenuItem *GotoTray1 = nullptr;
    TBevel *Bevel1 = nullptr;
    TLabel *Label1 = nullptr;
    TImageList *ImageList1 = nullptr;
    TMenuItem *File1 = nullptr;
    TMenuItem *Settings1 = nullptr;
    TLabel *Label2 = nullptr;
    TMenuItem *AboutUs1 = nullptr;
    TPopupMenu *PopupMenu2 = nullptr;
    TMenuItem *Restore2 = nullptr;
    TMenuItem *Exit2 = nullptr;
    TGroupBox *GroupBox1 = nullptr;
    TStaticText *StaticText2 = nullptr;
    TRadioButton *AutoFree = nullptr;
    TRadioButton *ManualFree = nullptr;
    TButton *Button1 = nullptr;
    TTrackBar *TrackBar1 = nullptr;
    TTrayIcon *TrayComp1 = nullptr;
    TMenuItem *MakeaContribution1 = nullptr;

    // Handlers and procedures.
    void Timer1Timer(TObject *Sender);
    void TrackBar1Change(TObject *Sender);
    void Exit1Click(TObject *Sender);
    void Button1Click(TObject *Sender);
    void Settings1Click(TObject *Sender);
    void AboutUs1Click(TObject *Sender);
    void GotoTray1Click(TObject *Sender);
    void TrayComp1Restore(TObject *Sender);
    void FormCreate(TObject *Sender);
    void EndFreeProcedure();
    void StartFreeProcedure();
    void StaticText2Click(TObject *Sender);
    void AutoFreeClick(TObject *Sender);
    void ManualFreeClick(TObject *Sender);
    void MakeaContribution1Click(TObject *Sender);

    // The figures fixed at start-up, the snapshot, and the owner of the
    // freeing passes, which holds the running worker.
    std::unique_ptr<std::uint32_t> TotalPhysBytes;
    std::unique_ptr<std::int32_t> TotalPhysMB;
    std::unique_ptr<std::uint32_t> QuarterOfTotal;
    std::unique_ptr<std::uint32_t> TenthOfTotal;
    std::unique_ptr<std::string> TotalPhysBytesText;
    std::unique_ptr<std::string> TotalPhysMBText;
    std::unique_ptr<MEMORYSTATUS> MemStatus;
    PassRun *Pass = nullptr;

    // The outer width the status line is centred against: the client width
    // plus the designed four-pixel frame on each side.
    [[nodiscard]] int OuterWidth() const;

    // Adds one to the gauge: a progress tick of the running pass.
    void GaugeTick();

    [[nodiscard]] TServices &Services() const { return services_; }

private:
    void CreateMenus();
    void CreateControls();
    void CreateComponents();
    void ReturnToStandby();
    // Left edge of the status line: centred against the outer width.
    void CentreStatusText();
    [[nodiscard]] Baseline CurrentBaseline() const;

    TServices &services_;
    std::function<void(int)> endProgram_;
    int windowIconLevel_ = -1; // the level whose picture the window shows
};

// The main window, from the start of its construction to the end of the run.
extern TForm1 *Form1;
