#!/usr/bin/env bash
# scripts/lib/steps.sh: a script running a step (here a pipeline whose processes ignore TERM and
# INT, as a test program busy in the debugger or a server's starter might) stops within seconds on
# TERM to it or on Ctrl-C (INT to its process group), leaves no process of the step behind, and
# runs its EXIT trap. scripts/test does so during its build as well (a build whose compiler ignores
# both), and its look for stray servers passes over a process that ends as it is looked at without
# a word.
set -euo pipefail
ORDAVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/run" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
source "$ORDAVO_ROOT/scripts/lib/steps.sh"
trap 'echo exit-trap >>"$work/trace"' EXIT
trap_stops
step() { bash -c 'trap "" TERM INT; sleep 300 & echo \$! >"$work/child"; echo started >>"$work/trace"; wait' | cat; }
run_step step
echo "step ended by itself" >>"$work/trace"
SCRIPT
chmod +x "$work/run"
# alive PID: the process runs (a zombie does not).
alive() { local s; s=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${s:0:1}" != Z ]; }
# within SECONDS COMMAND...: true as soon as COMMAND succeeds, false when it has not within that
# many seconds of real time. The waits are conditions with limits that leave a busy machine room
# (a limit in turns of a loop that starts a process each would run out early there), and the
# pauses between looks start no process.
exec {pause_fd}<> <(:)
within() {
    local limit=$1 start=${EPOCHREALTIME/./}
    shift
    until "$@"; do
        [ $(( ${EPOCHREALTIME/./} - start )) -lt $((limit * 1000000)) ] || return 1
        read -r -t 0.05 -u "$pause_fd" || true
    done
}
gone() { ! alive "$1"; }
has_child() { [ -s "$work/child" ]; }
# A stop that is not told within this many seconds does not come.
stop_limit=20
failed=0
# stop_and_check HOW SCRIPT: TERM to the script, or Ctrl-C (INT to its process group); the script
# and the step's process (its pid in $work/child) must be gone within seconds.
stop_and_check() {
    local how=$1 script=$2 child
    child=$(cat "$work/child")
    if [ "$how" = TERM ]; then kill -TERM "$script"; else kill -INT -- "-$script"; fi
    if ! within "$stop_limit" gone "$script"; then echo "FAIL ($how): the script still runs"; failed=1; kill -KILL "$script"; fi
    if alive "$child"; then
        echo "FAIL ($how): the step's process $child was left running"; failed=1; kill -KILL "$child"
    fi
}
for how in TERM INT; do
    rm -f "$work/trace" "$work/child"
    # A session of its own, as a terminal would give, with INT at its default (a background start
    # would ignore it).
    env --default-signal=INT setsid "$work/run" </dev/null >/dev/null 2>&1 &
    within 60 has_child || true
    script=$(ps -e -o pid=,args= | awk -v r="$work/run" '$NF == r { print $1; exit }')
    stop_and_check "$how" "$script"
    if ! grep -qx exit-trap "$work/trace" || grep -q "ended by itself" "$work/trace"; then
        echo "FAIL ($how): trace: $(tr '\n' ' ' <"$work/trace")"; failed=1
    fi
done

# scripts/test during its build, with a cmake on the PATH whose build runs a compiler that ignores
# TERM and INT. Under a moved clock the script would take the build as made: not here.
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<SCRIPT
#!/usr/bin/env bash
case " \$* " in
*" --build "*) bash -c 'trap "" TERM INT; sleep 300 & echo \$! >"$work/child"; wait' ;;
esac
exit 0
SCRIPT
chmod +x "$work/bin/cmake"
for how in TERM INT; do
    rm -f "$work/child"
    env --default-signal=INT -u ORDAVO_TEST_MOVED_CLOCK PATH="$work/bin:$PATH" BUILD_DIR="$work/build" \
        setsid "$ORDAVO_ROOT/scripts/test" --fuzz 0 </dev/null >"$work/out" 2>&1 &
    script=$!
    if ! within 60 has_child; then
        echo "FAIL ($how): the build did not start: $(tr '\n' ' ' <"$work/out")"; failed=1; kill -KILL "$script"; continue
    fi
    stop_and_check "$how" "$script"
    wait "$script" 2>/dev/null || true
done

# The look for stray servers at a run's end: a server that ended between the look at its name and
# the look at its command line (its folder in /proc has only the name left) says nothing.
mkdir -p "$work/proc/4242"
echo mariadbd >"$work/proc/4242/comm"
(source "$ORDAVO_ROOT/scripts/lib/mariadb.sh"; db_stop_strays "$work/" "$work/proc/4242") 2>"$work/err"
if [ -s "$work/err" ]; then echo "FAIL: the look for stray servers said: $(cat "$work/err")"; failed=1; fi

[ $failed -eq 0 ] && echo "TERM and Ctrl-C stop the step and the script, also during scripts/test's build"
exit $failed
