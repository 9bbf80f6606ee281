/* Pings a window as a window manager does: a _NET_WM_PING client message
 * every 50 ms, the answers read on the root window. Each ping goes at the
 * same moment to a bare X client of the prober's own (a child process with a
 * window that answers at once), whose wait is how long the machine itself,
 * busy as it is, takes to hand a client its event and the answer back. Runs
 * until SIGTERM or SIGINT, then prints one line the shell reads with `read`:
 *   pings ANSWERED LONGEST_WAIT_MS LONGEST_GAP_MS REFERENCE_WAIT_MS LONGEST_EXCESS_MS
 * LONGEST_WAIT_MS is the longest a ping waited for the program's answer,
 * counting the pings still unanswered at the end; LONGEST_GAP_MS the longest
 * time without any answer, from the start to the end; REFERENCE_WAIT_MS the
 * bare client's longest wait; LONGEST_EXCESS_MS the most that the program's
 * answer to one ping came after the bare client's answer to the same ping:
 * the program's own part of the wait.
 * Usage: brevora-ping-prober WINDOW (decimal or 0x hexadecimal). */
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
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

/* The bare client: a window of its own connection that answers every ping
 * as a toolkit does, sent to the root window, until its parent ends it.
 * Writes the window's id to `ready` once it listens. */
static void answer_pings(int ready) {
    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(connection)) {
        _exit(1);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, NULL);
    xcb_flush(connection);
    const uint32_t id = window;
    if (write(ready, &id, sizeof id) != (ssize_t)sizeof id) {
        _exit(1);
    }
    close(ready);
    xcb_generic_event_t *event;
    while ((event = xcb_wait_for_event(connection)) != NULL) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            xcb_client_message_event_t answer = *(const xcb_client_message_event_t *)event;
            answer.response_type = XCB_CLIENT_MESSAGE;
            answer.window = root;
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           (const char *)&answer);
            xcb_flush(connection);
        }
        free(event);
    }
    _exit(0);
}

/* The answers to one window's pings. */
struct pinged {
    xcb_window_t window;
    unsigned char answered[RING];
    int64_t wait[RING];
    uint32_t answers;
    int64_t longest_wait, last_answer, longest_gap;
};

static void send_ping(xcb_connection_t *connection, xcb_atom_t protocols, xcb_atom_t ping, xcb_window_t window,
                      uint32_t number) {
    xcb_client_message_event_t message;
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = number; /* the timestamp field, echoed back */
    message.data.data32[2] = window;
    message.data.data32[3] = MAGIC;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char *)&message);
}

static void take_answer(struct pinged *target, uint32_t number, int64_t waited, int64_t at) {
    if (target->answered[number % RING]) {
        return;
    }
    target->answered[number % RING] = 1;
    target->wait[number % RING] = waited;
    ++target->answers;
    if (waited > target->longest_wait) {
        target->longest_wait = waited;
    }
    if (at - target->last_answer > target->longest_gap) {
        target->longest_gap = at - target->last_answer;
    }
    target->last_answer = at;
}

/* A ping not answered by the end waited until the end. */
static int64_t wait_of(const struct pinged *target, uint32_t number, int64_t sent_at, int64_t finish) {
    return target->answered[number % RING] ? target->wait[number % RING] : finish - sent_at;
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

    int ready[2];
    if (pipe(ready) != 0) {
        return 1;
    }
    const pid_t reference_pid = fork();
    if (reference_pid < 0) {
        return 1;
    }
    if (reference_pid == 0) {
        close(ready[0]);
        answer_pings(ready[1]);
    }
    close(ready[1]);
    uint32_t reference_window = 0;
    if (read(ready[0], &reference_window, sizeof reference_window) != (ssize_t)sizeof reference_window) {
        fprintf(stderr, "the bare client did not start\n");
        return 1;
    }
    close(ready[0]);

    static struct pinged program, reference;
    program.window = (xcb_window_t)window_number;
    reference.window = reference_window;

    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "cannot open the display\n");
        kill(reference_pid, SIGKILL);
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
    uint32_t sent = 0;
    const int64_t start = now_ms();
    int64_t next_ping = start;
    program.last_answer = reference.last_answer = start;

    while (!stop) {
        int64_t now = now_ms();
        if (now >= next_ping) {
            sent_at[sent % RING] = now;
            program.answered[sent % RING] = 0;
            reference.answered[sent % RING] = 0;
            send_ping(connection, protocols, ping, program.window, sent);
            send_ping(connection, protocols, ping, reference.window, sent);
            ++sent;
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
                reply->data.data32[1] < sent && sent - reply->data.data32[1] <= RING) {
                const uint32_t number = reply->data.data32[1];
                const int64_t at = now_ms();
                struct pinged *target = reply->data.data32[2] == program.window     ? &program
                                        : reply->data.data32[2] == reference.window ? &reference
                                                                                     : NULL;
                if (target != NULL) {
                    take_answer(target, number, at - sent_at[number % RING], at);
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(connection)) {
            break;
        }
    }

    const int64_t finish = now_ms();
    const uint32_t oldest = sent > RING ? sent - RING : 0;
    int64_t longest_excess = 0;
    for (uint32_t number = oldest; number < sent; ++number) {
        const int64_t program_wait = wait_of(&program, number, sent_at[number % RING], finish);
        const int64_t reference_wait = wait_of(&reference, number, sent_at[number % RING], finish);
        if (program_wait > program.longest_wait) {
            program.longest_wait = program_wait;
        }
        if (program_wait - reference_wait > longest_excess) {
            longest_excess = program_wait - reference_wait;
        }
    }
    if (finish - program.last_answer > program.longest_gap) {
        program.longest_gap = finish - program.last_answer;
    }
    printf("%u %u %lld %lld %lld %lld\n", (unsigned)sent, (unsigned)program.answers, (long long)program.longest_wait,
           (long long)program.longest_gap, (long long)reference.longest_wait, (long long)longest_excess);
    fflush(stdout);
    xcb_disconnect(connection);
    kill(reference_pid, SIGTERM);
    waitpid(reference_pid, NULL, 0);
    return 0;
}
