#!/bin/sh
# Builds the Debian package from a build directory and checks it as a Debian player gets it.
#   check-package.sh BUILD VERSION
# 1. cpack -G DEB makes zantel_VERSION_ARCH.deb; its control fields and contents are those of a
#    Debian game (dpkg-deb), its metadata passes appstreamcli, its manual pages read without a
#    warning, and the launcher unpacked from it answers --version.
# 2. When this machine can take it (root, apt-get, and no zantel installed that a player might
#    be using), the package is installed with apt-get, /usr/games/zantel --version runs from
#    it, and apt-get purge removes every file it brought. Installing in a separate root instead
#    would need a whole Debian system made there (debootstrap), which a test cannot fetch; a
#    machine with a zantel of its own installed, or a user who is not root, gets part 1 only.
# Exit status 0 when everything holds, 77 when the Debian tools are missing, 1 otherwise.
set -eu
# shellcheck source=../scripts/checks.sh
. "$(dirname "$0")/../scripts/checks.sh"

build=$1
version=$2
scratch=$(mktemp -d)
chmod 755 "$scratch"  # apt reads the package as its own unprivileged user
installed=
cleanup() {
    # A failure half-way must not leave the package on the machine.
    if [ -n "$installed" ]; then
        env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q purge zantel zantel-server \
            >/dev/null 2>&1
    fi
    rm -rf -- "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The tools come with the Debian packages in scripts/common.sh's list for the tests.
skip_without cpack dpkg-deb dpkg-shlibdeps file appstreamcli man

field() { dpkg-deb --field "$package" "$1"; }
has_line() { grep -qxF -- "$2" "$1"; }
depends_on() { echo "$depends" | grep -q "\\b$1 (>= "; }  # depends_on PACKAGE: with a version
stripped() { file -b "$1" | grep -q ', stripped'; }
answers_help() { env -u DISPLAY HOME="$scratch/home" "$1" --help | grep -q -- --fullscreen; }
unknown_to_dpkg() {
    status=$(dpkg-query -W -f='${db:Status-Status}' zantel 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = not-installed ]
}

# ---- Building it ---------------------------------------------------------------------------
arch=$(dpkg --print-architecture)
(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack could not make the package" >&2
    exit 1
}
package="$scratch/out/zantel_${version}_$arch.deb"
[ -f "$package" ] || {
    ls -l "$scratch/out" >&2
    echo "FAIL: no $package" >&2
    exit 1
}

# ---- Its control fields ----------------------------------------------------------------------
check "Package is zantel" [ "$(field Package)" = zantel ]
check "Version is $version" [ "$(field Version)" = "$version" ]
check "Architecture is $arch" [ "$(field Architecture)" = "$arch" ]
check "Section is games" [ "$(field Section)" = games ]
check "a Maintainer is named" [ -n "$(field Maintainer)" ]
depends=$(field Depends)
for library in libc6 libsdl2-2.0-0 zlib1g; do
    check "Depends names $library (it says: $depends)" depends_on "$library"
done
check "the description has a summary and a long text" [ "$(field Description | wc -l)" -gt 3 ]
check "the long text does not repeat the summary" \
    [ "$(field Description | sed -n 1p)" != "$(field Description | sed -n 2p | sed 's/^ //')" ]

# ---- Its contents --------------------------------------------------------------------------
dpkg-deb --contents "$package" | awk '{ print $1, $6 }' | sed 's|^\([^ ]*\) \./|\1 /|' >"$scratch/contents"
# Every file with its mode, as Debian expects them.
for entry in \
    "-rwxr-xr-x /usr/games/zantel" \
    "-rwxr-xr-x /usr/lib/games/zantel/zantel" \
    "-rw-r--r-- /usr/share/games/zantel/zantel.vmx" \
    "-rw-r--r-- /usr/share/games/zantel/reglzant.dta" \
    "-rw-r--r-- /usr/share/games/zantel/rulezant.dta" \
    "-rw-r--r-- /usr/share/applications/zantel.desktop" \
    "-rw-r--r-- /usr/share/icons/hicolor/64x64/apps/zantel.png" \
    "-rw-r--r-- /usr/share/icons/hicolor/256x256/apps/zantel.png" \
    "-rw-r--r-- /usr/share/metainfo/io.github.zantel.Zantel.metainfo.xml" \
    "-rw-r--r-- /usr/share/man/man6/zantel.6.gz" \
    "-rw-r--r-- /usr/share/man/fr/man6/zantel.6.gz" \
    "-rw-r--r-- /usr/share/doc/zantel/copyright"; do
    check "the package holds $entry" has_line "$scratch/contents" "$entry"
done
check "every directory is rwxr-xr-x" [ -z "$(grep '^d' "$scratch/contents" | grep -v '^drwxr-xr-x ')" ]
check "nothing lies outside /usr/games, /usr/lib/games/zantel and /usr/share" \
    [ -z "$(awk '$1 !~ /^d/ { print $2 }' "$scratch/contents" |
        grep -v -e '^/usr/games/zantel$' -e '^/usr/lib/games/zantel/' -e '^/usr/share/')" ]

root="$scratch/root"
dpkg-deb --extract "$package" "$root"
check "the game is stripped" stripped "$root/usr/lib/games/zantel/zantel"
check "the shipped pictures are the built ones" cmp -s "$build/data/zantel.vmx" "$root/usr/share/games/zantel/zantel.vmx"
check "the metadata passes appstreamcli" appstreamcli validate --no-net --strict \
    "$root/usr/share/metainfo/io.github.zantel.Zantel.metainfo.xml"
if command -v desktop-file-validate >/dev/null 2>&1; then
    check "the desktop entry is valid" desktop-file-validate "$root/usr/share/applications/zantel.desktop"
fi
for page in man6 fr/man6; do
    # man formats the whole page and reports each roff problem on its error output.
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$page/zantel.6.gz" \
        >"$scratch/page.txt" 2>"$scratch/page.err" || true
    check "the $page page reads without a warning: $(cat "$scratch/page.err")" [ ! -s "$scratch/page.err" ]
    check "the $page page explains --square-pixels" grep -q -- '--square-pixels' "$scratch/page.txt"
done
if command -v lintian >/dev/null 2>&1; then
    # Debian's own checks of a package; notes of the lowest kind (I:) are not failures.
    check "lintian finds no error nor warning" lintian --fail-on error,warning "$package"
fi
check "the unpacked launcher finds its game" \
    [ "$(env -u DISPLAY HOME="$scratch/home" "$root/usr/games/zantel" --version)" = "zantel $version" ]

# ---- The server's own package, made when the server is built -------------------------------
server_package="$scratch/out/zantel-server_${version}_$arch.deb"
if [ -x "$build/zantel-server" ]; then
    check "the server has a package of its own" [ -f "$server_package" ]
    dpkg-deb --contents "$server_package" | awk '{ print $1, $6 }' | sed 's|^\([^ ]*\) \./|\1 /|' \
        >"$scratch/server-contents"
    for entry in \
        "-rwxr-xr-x /usr/games/zantel-server" \
        "-rw-r--r-- /lib/systemd/system/zantel-server.service" \
        "-rw-r--r-- /usr/share/man/man6/zantel-server.6.gz" \
        "-rw-r--r-- /usr/share/man/fr/man6/zantel-server.6.gz" \
        "-rw-r--r-- /usr/share/doc/zantel-server/copyright"; do
        check "the server's package holds $entry" has_line "$scratch/server-contents" "$entry"
    done
    check "the game's package holds nothing of the server's" [ -z "$(grep zantel-server "$scratch/contents")" ]
    server_depends=$(dpkg-deb --field "$server_package" Depends)
    for library in libcpp-httplib0.11 libsqlite3-0 libpq5; do
        check "the server's package depends on $library (it says: $server_depends)" \
            sh -c "echo '$server_depends' | grep -q '\\b$library\\b'"
    done
    dpkg-deb --extract "$server_package" "$scratch/server-root"
    for page in "man6 Moving from SQLite to PostgreSQL" "fr/man6 Passer de SQLite à PostgreSQL"; do
        folder=${page%% *}
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$scratch/server-root/usr/share/man/$folder/zantel-server.6.gz" \
            >"$scratch/page.txt" 2>"$scratch/page.err" || true
        check "the server's $folder page reads without a warning: $(cat "$scratch/page.err")" [ ! -s "$scratch/page.err" ]
        check "the server's $folder page explains moving to PostgreSQL" grep -q "${page#* }" "$scratch/page.txt"
        check "the server's $folder page explains --import" grep -q -- '--import' "$scratch/page.txt"
    done
    if command -v lintian >/dev/null 2>&1; then
        check "lintian finds no error nor warning in the server's package" \
            lintian --fail-on error,warning "$server_package"
    fi
    check "the unpacked server answers --version" \
        [ "$("$scratch/server-root/usr/games/zantel-server" --version)" = "zantel-server $version" ]
    echo "package: the server's package checked"
fi

# ---- Installing and removing it ------------------------------------------------------------
why_not=
if [ "$(id -u)" -ne 0 ]; then
    why_not="not root"
elif ! command -v apt-get >/dev/null 2>&1; then
    why_not="no apt-get"
fi
[ -z "$why_not" ] || echo "package: contents checked; not installed here ($why_not)"
if [ -z "$why_not" ]; then
    # One installation at a time on this machine, whichever build directory tests it.
    exec 9>/var/lock/zantel-package-test
    flock 9
    if dpkg-query -W -f='${db:Status-Status}' zantel 2>/dev/null | grep -qx installed; then
        echo "package: contents checked; not installed here (a zantel is installed already)"
        why_not=taken
    fi
fi
if [ -z "$why_not" ]; then
    installed=yes
    if ! env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q \
        install "$package" >"$scratch/apt.log" 2>&1; then
        cat "$scratch/apt.log" >&2
        echo "FAIL: apt-get could not install the package" >&2
        exit 1
    fi
    check "dpkg knows zantel $version as installed" \
        [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' zantel)" = "installed $version" ]
    dpkg-query -L zantel >"$scratch/files"
    check "/usr/games/zantel --version answers" \
        [ "$(env -u DISPLAY HOME="$scratch/home" /usr/games/zantel --version)" = "zantel $version" ]
    check "/usr/games/zantel --help answers" answers_help /usr/games/zantel
    check "the manual page is found by name" sh -c 'man -w zantel | grep -qx /usr/share/man/man6/zantel.6.gz'
    check "the French one too" sh -c 'man -w -L fr zantel | grep -qx /usr/share/man/fr/man6/zantel.6.gz'
    if [ -f "$server_package" ]; then
        if env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q \
            install "$server_package" >"$scratch/apt.log" 2>&1; then
            check "/usr/games/zantel-server --version answers" \
                [ "$(/usr/games/zantel-server --version)" = "zantel-server $version" ]
            check "the server's manual page is found by name" \
                sh -c 'man -w zantel-server | grep -qx /usr/share/man/man6/zantel-server.6.gz'
            check "the French one too" \
                sh -c 'man -w -L fr zantel-server | grep -qx /usr/share/man/fr/man6/zantel-server.6.gz'
            if command -v systemd-analyze >/dev/null 2>&1; then
                check "the service passes systemd-analyze verify" \
                    systemd-analyze verify /lib/systemd/system/zantel-server.service
            fi
        else
            cat "$scratch/apt.log" >&2
            check "apt-get installs the server's package" false
        fi
        env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q purge zantel-server \
            >"$scratch/apt.log" 2>&1
        check "purge leaves nothing of the server's package" \
            sh -c '[ ! -e /usr/games/zantel-server ] && [ ! -e /lib/systemd/system/zantel-server.service ]'
        echo "package: the server's package installed, run and purged too"
    fi

    if ! env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q purge zantel \
        >"$scratch/apt.log" 2>&1; then
        cat "$scratch/apt.log" >&2
        echo "FAIL: apt-get could not remove the package" >&2
        exit 1
    fi
    installed=
    check "dpkg no longer knows zantel" unknown_to_dpkg
    # Every file and every directory of the package's own is gone; shared ones like
    # /usr/share/man stay.
    left=$(while read -r path; do
        case $path in
        /usr/games/zantel | /usr/lib/games/zantel* | /usr/share/games/zantel* | /usr/share/doc/zantel* | \
            */zantel.desktop | */zantel.png | */*.metainfo.xml | */zantel.6.gz)
            [ ! -e "$path" ] && [ ! -L "$path" ] || echo "$path"
            ;;
        esac
    done <"$scratch/files")
    check "purge leaves nothing of the package behind: $left" [ -z "$left" ]
    check "the file list named the game" grep -qx /usr/lib/games/zantel/zantel "$scratch/files"
    echo "package: installed with apt-get, run and purged"
fi

checks_done "package: every check held"
