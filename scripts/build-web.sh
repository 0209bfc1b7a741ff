#!/usr/bin/env bash
# Builds Zantel for the browser: the whole site (page, zantel.js + zantel.wasm, data files,
# rules page) in build-web/site/, or copied to the folder given. The native build in build/
# comes first: its font compiler and data files go into the site.
#   scripts/build-web.sh [FOLDER]
cd "$(dirname "$0")/.." || exit 1
source scripts/common.sh
# Built already, and no source newer since: nothing to do, so that ./play --web starts at once.
built=build-web/.zantel-site-built
if [ -f "$built" ] && [ -z "$(find CMakeLists.txt cmake src web assets tools scripts -newer "$built" -print -quit)" ]; then
    say "site à jour / site up to date"
else
    install_missing_packages "${ZANTEL_BUILD_PACKAGES[@]}" "${ZANTEL_WEB_PACKAGES[@]}"
    configure_zantel
    build_zantel zantel-fontc zantel-data

    # Debian's emcc finds its JavaScript modules only through NODE_PATH.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    configure_zantel build-web emcmake cmake -DZANTEL_NATIVE_BUILD="$PWD/build" >/dev/null
    touch "$built.new"
    cmake --build build-web -j "$(job_count)"
    mv "$built.new" "$built"
fi

if [ $# -gt 0 ]; then
    mkdir -p "$1"
    cp -R build-web/site/. "$1/"
    say "site dans / site in $1"
else
    say "site dans / site in build-web/site"
fi
