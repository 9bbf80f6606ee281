"""The program's D-Bus face, checked against the running program.

  dbus_face.py interfaces SERVICE XML_DIR
      The live introspection data of the item and of its menu, method by
      method, argument by argument, held to the interface descriptions in
      XML_DIR. Prints each difference; exits 1 if there is one.

  dbus_face.py bad-input SERVICE
      A table of malformed and hostile calls, each of which must be answered
      (the expected reply or an error, never silence). Prints a row a call
      with the answer and how long it took; exits 1 if a call went
      unanswered or was answered differently than expected.
"""
import os
import sys
import time
import xml.etree.ElementTree as ElementTree

from gi.repository import Gio, GLib

ITEM_PATH = "/StatusNotifierItem"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_PATH = "/MenuBar"
MENU_INTERFACE = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
OBJECTS = {ITEM_INTERFACE: ITEM_PATH, MENU_INTERFACE: MENU_PATH}

# An answer that has not come within this time never comes: the bus's own
# default is 25 s; the program answers in milliseconds.
TIMEOUT_MS = int(os.environ.get("E2E_DEADLINE", "120")) * 1000 // 4

INVALID_ARGS = "org.freedesktop.DBus.Error.InvalidArgs"
UNKNOWN_METHOD = "org.freedesktop.DBus.Error.UnknownMethod"
ANY_ERROR = "any error"
MEBIBYTE = 1 << 20
INT_MIN, INT_MAX = -(1 << 31), (1 << 31) - 1

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def members(root, interface):
    """{(kind, name): description} of one interface in an introspection tree."""
    found = {}
    for node in root.iter("interface"):
        if node.get("name") != interface:
            continue
        for member in node:
            if member.tag in ("method", "signal"):
                # In and out arguments are two sequences: only the order
                # within each is part of the signature.
                default = "out" if member.tag == "signal" else "in"
                args = [(arg.get("direction", default), arg.get("type")) for arg in member.findall("arg")]
                found[(member.tag, member.get("name"))] = tuple(
                    (direction, tuple(t for d, t in args if d == direction)) for direction in ("in", "out"))
            elif member.tag == "property":
                found[("property", member.get("name"))] = (member.get("type"), member.get("access"))
    return found


def live_introspection(service, path):
    reply = bus.call_sync(service, path, "org.freedesktop.DBus.Introspectable", "Introspect", None,
                          GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)
    return ElementTree.fromstring(reply.unpack()[0])


def check_interfaces(service, xml_dir):
    differences = []
    for interface, path in OBJECTS.items():
        described = members(ElementTree.parse(os.path.join(xml_dir, interface + ".xml")).getroot(), interface)
        live = members(live_introspection(service, path), interface)
        if not live:
            differences.append(f"{path} does not export {interface}")
            continue
        for key in sorted(set(described) | set(live)):
            kind, name = key
            if key not in live:
                differences.append(f"{interface}: {kind} {name} {described[key]} is missing")
            elif key not in described:
                differences.append(f"{interface}: {kind} {name} {live[key]} is not in the description")
            elif live[key] != described[key]:
                differences.append(f"{interface}: {kind} {name} is {live[key]}, described as {described[key]}")
        print(f"{interface} at {path}: {len(live)} members compared")
    for difference in differences:
        print("DIFFERENCE:", difference)
    return not differences


def call(service, path, interface, method, signature, values):
    """(answer, milliseconds): answer is 'reply <values>' or the error's name."""
    parameters = GLib.Variant(signature, values) if signature else None
    started = time.monotonic()
    try:
        reply = bus.call_sync(service, path, interface, method, parameters, None, Gio.DBusCallFlags.NONE,
                              TIMEOUT_MS, None)
        answer = "reply " + (reply.print_(False) if reply is not None else "()")
    except GLib.Error as error:
        answer = Gio.DBusError.get_remote_error(error) or f"no answer ({error.message})"
    return answer, (time.monotonic() - started) * 1000


