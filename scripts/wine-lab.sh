# Sourced by the scripts that run a Windows program under Wine inside the
# network lab (screenshots.sh --windows, bench/startup_windows.sh).
#
#   wine_lab_start PREFIX     sets WINE, WINEPREFIX and the quiet defaults, and
#                             makes sure the prefix's Wine server runs in this
#                             lab: Wine's server creates its programs' sockets,
#                             so a server outside would take them out of the
#                             lab. A running one must be here already (else
#                             this refuses); with none, one is started.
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
    # A server works in its prefix's folder under /tmp/.wine-UID, named by the
    # prefix's device and inode.
    local server_dir pid running=
    server_dir=$(printf '/tmp/.wine-%d/server-%x-%x' "$(id -u)" \
        "$((16#$(stat -c %D "$WINEPREFIX")))" "$(stat -c %i "$WINEPREFIX")")
    for pid in $(pgrep -x wineserver || true); do
        [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == "$server_dir" ]] && running=$pid
    done
    if [[ -n $running ]]; then
        if [[ $(readlink "/proc/$running/ns/net") != "$(readlink /proc/self/ns/net)" ]]; then
            echo "wine-lab: the Wine server of $WINEPREFIX runs outside this lab;" \
                "stop it first (WINEPREFIX=$WINEPREFIX $WINESERVER -k)" >&2
            return 1
        fi
        return 0
    fi
    "$WINESERVER" --foreground --persistent &
    wine_lab_server_pid=$!
    sleep 0.5
}

wine_lab_stop() {
    [[ -n $wine_lab_server_pid ]] || return 0
    "$WINESERVER" -k 2>/dev/null || true
    wait "$wine_lab_server_pid" 2>/dev/null || true
    wine_lab_server_pid=
}
