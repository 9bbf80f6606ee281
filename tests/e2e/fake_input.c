/* Pointer and keyboard input for a KWin Wayland session, through KWin's
 * org_kde_kwin_fake_input, as a user would give it. Each argument group is
 * one event, sent in order:
 *   move X Y          the pointer to X, Y on the screen
 *   button CODE 1|0   press or release a pointer button (BTN_LEFT is 272)
 *   key CODE 1|0      press or release a key (evdev codes: KEY_LEFTALT is 56)
 *   pause MS          wait, so that the compositor delivers what came before
 * Exits 1 when the compositor offers no fake input, 2 on bad arguments. */
#include "tests/e2e/fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fake_input;

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version) {
    (void)data;
    /* keyboard_key and pointer_motion_absolute need version 4 and 3. */
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static int number(const char *text, long *value) {
    char *end;
    *value = strtol(text, &end, 10);
    return *text != '\0' && *end == '\0';
}

int main(int argc, char **argv) {
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_input: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake_input: the compositor offers no org_kde_kwin_fake_input version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "brevora-e2e", "end-to-end tests");

    for (int i = 1; i < argc;) {
        long a = 0, b = 0;
        const char *command = argv[i];
        int operands = strcmp(command, "pause") == 0 ? 1 : 2;
        if (i + operands >= argc || !number(argv[i + 1], &a) || (operands == 2 && !number(argv[i + 2], &b))) {
            fprintf(stderr, "fake_input: %s wants %d numbers\n", command, operands);
            return 2;
        }
        if (strcmp(command, "move") == 0) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int((int)a),
                                                            wl_fixed_from_int((int)b));
        } else if (strcmp(command, "button") == 0) {
            org_kde_kwin_fake_input_button(fake_input, (uint32_t)a, (uint32_t)b);
        } else if (strcmp(command, "key") == 0) {
            org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a, (uint32_t)b);
        } else if (strcmp(command, "pause") == 0) {
            struct timespec pause = {a / 1000, (a % 1000) * 1000000};
            nanosleep(&pause, NULL);
        } else {
            fprintf(stderr, "fake_input: unknown command %s\n", command);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "fake_input: the compositor closed the connection\n");
            return 1;
        }
        i += 1 + operands;
    }
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
