# Sourced by the scripts that run the window on a virtual X server:
#   start_xvfb WORK   starts Xvfb (its log in WORK/xvfb.log), sets xvfb_pid and
#                     DISPLAY, and returns 1 when the server did not come up.
# The caller kills $xvfb_pid when it is done.
#   find_main_window  sets window to the program's main window once it shows
#                     (within 60 s); returns 1 when it did not.
#   focus_window W    gives window W the keyboard focus (within 20 s);
#                     returns 1 when it did not take it.

start_xvfb() {
    local work=$1
    # Xvfb picks a free display number itself and tells it through a pipe.
    exec 3> >(cat >"$work/display")
    Xvfb -displayfd 3 -screen 0 1400x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 50); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    DISPLAY=:$(tr -d '[:space:]' <"$work/display")
    export DISPLAY
    for _ in $(seq 50); do
        xwininfo -root >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

find_main_window() {
    # Asked again each second rather than with --sync: a window that goes
    # away while xdotool looks (Wine makes and drops some) ends its search.
    # Each look is bounded too: xdotool can block for ever on a window that
    # goes away under it while other programs draw on the same server.
    window=
    for _ in $(seq 60); do
        window=$(timeout 5 xdotool search --onlyvisible --name '^Ostrell$' 2>/dev/null | head -n1) || true
        [[ -n $window ]] && return 0
        sleep 1
    done
    return 1
}

focus_window() {
    # xdotool's --sync waits for ever when the focus does not move (a window
    # mapped but not yet viewable on a loaded machine refuses it): each try is
    # bounded and the focus asked for again.
    local try
    for try in $(seq 10); do
        timeout 2 xdotool windowfocus --sync "$1" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}
