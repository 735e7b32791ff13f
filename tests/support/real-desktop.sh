#!/usr/bin/env bash
# Runs a test program on a desktop of its own: an X server (Xvfb) with a window manager (openbox),
# so that windows are placed, activated and given the focus as on a user's desktop, and keys and
# clicks sent with xdotool arrive as real input. Usage: real-desktop.sh PROGRAM [ARGS...]
set -uo pipefail
exec {fd}<> <(:)
# The X server and the window manager keep the real clock when the tests run on a moved one
# (scripts/test --at runs everything under faketime): each faked process's clock starts at the
# moment given when it starts, so the window manager's times would not agree with the program's
# and it refuses to hand a window the focus.
real_clock=(env -u LD_PRELOAD -u FAKETIME -u FAKETIME_DONT_FAKE_MONOTONIC -u FAKETIME_FORCE_MONOTONIC_FIX)
"${real_clock[@]}" Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
display=""
read -r -t 20 -u "$fd" display || true
if [ -z "$display" ]; then
    echo "real-desktop: the X server did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
"${real_clock[@]}" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager has taken the screen once it has set its check window on the root.
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    read -r -t 0.1 -u "$fd" _ || true
done
program=""
stop() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    kill "$wm" "$xvfb" 2>/dev/null
    wait "$wm" "$xvfb" 2>/dev/null
}
trap 'stop; exit 143' TERM
trap 'stop; exit 130' INT
# The program keeps the real clock too: under a moved one, a program on the test desktop now and
# then never had its window shown. The server's clock stays moved, and the program takes its dates
# from the server.
"${real_clock[@]}" "$@" &
program=$!
wait "$program"
status=$?
stop
exit "$status"
