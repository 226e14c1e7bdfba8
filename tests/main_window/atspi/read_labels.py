#!/usr/bin/python3
"""Reads the main window's status label and notice line through AT-SPI, as a
screen reader (Orca) does: each must be named by the text it shows, in the
language of the moment, and announce every change with an accessible-name
event. Drives the running `ostrell` through AT-SPI actions only.

Usage: read_labels.py PROGRAM [ARGS...]  (exit status 0 when every check holds)
"""
import re
import sys

from screen_reader import (Atspi, announced, check, failures, find, main, main_window, press,
                           pump, wait_for)


def read_labels():
    window = main_window()
    if window is None:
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
    sys.exit(main(sys.argv[1:], read_labels))
