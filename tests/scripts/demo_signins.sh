#!/usr/bin/env bash
# scripts/demo's sign-in text: the three demo sign-ins, and the one the window opens on as the
# client left settings.ini.
set -euo pipefail
ORDAVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ORDAVO_ROOT/scripts/lib/demo.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# expect SETTINGS_TEXT LINE...: the text printed for a settings.ini of that text holds every line.
expect() {
    local text=$1 out line
    shift
    printf '%b' "$text" >"$work/settings.ini"
    out=$(demo_signins "$work/settings.ini")
    for line in "$@" "customer : user KANA, password 1234" "supplier : user SUPPLY, password 7777" \
        "staff    : tick 직원 로그인, user STAFF1, password staff1234"; do
        if ! grep -qF -- "$line" <<<"$out"; then
            echo "FAIL: for settings.ini <$text> the text lacks <$line>:"
            echo "$out"
            failed=1
        fi
    done
}
# As scripts/demo writes it on the first run.
expect '[Ordavo]\nConfig\\MembID=hanbit\nConfig\\userid=KANA\n' \
    "opens as it was left: member id hanbit, user KANA."
# As the client leaves it after a staff sign-in (QSettings' form, other keys around).
expect '[General]\nx=1\n\n[Ordavo]\nConfig\\MembID=hanbit\nConfig\\chkCust=1\nConfig\\issave_passwd=0\nConfig\\userid=STAFF1\n' \
    "opens as it was left: member id hanbit, user STAFF1, 직원 로그인 ticked."
# The tick taken off again, then the supplier.
expect '[Ordavo]\nConfig\\MembID=hanbit\nConfig\\chkCust=0\nConfig\\userid=SUPPLY\n' \
    "opens as it was left: member id hanbit, user SUPPLY."
expect '[Ordavo]\nConfig\\MembID=hanbit\n' "opens on member id hanbit with no user."
[ $failed -eq 0 ] && echo "demo sign-in text: all cases hold"
exit $failed
