# Shared by ./play and ./run-tests: install the Debian packages the build needs, then
# configure and build a release build in build/.
set -euo pipefail

# Building the game, its tests and benchmarks.
ZANTEL_BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev zlib1g-dev libx11-dev libgtest-dev libbenchmark-dev)
# Running the window tests on a machine without a screen, the fuzzers (clang's libFuzzer), and
# making and checking the Debian package.
ZANTEL_TEST_PACKAGES=(xvfb xdotool clang libclang-rt-14-dev
    dpkg-dev file appstream man-db lintian desktop-file-utils)
# Building the browser version (scripts/build-web.sh) and serving it.
ZANTEL_WEB_PACKAGES=(emscripten python3)

say() { printf 'zantel: %s\n' "$*" >&2; }

package_installed() {
    local status
    status=$(dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null || true)
    grep -qx installed <<<"$status"
}

# install_missing_packages PACKAGE...: apt-get (through sudo when not root), and only when
# something is missing, so a ready machine is never touched.
install_missing_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        say "pas de Debian ici : installez vous-même $* / not Debian: install $* yourself"
        return 0
    fi
    local missing=() package
    for package in "$@"; do
        package_installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            say "paquets manquants / missing packages: ${missing[*]}"
            say "installez-les en root / install them as root: apt-get install ${missing[*]}"
            return 1
        fi
        sudo=(sudo)
    fi
    say "installation des paquets manquants / installing missing packages: ${missing[*]}"
    # The lock timeout waits for an automatic update that holds the package database.
    local apt=(apt-get -o DPkg::Lock::Timeout=300 -y -q)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "${missing[@]}"
}

# configure_zantel: a release build in build/, warnings as errors in CI.
configure_zantel() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    # A build directory made for another checkout (the tree was moved or copied) would make
    # cmake refuse; start that one afresh.
    if [ -f build/CMakeCache.txt ] &&
        ! grep -qxF -e "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" -e "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" \
            build/CMakeCache.txt; then
        say "build/ venait d'un autre dossier, reconfiguration / build/ came from elsewhere, configuring anew"
        rm -rf build/CMakeCache.txt build/CMakeFiles
    fi
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZANTEL_WERROR="$werror"
}

# build_zantel [TARGET...]: everything, or only the targets named.
build_zantel() {
    local jobs targets=()
    jobs=$(nproc 2>/dev/null || echo 2)
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build build -j "$jobs" "${targets[@]}"
}
