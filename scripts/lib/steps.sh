# A script's long steps that stop when told (scripts/test: ctest, the fuzzers).
# shellcheck shell=bash
# trap_stops: from now on TERM, HUP or Ctrl-C (INT to the terminal's process group) stops the
# script within seconds: the step that runs (run_step) is in a process group of its own, which
# therefore takes no Ctrl-C itself; the stop freezes that group (so that ctest starts no further
# test and no test program catches the signal: the test library's crash handler would attach a
# debugger to print a stack), kills every process in it (ctest, the test programs and what they
# started), then what the script runs in the background, and exits with the signal's status,
# running the script's EXIT trap (scripts/test stops its servers there).
# run_step COMMAND...: runs the command (a function too) in a process group of its own and waits
# for it; its status.

step_group=""

# Short pauses without a process each (as db_pause).
step_pause() {
    [ -n "${STEP_PAUSE_FD:-}" ] || exec {STEP_PAUSE_FD}<> <(:)
    read -r -t "$1" -u "$STEP_PAUSE_FD" || true
}

stop_steps() {
    local signal=$1 code=$2 i jobs_left
    trap '' INT TERM HUP
    echo "Stopped ($signal)." >&2
    if [ -n "$step_group" ]; then
        for i in $(seq 1 50); do
            kill -STOP -- "-$step_group" 2>/dev/null || break
            kill -KILL -- "-$step_group" 2>/dev/null || break
            wait "$step_group" 2>/dev/null || true
            # Gone when only the dead are left in the group (processes whose parent has died are
            # cleared by the system in its own time).
            ps -e -o pgid=,stat= | awk -v g="$step_group" '$1 == g && $2 !~ /^Z/ { alive = 1 } END { exit !alive }' || break
            step_pause 0.1
        done
    fi
    jobs_left=$(jobs -p)
    [ -z "$jobs_left" ] || kill -KILL $jobs_left 2>/dev/null || true
    exit "$code"
}

trap_stops() {
    trap 'stop_steps INT 130' INT
    trap 'stop_steps TERM 143' TERM
    trap 'stop_steps HUP 129' HUP
}

run_step() {
    set -m
    "$@" &
    set +m
    step_group=$!
    local status=0
    wait "$step_group" || status=$?
    step_group=""
    return $status
}
