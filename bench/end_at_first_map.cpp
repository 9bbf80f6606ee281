// Preloaded into a program, ends it the moment it maps its first window, so
// that the time to a mapped window is the process's own wall and CPU time,
// with no poll of the X server between the launch and the figure.
#include <dlfcn.h>
#include <unistd.h>

// libxcb's own types: an opaque connection, a cookie and a 32-bit window id.
extern "C" {
struct xcb_connection_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};
using xcb_window_t = unsigned int;
int xcb_flush(xcb_connection_t *connection);

xcb_void_cookie_t xcb_map_window(xcb_connection_t *connection, xcb_window_t window) {
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t *, xcb_window_t);
    const auto map = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    const xcb_void_cookie_t cookie = map(connection, window);
    xcb_flush(connection);
    _exit(0);
    return cookie;
}
}
