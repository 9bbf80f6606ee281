#pragma once

// A main window over the stand-ins of WindowFakes.h, with what they
// recorded; no toolkit, for the window tests of every back end.

#include "tests/support/WindowFakes.h"
#include "ui/Unit1.h"
#include "vcl/Forms.h"

#include <memory>
#include <optional>

// A main window over fakes, with what they recorded.
struct MainWindowFixture {
    explicit MainWindowFixture(bool heapOpen = true, bool trayAvailable = true)
        : services(heapOpen, trayAvailable), memory(services.memory), sound(services.sound),
          shell(services.shell), log(services.log), heap(services.heap), errors(services.errors) {
        window = std::make_unique<TForm1>(services, [this](int status) { endedWith = status; });
        tray = services.tray;
    }
    ~MainWindowFixture() {
        // A pass may outlive the window, never the heap it writes into.
        window.reset();
        heap.Open();
        heap.WaitUntilIdle();
    }
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    FakeServices services;
    ServicesInUse servicesInUse{services};
    FakeMemory &memory;
    CountingSound &sound;
    RecordingShell &shell;
    RecordingLog &log;
    GatedHeap &heap;
    RecordingErrorBox &errors;
    FakeNotificationArea *tray = nullptr;
    std::optional<int> endedWith;
    std::unique_ptr<TForm1> window;
};
