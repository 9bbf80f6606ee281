"""A screen reader user's journey through the program with Orca: each step
is what the user presses and what Orca must then present, read from the
SPEECH OUTPUT lines of Orca's debug output. Prints what Orca said at each
step. The argument names the part of the journey: "windows" (the main
window as it appears, its controls, the status line and the information
windows), "pass" (a pass from Go! to Stop to Go!) or "error-box"."""
import os
import re
import subprocess
import sys
import time

# The program's texts, made by the build from its sources (lib.sh sets E2E_TEXTS).
sys.path.insert(0, os.environ["E2E_TEXTS"])
from texts import ABOUT_CAPTION, CONTRIBUTION_CAPTION, GO_HINT, MAIN_CAPTION  # noqa: E402

LOG = os.environ["ORCA_LOG"]
TIMEOUT = float(os.environ.get("E2E_DEADLINE", "120"))
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?[\[{]")
WEBSITE = "https://www.corvane.example"
MAIL = "contact@corvane.example"
# A line an address the program hands to the desktop (the test's xdg-open).
OPENED = os.environ["OPENED"]

read_to = 0
failures = []


def spoken():
    """What Orca has said since the last call, one utterance a line."""
    global read_to
    with open(LOG, encoding="utf-8", errors="replace") as log:
        log.seek(read_to)
        text = log.read()
    complete = text[:text.rfind("\n") + 1]
    read_to += len(complete.encode("utf-8", errors="replace"))
    return [m.group(1) for m in map(SPEECH.search, complete.splitlines()) if m and m.group(1)]


def key(*keys, delay_ms=None):
    args = ["xdotool", "key"]
    if delay_ms is not None:
        args += ["--delay", str(delay_ms)]
    subprocess.run(args + list(keys), check=True)


def step(name, action, expected, settle=1.0):
    """Runs `action`, then waits until Orca has said every text of `expected`
    (in any utterance since the action), and a moment more for what follows."""
    spoken()
    action()
    said = []
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        said += spoken()
        if all(any(e in s for s in said) for e in expected):
            break
        time.sleep(0.1)
    time.sleep(settle)
    said += spoken()
    print(f"{name}: " + " | ".join(said))
    missing = [e for e in expected if not any(e in s for s in said)]
    if missing:
        failures.append(f"{name}: Orca did not present {missing}")
    return said


def opened():
    """The addresses the program has handed to the desktop so far."""
    if not os.path.exists(OPENED):
        return []
    with open(OPENED, encoding="utf-8") as handed:
        return handed.read().splitlines()


def click_link(name, address):
    """Orca's click on the reviewed link: the program must hand over its
    address and nothing else. (Under Xvfb Orca cannot see the pointer move,
    so it may click more than once and then press the link's action too: the
    address may come more than once.)"""
    before = len(opened())
    step(name, lambda: key(name), [], settle=0)
    deadline = time.time() + TIMEOUT
    while time.time() < deadline and not opened()[before:]:
        time.sleep(0.1)
    time.sleep(2)
    handed = opened()[before:]
    print(f"{name}: the program handed over {handed}")
    if not handed or any(h != address for h in handed):
        failures.append(f"{name}: the program handed over {handed}, not {address!r}")


def appearance_and_windows():
    # Appearance: the caption, then the focused AutoFree radio button.
    deadline = time.time() + TIMEOUT
    said = []
    while time.time() < deadline and not any("AutoFree" in s for s in said):
        said += spoken()
        time.sleep(0.1)
    time.sleep(1)
    said += spoken()
    print("appears: " + " | ".join(said))
    step("Tab", lambda: key("Tab"), ["Go! push button", GO_HINT])
    step("Tab", lambda: key("Tab"), ["AutoFree"])
    step("Down", lambda: key("Down"), ["Try to free 1 MB of RAM?"])
    step("Tab", lambda: key("Tab"), ["Go! push button"])
    step("Tab", lambda: key("Tab"), ["Set how much RAM to free"])
    step("Right", lambda: key("Right"), ["2"])
    # The status line by flat review: the review starts at the focus and goes
    # up a line at a time.
    step("flat review", lambda: key("KP_Subtract", "KP_7", "KP_7", "KP_7"), ["MB) installed"])
    step("flat review off", lambda: key("KP_Subtract"), [])
    # The information windows: each read as it opens, the links as links.
    step("Alt+I", lambda: key("alt+i"), ["Usage Notes dialog", "OK push button"])
    step("Enter", lambda: key("Return"), [MAIN_CAPTION])
    step("Alt+B", lambda: key("alt+b"), [ABOUT_CAPTION + " dialog"])
    # The links by flat review: up a line at a time from the focused OK
    # button to a link's line, a word at a time to the link, and Orca's left
    # click on the reviewed item (KP_Divide) opens it.
    step("flat review", lambda: key("KP_Subtract", *["KP_7"] * 3), [f"Visit our website for periodic updates: {WEBSITE}"])
    step("to the link", lambda: key(*["KP_6"] * 6), [WEBSITE])
    click_link("KP_Divide", WEBSITE)
    step("up a line", lambda: key("KP_7"), [f"Send us e-mail at: {MAIL}"])
    step("to the link", lambda: key(*["KP_6"] * 4), [MAIL])
    click_link("KP_Divide", "mailto:" + MAIL)
    step("flat review off", lambda: key("KP_Subtract"), [])
    step("Alt+O", lambda: key("alt+o"), [MAIN_CAPTION])
    step("Alt+M", lambda: key("alt+m"), [CONTRIBUTION_CAPTION + " dialog", "Cancel push button"])
    step("Enter", lambda: key("Return"), [MAIN_CAPTION])


def a_pass():
    # AutoFree, focused on Go!: Where Am I says Stop while the pass runs, and
    # Go! once it has ended.
    step("Shift+Tab", lambda: key("shift+Tab"), ["Go! push button"])
    step("Shift+Tab", lambda: key("shift+Tab"), ["Try to free 2 MB of RAM?"])
    step("Up", lambda: key("Up"), ["AutoFree"])
    step("Tab", lambda: key("Tab"), ["Go! push button"])
    # A pass takes a second or two. Orca that a busy machine holds back
    # reports its start late, and its Where Am I would come after the end:
    # such a pass is let run out, and another started, a few times at most.
    for attempt in range(PASS_ATTEMPTS):
        said = step("Space", lambda: key("space"), ["percent"], settle=0)
        if attempt == PASS_ATTEMPTS - 1 or first_percent(said) <= LATE_PERCENT:
            break
        print(f"Orca first reported {first_percent(said)} percent: the pass runs out, and another starts")
        step("end of the pass", lambda: None, ["100 percent"])
        step("Where Am I", lambda: key("KP_Enter"), ["Go! push button"])
    step("Where Am I", lambda: key("KP_Enter"), ["Stop push button"])
    step("end of the pass", lambda: None, ["100 percent"])
    step("Where Am I", lambda: key("KP_Enter"), ["Go! push button"])


PASS_ATTEMPTS = 3
# Orca on time reports a pass's start at 0 percent, or soon after.
LATE_PERCENT = 40
PERCENT = re.compile(r"(\d+) percent")


def first_percent(said):
    """The first figure of the gauge that Orca said, 100 if none."""
    for utterance in said:
        match = PERCENT.search(utterance)
        if match:
            return int(match.group(1))
    return 100


def error_box():
    step("Alt+T", lambda: key("alt+t"), ["Cannot Create System Shell Notification Icon.", "OK push button"])
    step("Enter", lambda: key("Return"), [MAIN_CAPTION])


PARTS = {"windows": appearance_and_windows, "pass": a_pass, "error-box": error_box}
PARTS[sys.argv[1]]()
if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
