# Sourced by the scripts that run a Windows program under Wine inside the
# network lab (test-windows.sh, screenshots.sh --windows, bench/startup_windows.sh).
#
#   wine_lab_start PREFIX     sets WINE, WINEPREFIX and the quiet defaults, and
#                             makes sure the prefix's Wine server runs in this
#                             lab: Wine's server creates its programs' sockets,
#                             so a server outside would take them out of the
#                             lab. Any running server of the prefix is ended
#                             and one is started here (and checked to be here).
#   wine_lab_stop             ends the server that wine_lab_start started.
wine_lab_server_pid=

wine_lab_start() {
    WINE=${OSTRELL_WINE:-/usr/lib/wine/wine64}
    WINESERVER=$(dirname "$WINE")/wineserver
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [[ -z ${OSTRELL_LAB_HOST_NS:-} ]]; then
        echo "wine-lab: not inside the network lab; run through scripts/lab.sh run" >&2
        return 1
    fi
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        echo "wine-lab: no Wine prefix at $WINEPREFIX (scripts/test-windows.sh makes it)" >&2
        return 1
    fi
    # Any server of this prefix goes first, wherever it runs: a program
    # reaches the prefix's one server, and only a server started here is
    # known to be in this lab.
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    "$WINESERVER" --foreground --persistent &
    wine_lab_server_pid=$!
    sleep 0.5
    if ! kill -0 "$wine_lab_server_pid" 2>/dev/null ||
        [[ $(readlink "/proc/$wine_lab_server_pid/ns/net") != "$(readlink /proc/self/ns/net)" ]]; then
        echo "wine-lab: the Wine server of $WINEPREFIX did not start inside this lab" >&2
        wine_lab_server_pid=
        return 1
    fi
}

wine_lab_stop() {
    [[ -n $wine_lab_server_pid ]] || return 0
    "$WINESERVER" -k 2>/dev/null || true
    wait "$wine_lab_server_pid" 2>/dev/null || true
    wine_lab_server_pid=
}
