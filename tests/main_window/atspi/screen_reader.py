"""What the AT-SPI checks share: reading and driving a running program through
AT-SPI as a screen reader (Orca) does, and the accessible-name events it
announces.

The program is started by main(), after the listener is registered: Qt's
bridge asks which events anyone listens to when it starts, and a listener that
comes later may never hear from it.
"""
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

failures = []
name_events = []  # (source, its name when the event came)


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Lets AT-SPI deliver events for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        pump(0.1)
    return predicate()


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def find(root, role, name=None, description=None):
    for node in descendants(root):
        if node.get_role_name() != role:
            continue
        if name is not None and node.get_name() != name:
            continue
        if description is not None and node.get_description() != description:
            continue
        return node
    return None


def main_window(app_name="ostrell"):
    """The program's window once it is on the accessibility bus, or None."""
    app = wait_for(lambda: application(app_name), 20)
    if app is None:
        print("FAIL the program did not show up on the accessibility bus")
        return None
    window = wait_for(lambda: find(app, "dialog", "Ostrell"), 10)
    if window is None:
        print("FAIL the main window did not show up")
    return window


def application(name):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == name:
            return app
    return None


def press(node):
    Atspi.Action.do_action(node, 0)


def on_event(event):
    # The event names its source; the new name is read from it at once.
    try:
        name_events.append((event.source, event.source.get_name()))
    except GLib.Error:
        pass


def announced(label, name):
    # libatspi keeps one object per accessible, so the source is the label.
    return any(source == label and said == name for source, said in name_events)


def main(command, read):
    """Starts `command` after the listener is registered and runs `read()`,
    which returns the exit status; the program is ended afterwards."""
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")
    pump(0.5)
    program = subprocess.Popen(command)
    try:
        return read()
    finally:
        program.terminate()
        program.wait(10)
        listener.deregister("object:property-change:accessible-name")
