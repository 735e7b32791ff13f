#!/usr/bin/env bash
# scripts/lib/clock.sh: under a moved clock (scripts/test --at) two processes started seconds
# apart read one clock: the later one reads the earlier one's time plus the real time between,
# not the moment given again. Both read from the moment given on.
set -euo pipefail
ORDAVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Run by scripts/test --at, the check starts from the real clock, as scripts/test does.
unset LD_PRELOAD FAKETIME FAKETIME_SHARED
at='2027-12-31 23:58:30'
moment=$(date -d "$at" +%s)
# The first process reads the time, waits two seconds of real time (a monotonic wait, which the
# moved clock leaves real) and starts the second, which reads it again.
(
    source "$ORDAVO_ROOT/scripts/lib/clock.sh"
    exec_on_moved_clock "$at" bash -c 'date +%s >"$1/first"; sleep 2; bash -c "date +%s >\"$1/second\""' _ "$work"
)
first=$(cat "$work/first")
second=$(cat "$work/second")
failed=0
if [ "$first" -lt $((moment - 1)) ] || [ "$second" -lt $((moment - 1)) ]; then
    echo "FAIL: the clock reads $(date -d "@$first") and $(date -d "@$second"), before $at"; failed=1
fi
if [ $((second - first)) -lt 2 ]; then
    echo "FAIL: the process started two seconds later reads $((second - first)) s after the first: $(date -d "@$first"), $(date -d "@$second")"
    failed=1
fi
[ $failed -eq 0 ] && echo "Processes started apart read one moved clock: $(date -d "@$first"), $(date -d "@$second")"
exit $failed
