"""What the accessibility checks share: failing, waiting for an event with the
common deadline, finding the program on the accessibility bus, walking it."""
import os
import sys
import time

import pyatspi

# How long an awaited event may take on a loaded machine, in seconds.
TIMEOUT = float(os.environ.get("E2E_DEADLINE", "120"))
POLL = 0.1


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(POLL)
    fail("timed out waiting for " + what)


def find_application(pid):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return wait_for("the program on the accessibility bus", probe)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)
