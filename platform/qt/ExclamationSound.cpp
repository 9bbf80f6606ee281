#include "platform/qt/DesktopServices.h"
#include "platform/qt/Logging.h"
#include "vcl/Services.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#ifdef BREVORA_HAVE_CANBERRA
#include <canberra.h>
#include <dlfcn.h>
#endif

namespace {

// A sound not yet handed to the server this long after it was asked for is
// dropped: it would no longer belong to what the user did.
constexpr std::chrono::milliseconds kSoundBound{3000};

// A PulseAudio server, or PipeWire's stand-in for one, takes the session's
// sounds.
bool SoundServerRuns() {
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        return true;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime + "/pulse/native")).exists();
}

// Without a sound card the sound library's direct path only prints errors.
bool SoundCardPresent() {
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray first = cards.readLine().trimmed();
    // With no card, the kernel lists a line starting with "---" instead of an entry.
    return !first.isEmpty() && !first.startsWith("---");
}

// The toolkit's beep, on the user-interface thread.
void BeepInstead() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application, [] { QApplication::beep(); }, Qt::QueuedConnection);
    }
}

#ifdef BREVORA_HAVE_CANBERRA
// The sound library, opened when the first sound is played: it and the
// codecs it links would cost every start-up their loading. Never closed.
class SoundLibrary {
public:
    SoundLibrary() : handle_(dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ != nullptr) {
            Take(create_, "ca_context_create");
            Take(destroy_, "ca_context_destroy");
            Take(setDriver_, "ca_context_set_driver");
            Take(play_, "ca_context_play");
            Take(error_, "ca_strerror");
        }
    }
    SoundLibrary(const SoundLibrary &) = delete;
    SoundLibrary &operator=(const SoundLibrary &) = delete;

    [[nodiscard]] bool Loaded() const {
        return create_ != nullptr && destroy_ != nullptr && setDriver_ != nullptr && play_ != nullptr &&
               error_ != nullptr;
    }
    // A context for the session's sounds; null when there is none.
    [[nodiscard]] ca_context *Create(bool toServer) const {
        ca_context *context = nullptr;
        if (create_(&context) != CA_SUCCESS) {
            return nullptr;
        }
        if (toServer && qEnvironmentVariableIsEmpty("CANBERRA_DRIVER")) {
            setDriver_(context, "pulse");
        }
        return context;
    }
    void Destroy(ca_context *context) const { destroy_(context); }
    [[nodiscard]] int PlayWarning(ca_context *context) const {
        return play_(context, 0, CA_PROP_EVENT_ID, "dialog-warning", nullptr);
    }
    [[nodiscard]] const char *Error(int code) const { return error_(code); }

private:
    template <typename Function> void Take(Function &function, const char *name) {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
    }

    void *handle_;
    int (*create_)(ca_context **) = nullptr;
    int (*destroy_)(ca_context *) = nullptr;
    int (*setDriver_)(ca_context *, const char *) = nullptr;
    int (*play_)(ca_context *, uint32_t, ...) = nullptr;
    const char *(*error_)(int) = nullptr;
};

// Plays on a thread of its own: the sound library waits for the server, and
// a stalled server must never hold the window. One sound waits at most; a
// newer one takes its place.
class SoundThread {
public:
    explicit SoundThread(bool toServer)
        : state_(std::make_shared<State>(toServer)), thread_([state = state_] { Run(*state); }) {}
    ~SoundThread() {
        bool playing = false;
        {
            const std::lock_guard lock(state_->mutex);
            state_->stopping = true;
            playing = state_->playing;
        }
        state_->wake.notify_one();
        if (playing) {
            // Held by a server that does not answer: the exit does not wait,
            // and the thread keeps what it uses.
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    SoundThread(const SoundThread &) = delete;
    SoundThread &operator=(const SoundThread &) = delete;

    void Ask() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->askedAt = std::chrono::steady_clock::now();
        }
        state_->wake.notify_one();
    }

private:
    struct State {
        explicit State(bool server) : toServer(server) {}
        ~State() {
            if (context != nullptr) {
                library->Destroy(context);
            }
        }
        State(const State &) = delete;
        State &operator=(const State &) = delete;

        // Only the thread touches these, after the first sound is asked for.
        const bool toServer;
        std::optional<SoundLibrary> library;
        ca_context *context = nullptr;

        std::mutex mutex;
        std::condition_variable wake;
        std::optional<std::chrono::steady_clock::time_point> askedAt;
        bool playing = false;
        bool stopping = false;
    };

    static void Run(State &state) {
        std::unique_lock lock(state.mutex);
        for (;;) {
            state.wake.wait(lock, [&state] { return state.stopping || state.askedAt.has_value(); });
            if (state.stopping) {
                return;
            }
            const auto askedAt = *std::exchange(state.askedAt, std::nullopt);
            if (std::chrono::steady_clock::now() - askedAt > kSoundBound) {
                qCInfo(lcSound) << "a sound waited too long for the server and is dropped";
                continue;
            }
            state.playing = true;
            lock.unlock();
            if (!Ready(state)) {
                lock.lock();
                state.playing = false;
                BeepInstead();
                continue;
            }
            const int result = state.library->PlayWarning(state.context);
            const bool late = std::chrono::steady_clock::now() - askedAt > kSoundBound;
            lock.lock();
            state.playing = false;
            if (result != CA_SUCCESS) {
                qCInfo(lcSound) << "the sound server did not play the sound:" << state.library->Error(result);
                if (!late) {
                    BeepInstead();
                }
            } else if (late) {
                qCInfo(lcSound) << "the sound server took the sound late";
            }
        }
    }

    // The library and its context, made at the first sound; false, said
    // once, when there are none.
    static bool Ready(State &state) {
        if (!state.library.has_value()) {
            state.library.emplace();
            if (!state.library->Loaded()) {
                qCInfo(lcSound) << "the sound library did not load: the toolkit's beep";
            } else if ((state.context = state.library->Create(state.toServer)) == nullptr) {
                qCInfo(lcSound) << "no sound context: the toolkit's beep";
            }
        }
        return state.context != nullptr;
    }

    std::shared_ptr<State> state_;
    std::thread thread_;
};
#endif

class DesktopSound final : public ExclamationSound {
public:
    DesktopSound() {
#ifdef BREVORA_HAVE_CANBERRA
        const bool server = SoundServerRuns();
        if (!server && !SoundCardPresent()) {
            qCInfo(lcSound) << "no sound server and no sound card: the toolkit's beep";
            return;
        }
        qCInfo(lcSound) << (server ? "sounds go to the sound server" : "sounds go to the sound card");
        thread_.emplace(server);
#endif
    }

    void Play() override {
#ifdef BREVORA_HAVE_CANBERRA
        if (thread_.has_value()) {
            thread_->Ask();
            return;
        }
#endif
        QApplication::beep();
    }

private:
#ifdef BREVORA_HAVE_CANBERRA
    std::optional<SoundThread> thread_;
#endif
};

} // namespace

std::unique_ptr<ExclamationSound> CreateDesktopExclamationSound() {
    return std::make_unique<DesktopSound>();
}
