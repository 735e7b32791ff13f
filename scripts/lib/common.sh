# Shared by the set-up scripts: the Debian packages the project needs, installed when missing.
# shellcheck shell=bash

ORDAVO_PACKAGES=(
    cmake ninja-build g++ ccache pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql qt6-webengine-dev libgl-dev
    libmariadb-dev mariadb-server-core mariadb-client-core
    libcurl4-openssl-dev libxlsxwriter-dev libzip-dev mdbtools-dev mdbtools qtkeychain-qt6-dev
    libbenchmark-dev fonts-nanum python3 python3-pyftpdlib xvfb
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

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local build=$1
    shift
    cmake -S "$ORDAVO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}
