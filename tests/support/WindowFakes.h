#pragma once

// Stand-ins for what the windows take from the platform (memory status, heap,
// sound, shell, error box, notification area), with what they recorded, and
// one set of them all (FakeServices); no toolkit, for the window tests of
// every back end.

#include "platform/core/MemoryStatus.h"
#include "tests/support/GatedHeap.h"
#include "vcl/Components.h"
#include "vcl/CustomApplication.h"
#include "vcl/Services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TForm;

class CountingSound final : public ExclamationSound {
public:
    void Play() override { ++plays; }
    int plays = 0;
};

// Records what would have been handed to the desktop.
class RecordingShell final : public ShellOpener {
public:
    struct Call {
        std::string address;
        const TForm *parent;
    };
    void Open(const std::string &address, const TForm *parent) override {
        calls.push_back({address, parent});
    }
    std::vector<Call> calls;
};

class RecordingLog final : public DiagnosticLog {
public:
    void Write(const std::string &line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class RecordingErrorBox final : public ErrorBox {
public:
    void Show(const std::string &message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// A memory source with figures the test sets.
struct FakeMemory final : MemorySource {
    std::uint32_t total = 536870912U;
    std::uint32_t available = 201326592U;
    int reads = 0;
    bool failing = false; // reading the status throws
    void Read(MEMORYSTATUS &status) override {
        ++reads;
        if (failing) {
            throw std::runtime_error("No figures");
        }
        status.dwLength = kMemoryStatusLength;
        status.dwTotalPhys = total;
        status.dwAvailPhys = available;
    }
};

// A notification area that records what it shows; the test plays its host.
class FakeNotificationArea final : public NotificationArea {
public:
    explicit FakeNotificationArea(bool available = true) : available_(available) {}

    Placement Add(const TImageList *newImages, int index, const std::string &newToolTip) override {
        if (!available_) {
            return Placement::Refused;
        }
        images = newImages;
        iconIndex = index;
        toolTip = newToolTip;
        if (answersLater) {
            pending = true;
            return Placement::Pending;
        }
        shown = true;
        return Placement::Placed;
    }
    bool Remove() override {
        shown = false;
        pending = false;
        if (removedFlag != nullptr) {
            *removedFlag = true;
        }
        return true;
    }
    void SetIcon(const TImageList *newImages, int index) override {
        images = newImages;
        iconIndex = index;
        ++iconsHanded;
    }
    void SetToolTip(const std::string &newToolTip) override {
        toolTip = newToolTip;
        ++toolTipsHanded;
    }
    void SetMenu(TPopupMenu *newMenu) override { menu = newMenu; }
    [[nodiscard]] bool ReportsActivateOnly() const override { return activateOnly; }

    void Make(Gesture gesture, TPoint at = {10, 10}) const {
        if (OnGesture) {
            OnGesture(gesture, at);
        }
    }
    // The host answers a pending add.
    void Answer(bool placed) {
        pending = false;
        shown = placed;
        if (OnPlaced) {
            OnPlaced(placed);
        }
    }
    // The host ends: the icon is gone and no other host is there.
    void LoseHost() {
        available_ = false;
        if (OnHostLost) {
            OnHostLost();
        }
    }

    bool shown = false;
    bool activateOnly = false;
    bool answersLater = false; // adds stay pending until Answer
    bool pending = false;
    bool *removedFlag = nullptr; // set on removal, readable after the area is gone
    const TImageList *images = nullptr;
    int iconIndex = -1;
    std::string toolTip;
    TPopupMenu *menu = nullptr;
    int iconsHanded = 0;    // while shown
    int toolTipsHanded = 0; // while shown

private:
    bool available_;
};

// Every service a window takes, each a stand-in above, with what it recorded.
class FakeServices final : public TServices {
public:
    explicit FakeServices(bool heapOpen = true, bool trayAvailable = true)
        : heap(heapOpen), trayAvailable_(trayAvailable) {}

    ErrorBox &Errors() override { return errors; }
    ShellOpener &Shell() override { return shell; }
    ExclamationSound &Sound() override { return sound; }
    DiagnosticLog &Log() override { return log; }
    // The last one made is `tray`; `notificationArea`, when set, makes them instead.
    std::unique_ptr<NotificationArea> CreateNotificationArea() override {
        if (notificationArea) {
            return notificationArea();
        }
        auto area = std::make_unique<FakeNotificationArea>(trayAvailable_);
        tray = area.get();
        return area;
    }
    MemorySource &Memory() override { return memory; }
    ByteHeap &Heap() override { return heap; }

    FakeMemory memory;
    CountingSound sound;
    RecordingShell shell;
    RecordingLog log;
    GatedHeap heap;
    RecordingErrorBox errors;
    FakeNotificationArea *tray = nullptr;
    std::function<std::unique_ptr<NotificationArea>()> notificationArea;

private:
    bool trayAvailable_;
};

// Lends a set of services to the application for its own lifetime: the
// windows made meanwhile receive them, and handlers' errors go to its box.
class ServicesInUse {
public:
    explicit ServicesInUse(TServices &services) : before_(Application->LendServices(&services)) {}
    ~ServicesInUse() { Application->LendServices(before_); }
    ServicesInUse(const ServicesInUse &) = delete;
    ServicesInUse &operator=(const ServicesInUse &) = delete;

private:
    TServices *before_;
};
