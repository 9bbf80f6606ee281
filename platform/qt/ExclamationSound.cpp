/*
 * Plays the desktop's warning sound through libcanberra where that is built in and usable, else
 * beeps. The output is chosen once, when the shared object is made on first use: if neither a
 * sound server nor a card is found then, later plays keep beeping.
 */
#include "DesktopServices.h"
#include "Services.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#ifdef BREVORA_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {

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

class DesktopSound final : public ExclamationSound {
public:
    DesktopSound() {
#ifdef BREVORA_HAVE_CANBERRA
        const bool server = SoundServerRuns();
        if (!server && !SoundCardPresent()) {
            return; // nowhere to play: the fallback beep
        }
        if (ca_context_create(&context_) != CA_SUCCESS) {
            // A null context is what sends Play() to the beep and keeps the destructor from
            // destroying anything.
            context_ = nullptr;
        } else if (server && qEnvironmentVariableIsEmpty("CANBERRA_DRIVER")) {
            // A driver chosen by the user in the environment takes precedence.
            ca_context_set_driver(context_, "pulse");
        }
#endif
    }
    ~DesktopSound() override {
#ifdef BREVORA_HAVE_CANBERRA
        if (context_ != nullptr) {
            ca_context_destroy(context_);
        }
#endif
    }
    DesktopSound(const DesktopSound &) = delete;
    DesktopSound &operator=(const DesktopSound &) = delete;

    void Play() override {
#ifdef BREVORA_HAVE_CANBERRA
        // The call does not wait for the sound to end; if it is refused, the beep follows.
        if (context_ != nullptr &&
            ca_context_play(context_, 0, CA_PROP_EVENT_ID, "dialog-warning", nullptr) == CA_SUCCESS) {
            return;
        }
#endif
        QApplication::beep();
    }

private:
#ifdef BREVORA_HAVE_CANBERRA
    ca_context *context_ = nullptr;
#endif
};

} // namespace

ExclamationSound &DesktopExclamationSound() {
    static DesktopSound sound;
    return sound;
}
