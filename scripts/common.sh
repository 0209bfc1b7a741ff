# Shared by ./play and ./run-tests: install what the build needs, then configure and build.
set -euo pipefail

ZANTEL_PACKAGES=(cmake g++ pkg-config libsdl2-dev libsdl2-image-dev libgtest-dev libbenchmark-dev
                 xvfb xdotool)

install_missing_packages() {
    local missing=()
    for package in "${ZANTEL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installation des paquets manquants : ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build_zantel() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZANTEL_WERROR="$werror"
    cmake --build build -j "$(nproc)"
}
