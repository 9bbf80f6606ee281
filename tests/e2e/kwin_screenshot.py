"""Writes the screen of a KWin Wayland session to stdout as a PPM picture,
taken through KWin's ScreenShot2 interface on the session bus.

Usage: kwin_screenshot.py [WIDTH HEIGHT]   (the area from the top-left corner)
"""
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# QImage formats whose pixels are 32-bit 0xAARRGGBB words (RGB32, ARGB32,
# ARGB32_Premultiplied): B, G, R, A in memory on a little-endian machine.
WORD_FORMATS = {4, 5, 6}


def main():
    width, height = (int(sys.argv[1]), int(sys.argv[2])) if len(sys.argv) == 3 else (1024, 768)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (0, 0, width, height, {}, 0)), GLib.VariantType("(a{sv})"),
        Gio.DBusCallFlags.NONE, 20000, fds, None)
    for fd in fds.steal_fds():  # our copy of the write end: the pipe ends when KWin closes its own
        os.close(fd)
    results = reply.unpack()[0]
    data = bytearray()
    with os.fdopen(read_end, "rb") as pipe:
        while chunk := pipe.read(1 << 16):
            data += chunk
    width, height, stride = results["width"], results["height"], results["stride"]
    if results.get("type", "raw") != "raw" or results["format"] not in WORD_FORMATS or len(data) < stride * height:
        sys.exit(f"kwin_screenshot: unexpected picture {results}, {len(data)} bytes")
    rows = b"".join(data[row * stride:row * stride + width * 4] for row in range(height))
    rgb = bytearray(width * height * 3)
    for channel, source in enumerate((2, 1, 0)):
        rgb[channel::3] = rows[source::4]
    sys.stdout.buffer.write(b"P6 %d %d 255\n" % (width, height) + rgb)


main()
