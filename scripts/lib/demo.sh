# The demo's sign-ins, shared by scripts/demo and its test.
# shellcheck shell=bash

DEMO_MEMBER=hanbit
DEMO_USER=KANA
DEMO_PASSWORD=1234
DEMO_SUPPLIER_USER=SUPPLY
DEMO_SUPPLIER_PASSWORD=7777
DEMO_STAFF_USER=STAFF1
DEMO_STAFF_PASSWORD=staff1234

# demo_signins SETTINGS_INI: prints the demo's three sign-ins and the one the sign-in window opens
# on: as the window was left the last time (the client keeps the member id, the user id and the
# 직원 로그인 tick in the data folder's settings.ini as they change).
demo_signins() {
    local member user staff
    read -r member user staff < <(python3 - "$1" <<'PY'
import sys
values = {}
try:
    group = None
    for line in open(sys.argv[1], encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            group = line[1:-1]
        elif group == "Ordavo" and "=" in line:
            key, value = line.split("=", 1)
            value = value.strip()
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            values[key.strip()] = value
except OSError:
    pass
def shown(key):
    return values.get("Config\\" + key, "").replace(" ", "") or "-"
print(shown("MembID"), shown("userid"), "1" if values.get("Config\\chkCust", "0") not in ("", "0") else "0")
PY
    )
    cat <<TXT

  Demo sign-ins (member id $DEMO_MEMBER)
    customer : user $DEMO_USER, password $DEMO_PASSWORD
    supplier : user $DEMO_SUPPLIER_USER, password $DEMO_SUPPLIER_PASSWORD
    staff    : tick 직원 로그인, user $DEMO_STAFF_USER, password $DEMO_STAFF_PASSWORD
TXT
    if [ "$user" = - ]; then
        echo "  The sign-in window opens on member id $member with no user."
    elif [ "$staff" = 1 ]; then
        echo "  The sign-in window opens as it was left: member id $member, user $user, 직원 로그인 ticked."
    else
        echo "  The sign-in window opens as it was left: member id $member, user $user."
    fi
    echo
}
