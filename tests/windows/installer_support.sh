# Sourced by the installer tests under Wine (installer_test.sh, msi_test.sh)
# with their arguments, BUILD_DIR and COMMAND_RECORDER.exe: sets build,
# recorder and the prefix (BUILD_DIR/wine-prefix unless WINEPREFIX is set).
#
#   installer_support_start    sets wine, drive and work; puts the
#                              netsh recorder in place of Wine's netsh (which
#                              has no advfirewall) until the test ends, each
#                              command into $work/netsh.log
#   fail WORDS...              reports a failure; the test exits with $status
#   snapshot KEY...            every path of the prefix but the places other
#                              programs change meanwhile, and the given keys
build=$(cd "$1" && pwd)
recorder=$2
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
wine=${OSTRELL_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=-all
# No menu entries on the Linux desktop from the Start-menu links.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;netsh.exe=n"
status=0

installer_support_start() {
    drive=$WINEPREFIX/drive_c
    netsh=$drive/windows/system32/netsh.exe
    work=$(mktemp -d)
    cp "$netsh" "$work/netsh.exe.wine"
    trap 'cp "$work/netsh.exe.wine" "$netsh"; rm -rf "$work"' EXIT
    cp "$recorder" "$netsh"
    export OSTRELL_COMMAND_LOG=$work/netsh.log
    touch "$OSTRELL_COMMAND_LOG"
}

fail() {
    echo "$(basename "$0" .sh): $*" >&2
    status=1
}

snapshot() {
    (cd "$drive" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o \
        -path ./windows/system32/netsh.exe -prune -o -print | sort)
    local key
    for key in "$@"; do
        if "$wine" reg query "$key" /s >"$work/key" 2>/dev/null; then
            tr -d '\r' <"$work/key" | while IFS= read -r line; do printf '%s: %s\n' "$key" "$line"; done
        fi
    done
}

# What netsh was given since the log had `from` lines.
netsh_since() {
    tail -n +"$(($1 + 1))" "$OSTRELL_COMMAND_LOG"
}
