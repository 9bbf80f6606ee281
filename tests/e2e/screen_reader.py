"""Opens each information window from the keyboard and reads it through the
accessibility bus as a screen reader does: the names of its children in
order, the links and the donation picture as links whose action hands their
address to the desktop; and the gauge as a read-only progress bar."""
import os
import subprocess
import sys
import time

import pyatspi

from accessibility_bus import fail, find_application, wait_for, walk

# The program's texts, made by the build from its sources (lib.sh sets E2E_TEXTS).
sys.path.insert(0, os.environ["E2E_TEXTS"])
from texts import ABOUT_CAPTION, CONTRIBUTION_CAPTION, MAIN_CAPTION, NOTES_CAPTION  # noqa: E402

PID = int(sys.argv[1])
OPENED = sys.argv[2]

CONTACT_MAIL = "contact@corvane.example"
WEBSITE = "https://www.corvane.example"
PAYMENT = ("https://www.paypal.com/xclick/business=donations%40corvane.example"
           "&item_name=Corvane+Solutions+Contribution&no_shipping=1"
           "&return=https%3A//www.corvane.example&cancel_return=https%3A//www.corvane.example")

# Per window: the keys that open it from the main window, its caption, the
# start of each child's name in reading order, its links with the address
# each hands to the desktop, and the keys that close it.
WINDOWS = [
    {
        "open": "alt+i",
        "caption": NOTES_CAPTION,
        "read": ["Brevora Lite Usage Notes", "Why use Brevora?", "Brevora Lite is an application",
                 "so your computer can run faster", "Great! How do I start", "Selecting AutoFree",
                 "Once freeing begins", "Is it safe?", "Allocation may take", "Note that the program",
                 "More notes about using", "When you first start", "When you press Go",
                 "SYSTEM RESOURCES", "OK"],
        "links": [],
        "close": "Return",
    },
    {
        "open": "alt+b",
        "caption": ABOUT_CAPTION,
        "read": ["About Brevora Lite", "Brevora Lite is FREEWARE!", "Like this Solution (TM)?",
                 "Send us e-mail at:", CONTACT_MAIL, "Visit our website for periodic updates:", WEBSITE,
                 "For now, simply enjoy", "Copyright", "Like Brevora Lite? Show your support", "OK"],
        "links": [(CONTACT_MAIL, "mailto:" + CONTACT_MAIL), (WEBSITE, WEBSITE)],
        "close": "alt+o",
    },
    {
        "open": "alt+m",
        "caption": CONTRIBUTION_CAPTION,
        "read": ["Please...your support is needed.", "Why make a donation?",
                 "Brevora Lite is FREEWARE. However", "help.", "How do I donate?",
                 "Making a contribution is very easy.", "If you like this product",
                 "Make your Contribution to Corvane", "DONATE", "Cancel", "Click above to donate! Thanks!"],
        "links": [("DONATE", PAYMENT)],
        "close": "Return",
    },
]


def shown_window(app, caption):
    for window in app:
        if (window is not None and window.name == caption
                and window.getState().contains(pyatspi.STATE_SHOWING)):
            return window
    return None


def key(keys):
    subprocess.run(["xdotool", "key", keys], check=True)


def opened_addresses():
    if not os.path.exists(OPENED):
        return []
    with open(OPENED, encoding="utf-8") as opened:
        return [line for line in opened.read().splitlines() if line != "--"]


def check_gauge(app):
    gauges = [node for node in walk(app) if node.getRole() == pyatspi.ROLE_PROGRESS_BAR]
    if len(gauges) != 1:
        fail(f"expected one gauge, found {len(gauges)}")
    gauge = gauges[0]
    value = gauge.queryValue()
    if not value.minimumValue == 0 <= value.currentValue <= value.maximumValue == 100:
        fail(f"the gauge reads {value.currentValue} of {value.minimumValue}..{value.maximumValue}")
    if not gauge.getState().contains(pyatspi.STATE_READ_ONLY):
        fail("the gauge is not read-only")
    action = gauge.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    print(f"gauge: {value.currentValue:.0f}%, read-only, actions listed by the bridge: {names}")


def check_window(app, window):
    key(window["open"])
    dialog = wait_for(window["caption"], lambda: shown_window(app, window["caption"]))
    if dialog.getRole() != pyatspi.ROLE_DIALOG:
        fail(f"{window['caption']}: role {dialog.getRoleName()}")
    children = [child for child in dialog]
    names = [child.name for child in children]
    expected = window["read"]
    if len(names) != len(expected) or not all(n.startswith(e) for n, e in zip(names, expected)):
        fail(f"{window['caption']}: read in this order:\n  " + "\n  ".join(names))
    for index, child in enumerate(children):
        if child.getIndexInParent() != index:
            fail(f"{child.name!r} says it is child {child.getIndexInParent()}, not {index}")

    for name, address in window["links"]:
        link = children[names.index(name)]
        if link.getRole() != pyatspi.ROLE_LINK:
            fail(f"{name!r} is a {link.getRoleName()}, not a link")
        if link.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail(f"{name!r} takes the focus")
        action = link.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
        if actions != ["Press"]:
            fail(f"{name!r} offers {actions}")
        before = len(opened_addresses())
        action.doAction(0)
        wait_for(f"{name!r} to hand its address to the desktop", lambda: opened_addresses()[before:])
        # Once: a second browser tab for one activation is a fault too.
        time.sleep(1)
        handed = opened_addresses()[before:]
        if handed != [address]:
            fail(f"{name!r} handed {handed}, expected {address!r}")
        if shown_window(app, window["caption"]) is None:
            fail(f"{window['caption']} closed after {name!r} was opened")

    key(window["close"])
    wait_for(window["caption"] + " to close", lambda: shown_window(app, window["caption"]) is None)
    print(f"{window['caption']}: {len(names)} children in reading order, {len(window['links'])} links")


# The main window's controls in reading order: the bevel first, as a separator.
MAIN_READ = [("separator", ""), ("label", "Brevora Lite"), ("label", "A Corvane Solution (TM)"),
             ("progress bar", None), ("label", None), ("panel", "Memory Mode")]
GROUP_READ = ["Go!", "AutoFree: Automatically", "AutoFree: Automatically", "Try to free", "Set how much RAM"]


def check_main_window(app):
    main = wait_for("the main window", lambda: shown_window(app, MAIN_CAPTION))
    client = next(child for child in main if child.getRole() != pyatspi.ROLE_MENU_BAR)
    read = [(child.getRoleName(), child.name) for child in client]
    if len(read) != len(MAIN_READ) or any(
            role != want_role or (want_name is not None and name != want_name)
            for (role, name), (want_role, want_name) in zip(read, MAIN_READ)):
        fail(f"the main window reads {read}")
    group = [child.name for child in client[len(MAIN_READ) - 1]]
    if len(group) != len(GROUP_READ) or not all(n.startswith(e) for n, e in zip(group, GROUP_READ)):
        fail(f"the memory mode group reads {group}")


app = find_application(PID)
check_gauge(app)
check_main_window(app)
for window in WINDOWS:
    check_window(app, window)
