#pragma once

// A main window over the stand-ins of WindowFakes.h, with what they
// recorded; no toolkit, for the window tests of every back end.

#include "tests/support/GatedHeap.h"
#include "tests/support/WindowFakes.h"
#include "ui/Unit1.h"
#include "vcl/Forms.h"

#include <memory>
#include <optional>

// Puts a box in as the application's error box for its lifetime.
class ErrorBoxInUse {
public:
    explicit ErrorBoxInUse(ErrorBox &box) { Application->SetErrorBox(box); }
    ~ErrorBoxInUse() { Application->SetErrorBox(Application->Widgets().StandardErrorBox()); }
    ErrorBoxInUse(const ErrorBoxInUse &) = delete;
    ErrorBoxInUse &operator=(const ErrorBoxInUse &) = delete;
};

// A main window over fakes, with what they recorded.
struct MainWindowFixture {
    explicit MainWindowFixture(bool heapOpen = true, bool trayAvailable = true) : heap(heapOpen) {
        MainWindowServices services;
        services.memoryStatus = [this](MEMORYSTATUS &status) {
            memory.Fill(status);
        };
        services.notificationArea = [this, trayAvailable] {
            auto area = std::make_unique<FakeNotificationArea>(trayAvailable);
            tray = area.get();
            return area;
        };
        services.sound = &sound;
        services.shell = &shell;
        services.log = &log;
        services.heap = &heap;
        services.endProgram = [this](int status) {
            endedWith = status;
        };
        window = std::make_unique<TForm1>(std::move(services));
    }
    ~MainWindowFixture() {
        // A pass may outlive the window, never the heap it writes into.
        window.reset();
        heap.Open();
        heap.WaitUntilIdle();
    }
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    FakeMemory memory;
    CountingSound sound;
    RecordingShell shell;
    RecordingLog log;
    GatedHeap heap;
    RecordingErrorBox errors;
    ErrorBoxInUse errorsInUse{errors};
    FakeNotificationArea *tray = nullptr;
    std::optional<int> endedWith;
    std::unique_ptr<TForm1> window;
};
