#!/bin/sh
# The seam check against each way across the seam it must catch: every case writes one leak
# into a copy of the tree (and, for a symbol, builds its object file beside the real ones), and
# the check must fail naming it. The copy as it is must pass.
#   tests/seam/leaks.sh BUILD CXX
set -u
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
compiler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check CASE FILE TEXT EXPECTED [object]: writes TEXT as FILE in a fresh copy of src/, builds
# it when asked, and expects the check to fail with EXPECTED in what it prints (to pass, when
# EXPECTED is empty).
check() {
    name=$1 file=$2 text=$3 expected=$4 build_it=${5:-}
    rm -rf "$work/tree" "$work/objects"
    mkdir -p "$work/tree" "$work/objects"
    cp -R "$source_tree/src" "$work/tree/src"
    if [ -n "$file" ]; then
        mkdir -p "$work/tree/${file%/*}"
        printf '%s\n' "$text" >"$work/tree/$file"
    fi
    if [ -n "$build_it" ]; then
        object=$work/objects/CMakeFiles/leak.dir/$file.o
        mkdir -p "${object%/*}"
        "$compiler" -std=c++20 -I "$work/tree/src" -I "$build/generated" -c -x c++ "$work/tree/$file" -o "$object" ||
            { echo "FAIL $name: the leak does not build"; failures=$((failures + 1)); return; }
    fi
    # The object files are read for the symbol cases and the tree as it is; an include alone
    # needs none.
    objects="$build $work/objects"
    [ -z "$build_it" ] && [ -n "$expected" ] && objects=
    output=$(sh "$source_tree/scripts/check-seam.sh" --tree "$work/tree" $objects 2>&1)
    status=$?
    if [ -z "$expected" ]; then
        [ $status -eq 0 ] && echo "ok   $name" && return
        echo "FAIL $name: the tree as it is fails the check"
    elif [ $status -eq 1 ] && printf '%s\n' "$output" | grep -qF -- "$expected"; then
        echo "ok   $name: $(printf '%s\n' "$output" | grep -F -- "$expected" | head -1)"
        return
    else
        echo "FAIL $name: expected a failure naming \"$expected\""
    fi
    printf '%s\n' "$output" | sed 's/^/     /'
    failures=$((failures + 1))
}

#     case                        file                               text                                                        expected                                       build
check "the tree as it is"         ""                                 ""                                                          ""
check "backend uses a game global" src/backends/sdl/leak.cpp         "extern bool quitRequested;
bool LeakQuit() { return quitRequested; }"                                                                                         "src/backends/sdl/leak.cpp: uses quitRequested" object
check "game calls a backend"      src/frame/leak.cpp                 "void BackendBandStepShown();
void LeakStep() { BackendBandStepShown(); }"                                                                                       "src/frame/leak.cpp: uses BackendBandStepShown()" object
check "shared code uses a backend" src/backends/shared/leak.cpp      "void EnsureWindow();
void LeakWindow() { EnsureWindow(); }"                                                                                             "src/backends/shared/leak.cpp: uses EnsureWindow()" object
check "program uses the board"    src/desktop/leak.cpp               "extern int score;
int LeakScore() { return score; }"                                                                                                 "src/desktop/leak.cpp: uses score" object
check "X11 in the game"           src/render/leak.cpp                "#include <X11/Xlib.h>"                                     "src/render/leak.cpp: #include <X11/Xlib.h>"
check "zlib in the platform"      src/platform/leak.cpp              "#include <zlib.h>"                                         "src/platform/leak.cpp: #include <zlib.h>"
check "SDL in the web backend"    src/backends/web/leak.cpp          "#include <SDL.h>"                                          "src/backends/web/leak.cpp: #include <SDL.h>"
check "a path through .."         src/frame/leak.cpp                 '#include "frame/../backends/sdl/sdl_backend.h"'            'src/frame/leak.cpp: #include "frame/../backends/sdl/sdl_backend.h"'
check "an include by a macro"     src/frame/leak.cpp                 '#define LEAK "backends/sdl/sdl_backend.h"
#include LEAK'                                                                                                                     "src/frame/leak.cpp: #include LEAK"
check "a .hpp file"               src/screens/leak.hpp               '#include "backends/web/web_backend.h"'                     "src/screens/leak.hpp: #include"
check "a .inc file"               src/field/leak.inc                 '#include "backends/headless/headless.h"'                   "src/field/leak.inc: #include"
check "a file outside the rooms"  src/main.cpp                       '#include "frame/frame.h"'                                  "src/main.cpp:"
check "backend includes the game" src/backends/headless/leak.cpp     '#include "screens/screens.h"'                              'src/backends/headless/leak.cpp: #include "screens/screens.h"'
check "platform includes a backend" src/platform/leak.cpp            '#include "backends/shared/key_wait.h"'                     'src/platform/leak.cpp: #include "backends/shared/key_wait.h"'
check "program takes another's backend" src/browser/leak.cpp         '#include "backends/sdl/sdl_backend.h"'                     'src/browser/leak.cpp: #include "backends/sdl/sdl_backend.h"'
check "backend includes files.h"  src/backends/sdl/leak.cpp          '#include "platform/files.h"'                               'src/backends/sdl/leak.cpp: #include "platform/files.h"'

[ $failures -eq 0 ] || { echo "$failures case(s) got past the seam check" >&2; exit 1; }
