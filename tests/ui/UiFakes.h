#pragma once

// Stand-ins for the desktop, for window tests.

#include "Components.h"
#include "Forms.h"
#include "Heap.h"
#include "MemoryStatus.h"
#include "QtPeers.h"
#include "Services.h"
#include "Unit1.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The program's texts are Latin-1.
inline QString Latin1(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString Latin1(const char *text) {
    return QString::fromLatin1(text);
}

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

class RecordingErrorBox final : public ErrorBox {
public:
    void Show(const std::string &message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// A memory source with figures the test sets.
struct FakeMemory {
    std::uint32_t total = 536870912U;
    std::uint32_t available = 201326592U;
    int reads = 0;
    bool failing = false; // reading the status throws
    void Fill(MEMORYSTATUS &status) {
        ++reads;
        if (failing) {
            throw std::runtime_error("No figures");
        }
        status.dwLength = kMemoryStatusLength;
        status.dwTotalPhys = total;
        status.dwAvailPhys = available;
    }
};

// A heap whose requests wait until the test opens the gate.
class GatedHeap final : public ByteHeap {
public:
    explicit GatedHeap(bool open = true) : open_(open) {}

    std::byte *Allocate(std::uint64_t byteCount) noexcept override {
        std::unique_lock lock(mutex_);
        ++requests_;
        ++busy_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        storage_.assign(static_cast<std::size_t>(byteCount) + 1, std::byte{});
        return storage_.data(); // held (busy) until released
    }
    void Release(std::byte * /*block*/, std::uint64_t /*byteCount*/) noexcept override {
        const std::lock_guard lock(mutex_);
        --busy_;
        changed_.notify_all();
    }

    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void WaitForRequest() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return requests_ > 0; });
    }
    // Until no pass holds or waits for a block: the heap may then go.
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_;
    int requests_ = 0;
    int busy_ = 0;
    std::vector<std::byte> storage_;
};

// A notification area that records what it shows; the test plays its host.
class FakeNotificationArea final : public NotificationArea {
public:
    explicit FakeNotificationArea(bool available = true) : available_(available) {}

    bool Add(const TImageList *newImages, int index, const std::string &newToolTip) override {
        if (!available_) {
            return false;
        }
        shown = true;
        images = newImages;
        iconIndex = index;
        toolTip = newToolTip;
        return true;
    }
    bool Remove() override {
        shown = false;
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
    // The host ends: the icon is gone and no other host is there.
    void LoseHost() {
        available_ = false;
        if (OnHostLost) {
            OnHostLost();
        }
    }

    bool shown = false;
    bool activateOnly = false;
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
