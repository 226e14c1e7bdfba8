#!/usr/bin/python3
"""Reads the main window's sites through AT-SPI, as a screen reader (Orca)
does, with "All sites" chosen over three sites of which one is offline: the
status label is named by the count it shows, an offline site's row carries
the offline mark's text as its cells' description and a refused device's row
its agent's answer, and all follow a switch of language, the status
announcing it.

Usage: read_site_labels.py PROGRAM [ARGS...]  (exit status 0 when every check
holds); PROGRAM is the window over stand-in sites (sites_window.cpp).
"""
import sys

from screen_reader import (Atspi, announced, check, failures, find, main, main_window, press,
                           pump, wait_for)

PROGRAM_NAME = "main_window_atspi_sites_window"
OFFLINE_IP = "198.18.3.20"
ANSWERED_IP = "198.18.1.21"
TEXTS = {
    "English": ("3 sites (1 offline), 8 devices",
                "Site west is offline: its agent last came online at 2027-01-03T08:00:00Z.",
                "Through its site's agent: refused: wrong password"),
    "Chinese": ("3个站点（1个离线），8台设备",
                "站点west离线：其代理最后一次上线于2027-01-03T08:00:00Z。",
                "经由其站点的代理：已拒绝：wrong password"),
}


def cell_named(table, name):
    for row in range(Atspi.Table.get_n_rows(table)):
        for column in range(Atspi.Table.get_n_columns(table)):
            cell = Atspi.Table.get_accessible_at(table, row, column)
            if cell is not None and cell.get_name() == name:
                return cell
    return None


def read_in(language, status, table):
    status_text, offline_text, answer_text = TEXTS[language]
    wait_for(lambda: status.get_name() == status_text, 5)
    check(status.get_name() == status_text,
          "%s: status read as %r: %r" % (language, status_text, status.get_name()))
    for ip, what, mark_text in ((OFFLINE_IP, "the offline site's row", offline_text),
                                (ANSWERED_IP, "the refused device's row", answer_text)):
        cell = cell_named(table, ip)
        check(cell is not None, "%s: %s %s is listed" % (language, what, ip))
        if cell is not None:
            check(cell.get_description() == mark_text,
                  "%s: its mark read as %r: %r" % (language, mark_text, cell.get_description()))


def read_site_labels():
    # Qt names the application after its executable.
    window = main_window(PROGRAM_NAME)
    if window is None:
        return 1
    status = find(window, "label", description="Search status")
    table = find(window, "table", "Device list")
    check(status is not None, "the status label is described as 'Search status'")
    check(table is not None, "the device list is named 'Device list'")
    if status is None or table is None:
        return 1
    read_in("English", status, table)
    press(find(window, "menu item", "简体中文"))
    read_in("Chinese", status, table)
    pump(0.5)
    check(announced(status, TEXTS["Chinese"][0]), "the switched status was announced")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:], read_site_labels))
