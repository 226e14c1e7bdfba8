#!/usr/bin/python3
"""Reads the main window's status label and notice line through AT-SPI, as a
screen reader (Orca) does: each must be named by the text it shows, in the
language of the moment, and announce every change with an accessible-name
event. Drives the running `ostrell` through AT-SPI actions only.

Usage: read_labels.py PROGRAM [ARGS...]  (exit status 0 when every check holds)

The program is started here, after the listener is registered: Qt's bridge
asks which events anyone listens to when it starts, and a listener that comes
later may never hear from it.
"""
import re
import subprocess
import sys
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


def main(command):
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")
    pump(0.5)
    program = subprocess.Popen(command)
    try:
        return read_labels()
    finally:
        program.terminate()
        program.wait(10)
        listener.deregister("object:property-change:accessible-name")


def read_labels():
    app = wait_for(lambda: application("ostrell"), 20)
    if app is None:
        print("FAIL the program did not show up on the accessibility bus")
        return 1
    window = wait_for(lambda: find(app, "dialog", "Ostrell"), 10)
    if window is None:
        print("FAIL the main window did not show up")
        return 1
    status = find(window, "label", description="Search status")
    notice = find(window, "label", description="List notice")
    check(status is not None, "the status label is described as 'Search status'")
    check(notice is not None, "the notice line is described as 'List notice'")
    if status is None or notice is None:
        return 1

    # A search: the name goes from "Searching for device..." to the count.
    press(find(window, "push button", "Search"))
    found = re.compile(r"^(\d+) devices were found$")
    wait_for(lambda: found.match(status.get_name()), 10)
    table = find(window, "table", "Device list")
    rows = Atspi.Table.get_n_rows(table)
    expected = "%d devices were found" % rows
    check(rows > 0, "the search found the lab's devices (%d rows)" % rows)
    check(status.get_name() == expected, "status read as %r: %r" % (expected, status.get_name()))
    pump(0.5)
    check(announced(status, "Searching for device..."),
          "the start of the search was announced")
    check(announced(status, expected), "the count was announced")

    # The filter: the notice line counts the rows it keeps.
    press(find(window, "menu item", "Filter"))
    field = wait_for(lambda: find(window, "text", "Filter the list"), 5)
    # One device's MAC address (column 11) keeps its row alone.
    mac = Atspi.Table.get_accessible_at(table, 0, 11).get_name()
    Atspi.EditableText.set_text_contents(field, mac)
    shown = wait_for(lambda: re.match(r"^showing (\d+) of %d$" % rows, notice.get_name()), 5)
    kept = Atspi.Table.get_n_rows(table)
    notice_text = "showing %d of %d" % (kept, rows)
    check(kept == 1, "the filter on %s kept one row (%d)" % (mac, kept))
    check(shown is not None and notice.get_name() == notice_text,
          "notice read as %r: %r" % (notice_text, notice.get_name()))
    pump(0.5)
    check(announced(notice, notice_text), "the notice was announced")

    # Another language: the names follow, and so do the descriptions.
    press(find(window, "menu item", "简体中文"))
    chinese_status = "%d 台设备被找到" % rows
    chinese_notice = "显示 %d 台中的 %d 台" % (rows, kept)
    wait_for(lambda: status.get_name() == chinese_status, 5)
    check(status.get_name() == chinese_status,
          "status read in Chinese as %r: %r" % (chinese_status, status.get_name()))
    check(status.get_description() == "搜索状态", "status described in Chinese")
    check(notice.get_name() == chinese_notice,
          "notice read in Chinese as %r: %r" % (chinese_notice, notice.get_name()))
    check(notice.get_description() == "列表提示", "notice described in Chinese")
    pump(0.5)
    check(announced(status, chinese_status), "the switched status was announced")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
