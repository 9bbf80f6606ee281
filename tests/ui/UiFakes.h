#pragma once

// Stand-ins for the desktop, for the window tests on the Qt back end.

#include "Forms.h"
#include "QtPeers.h"
#include "Unit1.h"
#include "WindowFakes.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>
#include <string>

// The program's texts are Latin-1.
inline QString Latin1(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString Latin1(const char *text) {
    return QString::fromLatin1(text);
}

// Whether `icon` at the picture's size shows exactly that picture.
inline bool SameImage(const QIcon &icon, const QPixmap &picture) {
    return !picture.isNull() &&
           icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
               picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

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
    GatedHeap heap;
    RecordingErrorBox errors;
    ErrorBoxInUse errorsInUse{errors};
    FakeNotificationArea *tray = nullptr;
    std::optional<int> endedWith;
    std::unique_ptr<TForm1> window;
};
