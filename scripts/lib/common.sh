# Shared by the set-up scripts: the Debian packages the project needs, installed when missing.
# shellcheck shell=bash

ORDAVO_PACKAGES=(
    cmake ninja-build g++ ccache pkg-config clang libclang-rt-14-dev lld
    qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql qt6-webengine-dev libgl-dev qt6-translations-l10n
    libmariadb-dev mariadb-server-core mariadb-client-core eatmydata
    libcurl4-openssl-dev libxlsxwriter-dev libzip-dev mdbtools-dev mdbtools libsqlite3-dev qtkeychain-qt6-dev
    libbenchmark-dev fonts-nanum python3 python3-pyftpdlib xvfb xdotool openbox x11-utils poppler-utils python3-openpyxl
    ibus ibus-hangul dbus-daemon faketime
)

ensure_packages() {
    local missing=()
    local p
    for p in "${ORDAVO_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [--target TARGET]... [cmake options...]
# Configures BUILD_DIR and builds the named targets, or everything (tests, benchmarks) when no
# target is named, with one compiler job per processor (ORDAVO_BUILD_JOBS sets the number).
configure_and_build() {
    local build=$1
    local jobs=${ORDAVO_BUILD_JOBS:-$(nproc)}
    shift
    local targets=()
    while [ $# -ge 2 ] && [ "$1" = --target ]; do
        targets+=("$2")
        shift 2
    done
    cmake -S "$ORDAVO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
    else
        cmake --build "$build" --parallel "$jobs"
    fi
}
