#include "ExclamationSound.h"

#include <QApplication>

#ifdef BREVORA_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {

class DesktopSound final : public ExclamationSound {
public:
    DesktopSound() {
#ifdef BREVORA_HAVE_CANBERRA
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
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
