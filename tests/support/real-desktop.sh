#!/usr/bin/env bash
# Runs a test program on a desktop of its own: an X server (Xvfb) with a window manager (openbox),
# so that windows are placed, activated and given the focus as on a user's desktop, and keys and
# clicks sent with xdotool arrive as real input. Usage: real-desktop.sh [--ibus] PROGRAM [ARGS...]
# With --ibus the desktop has the input method Korean users type with: ibus with its Hangul engine,
# in Hangul mode, on a session bus of its own; keys typed are composed into syllables as a user's are.
set -uo pipefail
ibus=0
if [ "${1:-}" = --ibus ]; then
    ibus=1
    shift
fi
# Under a moved clock (scripts/test --at) the X server, the window manager, the input method and
# the program read the run's one moved clock, as the servers do.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
display=""
read -r -t 20 -u "$fd" display || true
if [ -z "$display" ]; then
    echo "real-desktop: the X server did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
# The window manager sets its check window on the root as it takes the screen, well before it
# handles a window's map request; it runs its start-up command once it is ready to. The command
# marks the root, and the program starts after that. A busy machine may take many seconds.
openbox --sm-disable --startup "xprop -root -f _ORDAVO_WM_READY 8s -set _ORDAVO_WM_READY 1" \
    >/dev/null 2>&1 &
wm=$!
ready=0
SECONDS=0
while [ $SECONDS -lt 60 ]; do
    xprop -root _ORDAVO_WM_READY 2>/dev/null | grep -q '= "1"' && { ready=1; break; }
    kill -0 "$wm" 2>/dev/null || break
    read -r -t 0.1 -u "$fd" _ || true
done
if [ $ready -eq 0 ]; then
    echo "real-desktop: the window manager was not ready within 60 s" >&2
    kill "$wm" "$xvfb" 2>/dev/null
    exit 1
fi
# A test that makes the window manager slow (stops it for a while) finds it here.
export ORDAVO_TEST_DESKTOP_WM_PID=$wm
program=""
bus_pid=""
ibus_pid=""
im_home=""
stop() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    # The input method and the session bus go with what they started (the Hangul engine, the
    # accessibility bus), each a process group of its own.
    [ -n "$ibus_pid" ] && kill -- -"$ibus_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill -- -"$bus_pid" 2>/dev/null
    kill "$wm" "$xvfb" 2>/dev/null
    wait "$wm" "$xvfb" 2>/dev/null
    [ -n "$im_home" ] && rm -rf "$im_home"
}
bus_env=(env)
if [ $ibus -eq 1 ]; then
    # The input method's settings live in a folder of the run's own: Hangul mode from the start,
    # and no key that switches it to Latin letters (Escape would).
    im_home=$(mktemp -d /tmp/ordavo-ibus.XXXXXX)
    mkdir -p "$im_home/config/glib-2.0/settings" "$im_home/cache"
    printf "[org/freedesktop/ibus/engine/hangul]\ninitial-input-mode='hangul'\noff-keys=''\n" \
        >"$im_home/config/glib-2.0/settings/keyfile"
    im_env=(env XDG_CONFIG_HOME="$im_home/config" XDG_CACHE_HOME="$im_home/cache" GSETTINGS_BACKEND=keyfile)
    bus_env=("${im_env[@]}")
fi
# The desktop's session bus, which the program meets as it shows its first window (Qt's
# accessibility bridge looks for the accessibility bus there). Without one the D-Bus library would
# start a bus for each program through dbus-launch, bound to the X server; where dbus-launch fails,
# the library keeps the error text it read and the program ends with that leak.
bus=$("${bus_env[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
bus_pid=$(sed -n 2p <<<"$bus")
if [ -z "$DBUS_SESSION_BUS_ADDRESS" ] || [ -z "$bus_pid" ]; then
    echo "real-desktop: the session bus did not start" >&2
    stop
    exit 1
fi
if [ $ibus -eq 1 ]; then
    setsid "${im_env[@]}" ibus-daemon --panel=disable --replace >/dev/null 2>&1 &
    ibus_pid=$!
    # Ready once the Hangul engine is the one every new input context gets.
    engine=""
    for _ in $(seq 1 200); do
        "${im_env[@]}" ibus engine hangul >/dev/null 2>&1 && engine=$("${im_env[@]}" ibus engine 2>/dev/null)
        [ "$engine" = hangul ] && break
        read -r -t 0.1 -u "$fd" _ || true
    done
    if [ "$engine" != hangul ]; then
        echo "real-desktop: the input method did not start with its Hangul engine" >&2
        stop
        exit 1
    fi
    IBUS_ADDRESS=$("${im_env[@]}" ibus address)
    # Qt finds the input method by the address file in the configuration folder.
    export IBUS_ADDRESS QT_IM_MODULE=ibus XDG_CONFIG_HOME="$im_home/config"
fi
trap 'stop; exit 143' TERM
trap 'stop; exit 130' INT
"$@" &
program=$!
wait "$program"
status=$?
stop
exit "$status"
