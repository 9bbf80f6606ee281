"""A virtual pointer in a wlroots compositor (sway), for clicks as a user's.

Speaks the Wayland wire protocol itself (no bindings needed): binds
zwlr_virtual_pointer_manager_v1, makes one pointer and keeps it for as long
as it runs, so that a menu opened by one click stays open for the next.
Reads commands from stdin, one a line, and answers "ok" to each once the
compositor has taken it:

  click X Y BUTTON     move to X, Y (output pixels) and press and release
                       BUTTON (left, right or middle)
  move X Y             move only
"""
import os
import socket
import struct
import sys
import time

WIDTH, HEIGHT = int(os.environ.get("OUTPUT_WIDTH", "1024")), int(os.environ.get("OUTPUT_HEIGHT", "768"))
BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}  # linux/input-event-codes.h
PRESSED, RELEASED = 1, 0

DISPLAY_ID, REGISTRY_ID = 1, 2
# Requests by opcode, as the protocols number them.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0
MANAGER_CREATE_VIRTUAL_POINTER = 0
POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_FRAME = 1, 2, 4
# Events.
DISPLAY_ERROR = 0
REGISTRY_GLOBAL = 0
CALLBACK_DONE = 0


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.next_id = 3
        self.buffer = b""
        self.globals = {}

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.socket.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def events(self):
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) < size:
                    break
                payload, self.buffer = self.buffer[8:size], self.buffer[size:]
                yield obj, word & 0xFFFF, payload
            data = self.socket.recv(65536)
            if not data:
                raise SystemExit("the compositor closed the connection")
            self.buffer += data

    def roundtrip(self):
        callback = self.new_id()
        self.send(DISPLAY_ID, DISPLAY_SYNC, struct.pack("<I", callback))
        for obj, opcode, payload in self.events():
            if obj == DISPLAY_ID and opcode == DISPLAY_ERROR:
                _, code, length = struct.unpack_from("<III", payload)
                raise SystemExit(f"protocol error {code}: {payload[12:12 + length - 1].decode()}")
            if obj == REGISTRY_ID and opcode == REGISTRY_GLOBAL:
                name, length = struct.unpack_from("<II", payload)
                interface = payload[8:8 + length - 1].decode()
                version = struct.unpack_from("<I", payload, 8 + length + (-length % 4))[0]
                self.globals[interface] = (name, version)
            if obj == callback and opcode == CALLBACK_DONE:
                return


def main():
    wayland = Connection()
    wayland.send(DISPLAY_ID, DISPLAY_GET_REGISTRY, struct.pack("<I", REGISTRY_ID))
    wayland.roundtrip()
    interface = "zwlr_virtual_pointer_manager_v1"
    if interface not in wayland.globals:
        raise SystemExit(f"the compositor offers no {interface}")
    name, _ = wayland.globals[interface]
    manager = wayland.new_id()
    wayland.send(REGISTRY_ID, REGISTRY_BIND, struct.pack("<I", name) + string(interface) + struct.pack("<II", 1, manager))
    pointer = wayland.new_id()
    wayland.send(manager, MANAGER_CREATE_VIRTUAL_POINTER, struct.pack("<II", 0, pointer))
    wayland.roundtrip()
    started = time.monotonic()
    now = lambda: int((time.monotonic() - started) * 1000) & 0xFFFFFFFF

    def move(x, y):
        wayland.send(pointer, POINTER_MOTION_ABSOLUTE, struct.pack("<IIIII", now(), x, y, WIDTH, HEIGHT))
        wayland.send(pointer, POINTER_FRAME)

    def button(code, state):
        wayland.send(pointer, POINTER_BUTTON, struct.pack("<III", now(), code, state))
        wayland.send(pointer, POINTER_FRAME)

    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        x, y = int(words[1]), int(words[2])
        move(x, y)
        wayland.roundtrip()
        if words[0] == "click":
            # A hand's press lasts a moment; clients see the pointer arrive first.
            time.sleep(0.05)
            button(BUTTONS[words[3]], PRESSED)
            wayland.roundtrip()
            time.sleep(0.05)
            button(BUTTONS[words[3]], RELEASED)
            wayland.roundtrip()
        print("ok", flush=True)


if __name__ == "__main__":
    main()
