"""A StatusNotifierWatcher of the test's own on the session bus, with one host
registered from the start. SIGUSR1 makes the host leave while the watcher
stays on the bus, as when a panel ends and the watcher is another program's;
SIGUSR2 does the same and then stops the watcher (SIGSTOP) before it can
answer anything more, as a watcher stalled right after; SIGWINCH announces
that a host left while another stays, then stops the watcher the same way, as
a busy watcher slow to say that a host is left; SIGINT drops every item
(StatusNotifierItemUnregistered), as a host that could not set them up;
SIGHUP brings a host back."""
import os
import signal

from gi.repository import Gio, GLib

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
INTERFACE = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>"""

items = []
host = {"registered": True}
bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def emit(name, parameters=None):
    bus.emit_signal(None, PATH, NAME, name, parameters)


def on_call(_connection, sender, _path, _interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        entry = service if service.startswith(":") or "." in service else sender + service
        items.append(entry)
        emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (entry,)))
    invocation.return_value(None)


def on_get(_connection, _sender, _path, _interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", host["registered"])
    return GLib.Variant("i", 0)


def host_leaves():
    host["registered"] = False
    emit("StatusNotifierHostUnregistered")
    return GLib.SOURCE_REMOVE


def host_leaves_and_watcher_stops():
    host_leaves()
    bus.flush_sync(None)
    os.kill(os.getpid(), signal.SIGSTOP)
    return GLib.SOURCE_CONTINUE


def one_of_two_hosts_leaves_and_watcher_stops():
    emit("StatusNotifierHostUnregistered")
    bus.flush_sync(None)
    os.kill(os.getpid(), signal.SIGSTOP)
    return GLib.SOURCE_CONTINUE


def items_dropped():
    while items:
        emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (items.pop(),)))
    return GLib.SOURCE_CONTINUE


def host_returns():
    host["registered"] = True
    emit("StatusNotifierHostRegistered")
    return GLib.SOURCE_CONTINUE


node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
bus.register_object(PATH, node.interfaces[0], on_call, on_get, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, None)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, host_leaves)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, host_leaves_and_watcher_stops)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGWINCH, one_of_two_hosts_leaves_and_watcher_stops)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, items_dropped)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGHUP, host_returns)
GLib.MainLoop().run()
