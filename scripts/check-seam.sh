#!/bin/sh
# Fails when an include line crosses the seam between the game, the platform layer and the
# backends (docs/architecture.md, "The seam"). Run from anywhere; prints each crossing.
cd "$(dirname "$0")/.." || exit 2
crossings=0

# cross FILE LINE WHY: reports one crossing.
cross() {
    echo "$1: $2  <- $3"
    crossings=$((crossings + 1))
}

# The includes of the C++ files under the folders, as "file<TAB>header" lines; in one pass, as
# the quick tests run this too.
includes() {
    find "$@" \( -name '*.cpp' -o -name '*.h' \) -exec grep -H '^[[:space:]]*#[[:space:]]*include' {} + |
        sed -n 's/^\([^:]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1	\2/p' | sort
}

# The game: its own folders, the platform header and the build's version.
for line in $(includes src/frame src/field src/render src/screens src/recording | tr '\t' '|'); do
    file=${line%%|*} header=${line#*|}
    case $header in
    \"frame/* | \"field/* | \"render/* | \"screens/* | \"recording/* | \"platform/platform.h\" | \"version.h\" | \<*) ;;
    *) cross "$file" "$header" "the game includes only platform/platform.h and its own headers" ;;
    esac
    case $header in \<SDL* | \<emscripten*) cross "$file" "$header" "the game knows no backend library" ;; esac
done

# The platform layer: its own headers, nothing of the game or of a backend.
for line in $(includes src/platform | tr '\t' '|'); do
    file=${line%%|*} header=${line#*|}
    case $header in
    \"platform/* | \"font_data.inc\" | \<*) ;;
    *) cross "$file" "$header" "the platform layer includes neither the game nor a backend" ;;
    esac
    case $header in \<SDL* | \<emscripten* | \<zlib*) cross "$file" "$header" "the platform layer is plain C++" ;; esac
done

# The backends: the platform layer and the shared backend code; each backend only its own
# folder besides, and the shared code no backend of its own.
for line in $(includes src/backends | tr '\t' '|'); do
    file=${line%%|*} header=${line#*|}
    folder=${file%/*} folder=${folder##*/}
    case $header in
    \"platform/platform.h\" | \"platform/backend.h\" | \"backends/shared/* | \"backends/"$folder"/* | \<*) ;;
    \"frame/* | \"field/* | \"render/* | \"screens/* | \"recording/* | \"version.h\")
        cross "$file" "$header" "a backend includes nothing of the game" ;;
    *) cross "$file" "$header" "a backend includes the platform headers, the shared code and its own folder" ;;
    esac
done

# The proof stands outside the game, as a tool does: the game, the platform layer and the
# headless backend, never a window's backend.
for line in $(includes src/proof | tr '\t' '|'); do
    file=${line%%|*} header=${line#*|}
    case $header in
    \"proof/* | \"frame/* | \"field/* | \"render/* | \"screens/* | \"recording/* | \"platform/* | \"backends/headless/* | \<*) ;;
    *) cross "$file" "$header" "the proof plays with the game and the headless backend only" ;;
    esac
done

# The server knows the game only through the proof.
for line in $(includes src/server | tr '\t' '|'); do
    file=${line%%|*} header=${line#*|}
    case $header in
    \"server/* | \"proof/proof.h\" | \"version.h\" | \<*) ;;
    *) cross "$file" "$header" "the server includes the proof's header only" ;;
    esac
done

# The programs: the game's start and its recordings, their own backend and their own folder.
for line in $(includes src/desktop src/browser | tr '\t' '|'); do
    file=${line%%|*} header=${line#*|}
    case $file:$header in
    *:\"frame/frame.h\" | *:\"recording/recording.h\" | *:\"platform/platform.h\" | *:\"version.h\" | *:\<*) ;;
    src/desktop/*:\"desktop/* | src/desktop/*:\"backends/sdl/* | src/browser/*:\"backends/web/*) ;;
    *) cross "$file" "$header" "a program includes the game's start and recordings, its own backend and its own folder" ;;
    esac
done

if [ "$crossings" -ne 0 ]; then
    echo "$crossings include(s) cross the seam" >&2
    exit 1
fi
echo "the seam holds: $(includes src/frame src/field src/render src/screens src/recording src/platform src/backends src/proof src/desktop src/browser src/server | wc -l) include lines checked"
