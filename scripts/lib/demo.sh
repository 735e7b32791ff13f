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
    read -r member user staff < <(awk '
        function value(v) {  # a quoted value of QSettings without its quotes and escapes
            if (v ~ /^".*"$/) { v = substr(v, 2, length(v) - 2); gsub(/\\"/, "\"", v); gsub(/\\\\/, "\\", v) }
            gsub(/ /, "", v)
            return v
        }
        /^\[/ { group = $0; next }
        group == "[Ordavo]" && index($0, "=") {
            key = substr($0, 1, index($0, "=") - 1); v = value(substr($0, index($0, "=") + 1))
            if (key == "Config\\MembID") member = v
            if (key == "Config\\userid") user = v
            if (key == "Config\\chkCust") staff = (v != "" && v != "0")
        }
        END { print (member == "" ? "-" : member), (user == "" ? "-" : user), (staff ? 1 : 0) }' "$1" 2>/dev/null || echo "- - 0")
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
