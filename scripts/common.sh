# Shared by ./play, ./run-tests and the build and test scripts: install the Debian packages
# the build needs, then configure and build a release build in build/.
set -euo pipefail

# Building the game, its tests and benchmarks.
ZANTEL_BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev zlib1g-dev libx11-dev libxext-dev libgtest-dev libbenchmark-dev)
# Running the window tests on a machine without a screen, the fuzzers (clang's libFuzzer),
# making and checking the Debian package, the browser test (Chromium driven from Node.js), and
# the server's tests on a PostgreSQL server of their own.
ZANTEL_TEST_PACKAGES=(xvfb xdotool openbox x11-utils clang libclang-rt-14-dev
    dpkg-dev file appstream man-db lintian desktop-file-utils chromium nodejs postgresql python3)
# Building the browser version (scripts/build-web.sh).
ZANTEL_WEB_PACKAGES=(emscripten python3 terser brotli)
# Building zantel-server, which serves the browser version and its hall of fame: HTTP, JSON,
# SQLite, PostgreSQL's client library, and OpenSSL's hashes.
ZANTEL_SERVER_PACKAGES=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)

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

# install_browser_test_tools: puppeteer-core, pinned in tests/browser/package-lock.json, with
# `npm ci`, again only when the lock file has changed since the last install. It drives the
# Debian Chromium installed above and downloads no browser. Without the registry the browser
# test is skipped, except in CI, where it must run.
install_browser_test_tools() {
    local dir=tests/browser
    local stamp=$dir/node_modules/.zantel-package-lock.json
    cmp -s "$dir/package-lock.json" "$stamp" && return 0
    # Debian's nodejs comes without npm; a Node.js from elsewhere brings its own.
    command -v npm >/dev/null || install_missing_packages npm
    say "installation de puppeteer-core / installing puppeteer-core (npm ci)"
    if (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
        cp "$dir/package-lock.json" "$stamp"
    elif [ "${CI:-}" = "true" ]; then
        return 1
    else
        say "npm ci a échoué : le test dans le navigateur sera sauté / npm ci failed: the browser test will be skipped"
    fi
}

# configure_zantel [DIR [CONFIGURE...]]: a release build in DIR (build/ by default), warnings as
# errors in CI; CONFIGURE is the command that configures it (cmake by default, with any
# options of its own after it).
configure_zantel() {
    local dir=${1:-build} werror=OFF configure=(cmake)
    [ $# -gt 1 ] && configure=("${@:2}")
    [ "${CI:-}" = "true" ] && werror=ON
    # A build directory made for another checkout (the tree was moved or copied) would make
    # cmake refuse; start that one afresh.
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qxF -e "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" -e "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" \
            "$dir/CMakeCache.txt"; then
        say "$dir/ venait d'un autre dossier, reconfiguration / $dir/ came from elsewhere, configuring anew"
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    # Configured already, the same way: the build itself runs cmake again when a CMake file
    # changes, so a run with nothing changed starts at once.
    local how="${configure[*]} -DCMAKE_BUILD_TYPE=Release -DZANTEL_WERROR=$werror"
    if [ -f "$dir/CMakeCache.txt" ] && [ -f "$dir/Makefile" ] && [ "$(cat "$dir/.zantel-configured" 2>/dev/null)" = "$how" ]; then
        return 0
    fi
    "${configure[@]}" -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZANTEL_WERROR="$werror"
    printf '%s\n' "$how" >"$dir/.zantel-configured"
}

# job_count: how many compile or test jobs the scripts run at once: ZANTEL_JOBS when set,
# else one a processor.
job_count() {
    echo "${ZANTEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}

# configure_server: build/ configured again when it was configured before the server's packages
# were installed (cmake looks for them only when it configures).
configure_server() {
    [ -f build/CMakeFiles/zantel-server.dir/build.make ] || cmake build >/dev/null
}

# build_zantel [TARGET...]: everything, or only the targets named.
build_zantel() {
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build build -j "$(job_count)" "${targets[@]}"
}
