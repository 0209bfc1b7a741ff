#!/bin/sh
# Fails when the game, the platform layer, the backends or the programs reach across the seam
# between them (docs/architecture.md, "The seam"): as their include lines say, and, given build
# folders, as the linker sees it, from the symbols each object file uses and where each is
# defined. Prints each crossing, with the file and the rule it breaks.
#   scripts/check-seam.sh [--tree DIR] [BUILD...]
# DIR is the source tree (this one by default); every object file under a BUILD folder built
# from one of its sources is read with nm. With no BUILD, the include lines alone.
tree=$(dirname "$0")/..
if [ "${1:-}" = --tree ]; then
    tree=$2
    shift 2
fi
builds=
for build in "$@"; do builds="$builds $(cd "$build" && pwd)" || exit 2; done
cd "$tree" || exit 2

# The folder each file belongs to, as the rules below name them: the game (frame, field,
# render, screens, recording), the platform layer, each backend, the proof and each program.
# version.h.in is the build's, for the generated version.h.
room_awk='
function room_of(path,    r) {
    if (path ~ /^src\/(frame|field|render|screens|recording)\//) return "game"
    if (path ~ /^src\/platform\//) return "platform"
    if (path ~ /^src\/backends\/shared\//) return "shared"
    r = path
    if (path ~ /^src\/backends\/(sdl|headless|web)\//) sub(/^src\/backends\//, "", r)
    else if (path ~ /^src\/(proof|desktop|browser|server)\//) sub(/^src\//, "", r)
    else return ""
    sub(/\/.*/, "", r)
    return r
}
function part_of(path,    p) { p = path; sub(/^src\//, "", p); sub(/\/.*/, "", p); return p }'

crossings=$(
    {
        # Every file of src/ lies in a folder of the seam.
        find src -type f ! -path src/version.h.in | awk "$room_awk"'
            room_of($0) == "" { print $0 ":  <- every file of src/ lies in a folder the seam check knows" }'

        # The include lines, of every file whatever its name ends with.
        grep -rH '^[[:space:]]*#[[:space:]]*include' src | awk "$room_awk"'
        function cross(why) { print file ": " line "  <- " why }
        function standard(name) { return name !~ /[.\/]/ }
        function posix(name) { return name ~ /^(sys\/[a-z]+\.h|unistd\.h|fcntl\.h|dirent\.h|signal\.h|errno\.h|time\.h)$/ }
        {
            file = $0; sub(/:.*/, "", file)
            line = substr($0, length(file) + 2); sub(/^[ \t]+/, "", line)
            room = room_of(file)
            if (room == "") next
            if (!match(line, /include[ \t]*("[^"]*"|<[^>]*>)/)) {
                cross("an include names its header in quotes or brackets, so that it can be checked")
                next
            }
            header = substr(line, RSTART, RLENGTH); sub(/^include[ \t]*/, "", header)
            name = substr(header, 2, length(header) - 2)
            line = "#include " header
            if (name ~ /(^|\/)\.\.?\//) { cross("an include names its header by its own path, without . or .."); next }
            game = name ~ /^(frame|field|render|screens|recording)\//
            if (header ~ /^</) {
                library = name ~ /^(SDL|X11\/)/ ? "sdl" : name ~ /^emscripten/ ? "web" : name ~ /^zlib\.h$/ ? "shared" : ""
                if (room == "game" && !standard(name)) cross("the game includes only the C++ standard library")
                else if (room == "platform" && !standard(name) && !posix(name))
                    cross("the platform layer is plain C++ over the system")
                else if (library != "" && room != library)
                    cross("a backend library belongs to its backend: " name " to backends/" library)
                next
            }
            if (room == "game") {
                if (!game && name != "platform/platform.h" && name != "version.h")
                    cross("the game includes only platform/platform.h and its own headers")
            } else if (room == "platform") {
                if (name !~ /^platform\// && name != "font_data.inc")
                    cross("the platform layer includes neither the game nor a backend")
            } else if (room == "proof") {
                if (!game && name !~ /^(proof|backends\/headless)\// && name != "platform/platform.h" && name != "platform/backend.h")
                    cross("the proof plays with the game and the headless backend only")
            } else if (room == "server") {
                if (name !~ /^server\// && name != "proof/proof.h" && name != "version.h")
                    cross("the server includes only proof/proof.h and its own folder")
            } else if (room == "desktop" || room == "browser") {
                backend = room == "desktop" ? "sdl" : "web"
                if (name != "frame/frame.h" && name != "recording/recording.h" && name != "platform/platform.h" &&
                    name != "version.h" && index(name, room "/") != 1 && index(name, "backends/" backend "/") != 1)
                    cross("a program includes the game start and recordings, its own backend and its own folder")
            } else if (game || name == "version.h") {
                cross("a backend includes nothing of the game")
            } else if (name != "platform/platform.h" && name != "platform/backend.h" && name !~ /^backends\/shared\// &&
                       (room == "shared" || index(name, "backends/" room "/") != 1)) {
                cross("a backend includes the platform headers, the shared code and its own folder")
            }
        }'

        # What the linker sees: each object file's undefined symbols, against the strong
        # definitions of all of them. An object whose source is gone (a file moved) is left out.
        objects=$(
            [ -n "$builds" ] && find $builds -name '*.o' -path '*/src/*' | while read -r object; do
                source=src/${object#*/src/}
                [ -f "${source%.o}" ] && echo "$object"
            done
        )
        # nm -A names the object before each symbol: "OBJECT:VALUE TYPE NAME", "OBJECT: U NAME".
        [ -n "$objects" ] && {
            nm -A -g --defined-only $objects | sed 's/:/ /' | awk 'NF == 4 && $3 ~ /^[TDBRGSC]$/ { print "def", $1, $4 }'
            nm -A -u $objects | sed 's/:/ /' | awk '{ print "use", $1, $3 }'
        } | sed 's#^\([a-z]*\) [^ ]*/src/\([^ ]*\)\.o #\1 src/\2 #' | awk "$room_awk"'
        $1 == "def" { where[$3] = where[$3] " " $2; next }
        { uses[++n] = $2 " " $3 }
        function allowed(user, part, to, toPart, symbol) {
            if (to == user) return 1
            if (user == "game") return to == "game" || to == "platform"
            if (user == "platform") return to == "platform" || symbol ~ /^_Z[0-9]+Backend/
            if (user == "proof") return to == "game" || to == "platform" || to == "shared" || to == "headless"
            if (user == "server") return to == "proof" || to == "platform"
            if (user == "desktop" || user == "browser")
                return (to == "game" && (toPart == "frame" || toPart == "recording")) || to == "platform" || to == "shared" ||
                       to == (user == "desktop" ? "sdl" : "web")
            return to == "platform" || to == "shared"
        }
        function why(user) {
            if (user == "game") return "the game calls only the platform layer"
            if (user == "platform") return "the platform layer calls nothing of the game and of a backend only its Backend procedures"
            if (user == "proof") return "the proof plays with the game and the headless backend only"
            if (user == "server") return "the server knows the game only through the proof"
            if (user == "desktop" || user == "browser") return "a program starts the game (frame), reads its recordings and uses its own backend"
            if (user == "shared") return "the shared backend code uses the platform layer only"
            return "a backend uses the platform layer, the shared code and its own folder, nothing of the game"
        }
        END {
            for (i = 1; i <= n; ++i) {
                split(uses[i], u, " ")
                file = u[1]; symbol = u[2]
                if (!(symbol in where)) continue
                user = room_of(file); userPart = part_of(file)
                count = split(where[symbol], defs, " ")
                ok = 0
                for (d = 1; d <= count && !ok; ++d)
                    ok = defs[d] == file || allowed(user, userPart, room_of(defs[d]), part_of(defs[d]), symbol)
                if (!ok) print file ": uses " symbol " (" defs[1] ")  <- " why(user)
            }
        }' |
            sort -u | c++filt
    } | sort -u
)

if [ -n "$crossings" ]; then
    printf '%s\n' "$crossings"
    echo "$(printf '%s\n' "$crossings" | wc -l) crossing(s) of the seam" >&2
    exit 1
fi
objects=0
[ -n "$builds" ] && objects=$(find $builds -name '*.o' -path '*/src/*' | wc -l)
echo "the seam holds: $(grep -r '^[[:space:]]*#[[:space:]]*include' src | wc -l) include lines and $objects object files checked"
