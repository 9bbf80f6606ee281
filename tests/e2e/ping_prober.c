/* Pings a window as a window manager does: a _NET_WM_PING client message
 * every 50 ms, the answers read on the root window. Runs until SIGTERM or
 * SIGINT, then prints one line the shell reads with `read`:
 *   pings ANSWERED LONGEST_WAIT_MS LONGEST_GAP_MS
 * LONGEST_WAIT_MS is the longest a ping waited for its answer, counting the
 * pings still unanswered at the end; LONGEST_GAP_MS the longest time without
 * any answer, from the start to the end.
 * Usage: brevora-ping-prober WINDOW (decimal or 0x hexadecimal). */
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

#define INTERVAL_MS 50
/* Enough for a program that stops answering for 400 s. */
#define RING 8192
/* Marks our own pings: the window manager pings too, with server times. */
#define MAGIC 0x50524f42u

static volatile sig_atomic_t stop;

static void on_signal(int signal_number) {
    (void)signal_number;
    stop = 1;
}

static int64_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t result = reply != NULL ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW\n", argv[0]);
        return 2;
    }
    char *end = NULL;
    const unsigned long window_number = strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || window_number == 0 || window_number > UINT32_MAX) {
        fprintf(stderr, "not a window: %s\n", argv[1]);
        return 2;
    }
    const xcb_window_t window = (xcb_window_t)window_number;

    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");
    /* Answers are sent to the root window, for those selecting
     * SubstructureRedirect (the window manager) and, depending on the
     * toolkit, StructureNotify (Qt) or SubstructureNotify (GTK). */
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);

    static int64_t sent_at[RING];
    static unsigned char answered_flags[RING];
    uint32_t sent = 0, answered = 0, oldest_open = 0;
    const int64_t start = now_ms();
    int64_t next_ping = start, last_answer = start, longest_wait = 0, longest_gap = 0;

    while (!stop) {
        int64_t now = now_ms();
        if (now >= next_ping) {
            xcb_client_message_event_t message;
            memset(&message, 0, sizeof message);
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = sent; /* the timestamp field, echoed back */
            message.data.data32[2] = window;
            message.data.data32[3] = MAGIC;
            sent_at[sent % RING] = now;
            answered_flags[sent % RING] = 0;
            ++sent;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char *)&message);
            xcb_flush(connection);
            next_ping += INTERVAL_MS;
            if (next_ping < now) {
                next_ping = now + INTERVAL_MS;
            }
        }
        struct pollfd descriptor = {.fd = xcb_get_file_descriptor(connection), .events = POLLIN};
        const int64_t timeout = next_ping - now_ms();
        if (poll(&descriptor, 1, timeout > 0 ? (int)timeout : 0) < 0 && errno != EINTR) {
            break;
        }
        xcb_generic_event_t *event;
        while ((event = xcb_poll_for_event(connection)) != NULL) {
            const xcb_client_message_event_t *reply = (const xcb_client_message_event_t *)event;
            /* Errors (the window gone) count as no answer. */
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && reply->format == 32 &&
                reply->type == protocols && reply->data.data32[0] == ping && reply->data.data32[3] == MAGIC &&
                reply->data.data32[1] < sent && sent - reply->data.data32[1] <= RING &&
                !answered_flags[reply->data.data32[1] % RING]) {
                const uint32_t number = reply->data.data32[1];
                const int64_t at = now_ms();
                answered_flags[number % RING] = 1;
                ++answered;
                if (at - sent_at[number % RING] > longest_wait) {
                    longest_wait = at - sent_at[number % RING];
                }
                if (at - last_answer > longest_gap) {
                    longest_gap = at - last_answer;
                }
                last_answer = at;
            }
            free(event);
        }
        if (xcb_connection_has_error(connection)) {
            break;
        }
    }

    const int64_t finish = now_ms();
    while (oldest_open < sent && (answered_flags[oldest_open % RING] || sent - oldest_open > RING)) {
        ++oldest_open;
    }
    if (oldest_open < sent && finish - sent_at[oldest_open % RING] > longest_wait) {
        longest_wait = finish - sent_at[oldest_open % RING];
    }
    if (finish - last_answer > longest_gap) {
        longest_gap = finish - last_answer;
    }
    printf("%u %u %lld %lld\n", (unsigned)sent, (unsigned)answered, (long long)longest_wait,
           (long long)longest_gap);
    fflush(stdout);
    xcb_disconnect(connection);
    return 0;
}