def bad_input_table():
    """(what, object path, interface, method, signature, values, expected) a row.

    Expected: an error name, ANY_ERROR, or 'reply' followed by the start of the
    printed reply. Nothing here clicks an item or activates the icon: the
    program stays in the tray throughout."""
    big = "x" * (16 * MEBIBYTE)
    event = lambda item, name: (item, name, GLib.Variant("s", ""), 0)
    return [
        # The menu: unknown ids and property names are refused at once.
        ("GetProperty of an unknown id", MENU_PATH, MENU_INTERFACE, "GetProperty", "(is)", (999, "label"), INVALID_ARGS),
        ("GetProperty with an empty name", MENU_PATH, MENU_INTERFACE, "GetProperty", "(is)", (1, ""), INVALID_ARGS),
        ("GetProperty of an unknown name", MENU_PATH, MENU_INTERFACE, "GetProperty", "(is)", (1, "no-such"), INVALID_ARGS),
        ("GetProperty with a 16 MiB name", MENU_PATH, MENU_INTERFACE, "GetProperty", "(is)", (1, big), INVALID_ARGS),
        ("GetProperty of INT_MIN", MENU_PATH, MENU_INTERFACE, "GetProperty", "(is)", (INT_MIN, "label"), INVALID_ARGS),
        ("GetProperty of a label", MENU_PATH, MENU_INTERFACE, "GetProperty", "(is)", (1, "label"), "reply (<'E_xit'>,)"),
        ("GetLayout of an unknown parent", MENU_PATH, MENU_INTERFACE, "GetLayout", "(iias)", (INT_MAX, -1, []), INVALID_ARGS),
        ("GetLayout to INT_MAX depth", MENU_PATH, MENU_INTERFACE, "GetLayout", "(iias)", (0, INT_MAX, []), "reply (1,"),
        ("GetLayout with 100 000 property names", MENU_PATH, MENU_INTERFACE, "GetLayout", "(iias)",
         (0, -1, [str(n) for n in range(100000)]), "reply (1,"),
        ("GetGroupProperties of 100 000 ids", MENU_PATH, MENU_INTERFACE, "GetGroupProperties", "(aias)",
         (list(range(-50000, 50000)), []), "reply ([(0,"),
        ("GetGroupProperties of unknown ids", MENU_PATH, MENU_INTERFACE, "GetGroupProperties", "(aias)",
         ([INT_MIN, 999, INT_MAX], []), "reply ([],)"),
        ("Event on an unknown id", MENU_PATH, MENU_INTERFACE, "Event", "(isvu)", event(999, "clicked"), INVALID_ARGS),
        ("Event with a 16 MiB name", MENU_PATH, MENU_INTERFACE, "Event", "(isvu)", event(1, big), "reply ()"),
        ("Event hovered on Exit", MENU_PATH, MENU_INTERFACE, "Event", "(isvu)", event(1, "hovered"), "reply ()"),
        ("EventGroup of unknown ids only", MENU_PATH, MENU_INTERFACE, "EventGroup", "(a(isvu))",
         ([event(999, "clicked"), event(INT_MIN, "clicked")],), INVALID_ARGS),
        ("EventGroup of a known and an unknown id", MENU_PATH, MENU_INTERFACE, "EventGroup", "(a(isvu))",
         ([event(1, "hovered"), event(INT_MAX, "clicked")],), f"reply ([{INT_MAX}],)"),
        ("EventGroup of nothing", MENU_PATH, MENU_INTERFACE, "EventGroup", "(a(isvu))", ([],), "reply ([],)"),
        ("EventGroup of 100 000 hovers", MENU_PATH, MENU_INTERFACE, "EventGroup", "(a(isvu))",
         ([event(1, "hovered")] * 100000,), "reply ([],)"),
        ("AboutToShow of an unknown id", MENU_PATH, MENU_INTERFACE, "AboutToShow", "(i)", (INT_MIN,), INVALID_ARGS),
        ("AboutToShow of the root", MENU_PATH, MENU_INTERFACE, "AboutToShow", "(i)", (0,), "reply (false,)"),
        ("AboutToShowGroup of unknown ids only", MENU_PATH, MENU_INTERFACE, "AboutToShowGroup", "(ai)",
         ([999, INT_MAX],), INVALID_ARGS),
        ("AboutToShowGroup of known and unknown ids", MENU_PATH, MENU_INTERFACE, "AboutToShowGroup", "(ai)",
         ([0, 1, 2, 999],), "reply ([], [999])"),
        ("GetLayout with a wrong signature", MENU_PATH, MENU_INTERFACE, "GetLayout", "(s)", ("0",), UNKNOWN_METHOD),
        ("EventGroup with a wrong signature", MENU_PATH, MENU_INTERFACE, "EventGroup", "(isvu)", event(1, "clicked"),
         UNKNOWN_METHOD),
        ("an unknown method of the menu", MENU_PATH, MENU_INTERFACE, "NoSuchMethod", None, None, UNKNOWN_METHOD),
        ("writing the menu's Version", MENU_PATH, PROPERTIES, "Set", "(ssv)",
         (MENU_INTERFACE, "Version", GLib.Variant("u", 9)), ANY_ERROR),
        ("reading an unknown menu property", MENU_PATH, PROPERTIES, "Get", "(ss)", (MENU_INTERFACE, "NoSuch"), ANY_ERROR),
        # The item: everything that does not restore the window.
        ("ProvideXdgActivationToken", ITEM_PATH, ITEM_INTERFACE, "ProvideXdgActivationToken", "(s)", ("token-1",), "reply ()"),
        ("ProvideXdgActivationToken of 16 MiB", ITEM_PATH, ITEM_INTERFACE, "ProvideXdgActivationToken", "(s)", (big,),
         "reply ()"),
        ("ProvideXdgActivationToken of nothing", ITEM_PATH, ITEM_INTERFACE, "ProvideXdgActivationToken", "(s)", ("",),
         "reply ()"),
        ("Scroll by INT_MIN", ITEM_PATH, ITEM_INTERFACE, "Scroll", "(is)", (INT_MIN, "vertical"), "reply ()"),
        ("Scroll with a 16 MiB orientation", ITEM_PATH, ITEM_INTERFACE, "Scroll", "(is)", (INT_MAX, big), "reply ()"),
        ("SecondaryActivate at INT_MAX", ITEM_PATH, ITEM_INTERFACE, "SecondaryActivate", "(ii)", (INT_MAX, INT_MAX),
         "reply ()"),
        ("Activate with a wrong signature", ITEM_PATH, ITEM_INTERFACE, "Activate", "(s)", ("10 10",), UNKNOWN_METHOD),
        ("an unknown method of the item", ITEM_PATH, ITEM_INTERFACE, "NoSuchMethod", "(s)", (big,), UNKNOWN_METHOD),
        ("writing the item's Title", ITEM_PATH, PROPERTIES, "Set", "(ssv)",
         (ITEM_INTERFACE, "Title", GLib.Variant("s", "x")), ANY_ERROR),
        ("reading an unknown item property", ITEM_PATH, PROPERTIES, "Get", "(ss)", (ITEM_INTERFACE, "NoSuch"), ANY_ERROR),
        ("an unknown interface", ITEM_PATH, "example.NoSuchInterface", "Call", None, None, ANY_ERROR),
        ("an unknown object", "/NoSuchObject", ITEM_INTERFACE, "Activate", "(ii)", (1, 1), ANY_ERROR),
    ]


