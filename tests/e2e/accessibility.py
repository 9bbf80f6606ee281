"""Reads the running program through the accessibility bus: the names of what
a user can act on, the status line and the gauge; then presses Go! and waits
for the pass to end."""
import sys
import time

import pyatspi

from accessibility_bus import TIMEOUT, fail, find_application, walk

PID = int(sys.argv[1])


def by_role(app, role):
    return [node for node in walk(app) if node.getRole() == role]


def named(app, role, name):
    for node in by_role(app, role):
        if node.name == name:
            return node
    names = sorted({node.name for node in by_role(app, role)})
    fail(f"no {role} named {name!r}; found {names}")


def status_line(app):
    for node in by_role(app, pyatspi.ROLE_LABEL) + by_role(app, pyatspi.ROLE_STATIC):
        if node.name.endswith(" installed") or node.name.startswith(("Attempting", "AutoFreeing")):
            return node
    fail("no status line")


app = find_application(PID)
for role, name in [
    (pyatspi.ROLE_PUSH_BUTTON, "Go!"),
    (pyatspi.ROLE_RADIO_BUTTON, "AutoFree: Automatically frees as much RAM as possible"),
    (pyatspi.ROLE_RADIO_BUTTON, "Try to free 1 MB of RAM?"),
    (pyatspi.ROLE_SLIDER, "Set how much RAM to free"),
    (pyatspi.ROLE_MENU_ITEM, "File"),
    (pyatspi.ROLE_MENU_ITEM, "Info..."),
    (pyatspi.ROLE_MENU_ITEM, "Go to Tray"),
    (pyatspi.ROLE_MENU_ITEM, "About Us"),
    (pyatspi.ROLE_MENU_ITEM, "Make a Contribution!"),
]:
    named(app, role, name)

status = status_line(app)
gauges = by_role(app, pyatspi.ROLE_PROGRESS_BAR)
if len(gauges) != 1:
    fail(f"expected one gauge, found {len(gauges)}")
gauge = gauges[0].queryValue()
print(f"status line: {status.name}")
print(f"gauge: {gauge.currentValue:.0f} of {gauge.minimumValue:.0f}..{gauge.maximumValue:.0f}")
if not status.name.endswith(" MB) installed") or not 0 <= gauge.currentValue <= 100:
    fail("the status line or the gauge does not show the memory status")

go = named(app, pyatspi.ROLE_PUSH_BUTTON, "Go!")
go.queryAction().doAction(0)
seen_stop = False
deadline = time.time() + TIMEOUT
while time.time() < deadline:
    name = go.name
    seen_stop = seen_stop or name == "Stop"
    if seen_stop and name == "Go!":
        break
    time.sleep(0.02)  # faster than the event poll: "Stop" lasts only as long as the pass
else:
    fail(f"the pass did not end (button reads {go.name!r}, seen Stop: {seen_stop})")
print(f"pass ended; status line: {status_line(app).name}")
