# A moved clock for a whole run (scripts/test --at).
# shellcheck shell=bash
#
# exec_on_moved_clock MOMENT COMMAND...: runs COMMAND in place of the shell with a clock that reads
# MOMENT now and runs on. The clock is one offset from the real time, taken once here and handed
# down in the environment: every process COMMAND starts (the servers, ctest, the test programs, the
# test desktop and the helper programs) reads the same moved time, however much later it starts.
# (faketime's plain form would start each process's clock at MOMENT as that process starts.)
# The monotonic clocks stay real: time limits and waits measure real time. faketime's
# "monotonic fix" would then end every timed wait on a condition variable that counts in
# monotonic time at once: the threads of Qt and of the embedded browser that wait so spin, and on
# a busy machine the programs fall seconds behind their own time limits. It is turned off.
exec_on_moved_clock() {
    local moment offset
    moment=$(date -d "$1" +%s) || return 2
    shift
    offset=$((moment - $(date +%s)))
    export FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_FORCE_MONOTONIC_FIX=0
    exec faketime -f "$(printf '%+ds' "$offset")" "$@"
}