def answered_as_expected(answer, expected):
    if expected == ANY_ERROR:
        return answer.startswith("org.") and not answer.startswith("org.freedesktop.DBus.Error.NoReply")
    if expected.startswith("reply"):
        return answer.startswith(expected)
    return answer == expected


def flood(service, count):
    """count GetLayout calls at once; (answered, milliseconds)."""
    loop = GLib.MainLoop()
    answered = [0]

    def done(source, result):
        try:
            source.call_finish(result)
            answered[0] += 1
        except GLib.Error:
            pass
        if answered[0] == count:
            loop.quit()

    started = time.monotonic()
    for _ in range(count):
        bus.call(service, MENU_PATH, MENU_INTERFACE, "GetLayout", GLib.Variant("(iias)", (0, -1, [])), None,
                 Gio.DBusCallFlags.NONE, TIMEOUT_MS, None, done)
    GLib.timeout_add(TIMEOUT_MS, loop.quit)
    loop.run()
    return answered[0], (time.monotonic() - started) * 1000


def check_bad_input(service):
    wrong = []
    for what, path, interface, method, signature, values, expected in bad_input_table():
        answer, milliseconds = call(service, path, interface, method, signature, values)
        shown = answer if len(answer) < 70 else answer[:67] + "..."
        print(f"{what:45} {method:26} {milliseconds:8.1f} ms  {shown}")
        if not answered_as_expected(answer, expected):
            wrong.append(f"{what}: answered {shown}, expected {expected}")
    count = 20000
    answered, milliseconds = flood(service, count)
    print(f"{'a flood of GetLayout calls':45} {'GetLayout x ' + str(count):26} {milliseconds:8.1f} ms  {answered} answered")
    if answered != count:
        wrong.append(f"{count - answered} of {count} GetLayout calls went unanswered")
    for line in wrong:
        print("WRONG:", line)
    return not wrong


if __name__ == "__main__":
    command, service = sys.argv[1], sys.argv[2]
    if command == "interfaces":
        sys.exit(0 if check_interfaces(service, sys.argv[3]) else 1)
    if command == "bad-input":
        sys.exit(0 if check_bad_input(service) else 1)
    sys.exit(f"unknown command {command}")
