#!/usr/bin/env bash
# scripts/lib/steps.sh: a script running a step (here a pipeline whose processes ignore TERM and
# INT, as a test program busy in the debugger or a server's starter might) stops within seconds on
# TERM to it or on Ctrl-C (INT to its process group), leaves no process of the step behind, and
# runs its EXIT trap.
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
failed=0
for how in TERM INT; do
    rm -f "$work/trace" "$work/child"
    # A session of its own, as a terminal would give, with INT at its default (a background start
    # would ignore it).
    env --default-signal=INT setsid "$work/run" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 100); do [ -s "$work/child" ] && break; sleep 0.05; done
    script=$(ps -e -o pid=,args= | awk -v r="$work/run" '$NF == r { print $1; exit }')
    child=$(cat "$work/child")
    if [ "$how" = TERM ]; then kill -TERM "$script"; else kill -INT -- "-$script"; fi
    for _ in $(seq 1 60); do alive "$script" || break; sleep 0.05; done
    if alive "$script"; then echo "FAIL ($how): the script still runs"; failed=1; kill -KILL "$script"; fi
    if alive "$child"; then
        echo "FAIL ($how): the step's process $child was left running"; failed=1; kill -KILL "$child"
    fi
    if ! grep -qx exit-trap "$work/trace" || grep -q "ended by itself" "$work/trace"; then
        echo "FAIL ($how): trace: $(tr '\n' ' ' <"$work/trace")"; failed=1
    fi
done
[ $failed -eq 0 ] && echo "TERM and Ctrl-C stop the step and the script"
exit $failed
