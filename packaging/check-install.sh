#!/bin/sh
# Installs a build into a scratch prefix (with spaces and accents in every path) and checks
# what players get.
#   check-install.sh BUILD launcher  - the layout, and the launcher's work with a stand-in for
#                                      the game: the player's directory, the copies and their
#                                      repair, the score file left alone, the options passed
#                                      on, symbolic links, failures
#   check-install.sh BUILD window    - the installed game itself in a virtual X display:
#                                      Escape on the notice ends it with status 0 and a fresh
#                                      score file in the player's directory; the window's
#                                      settings kept, and options held for one run
# Exit status 0 when everything holds, 77 when the window check cannot run here, 1 otherwise.
set -eu
# shellcheck source=../scripts/checks.sh
. "$(dirname "$0")/../scripts/checks.sh"
# shellcheck source=../scripts/xvfb.sh
. "$(dirname "$0")/../scripts/xvfb.sh"

build=$1
mode=$2
scratch=$(mktemp -d)
xserver=
game=
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
    rm -rf -- "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

same() { [ -f "$1" ] && [ -f "$2" ] && cmp -s -- "$1" "$2"; }  # never waits on a FIFO
is_copy() { [ -f "$2" ] && [ ! -L "$2" ] && same "$1" "$2"; }  # is_copy SHIPPED COPY

prefix="$scratch/pr éfix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    exit 1
}
launcher="$prefix/bin/zantel"
shared="$prefix/share/zantel"
binary="$prefix/libexec/zantel/zantel"
home="$scratch/ma maison"
mkdir -p -- "$home"

if [ "$mode" = window ]; then
    skip_without Xvfb xdotool
    start_xvfb "$scratch" 1024x768x24 || { echo "FAIL: no X server" >&2; exit 1; }

    # play [ACTION [ARGUMENT...]]: starts the installed game with the arguments, does ACTION
    # once its window shows (key:KEY presses a key, size:WIDTHxHEIGHT resizes the window, -
    # nothing), then presses Escape until the game ends; its exit status in $status.
    play() {
        action=${1:--}
        [ $# -eq 0 ] || shift
        # As from a terminal: a background job of a script would start with SIGINT and SIGQUIT
        # ignored.
        env --default-signal -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" SDL_VIDEODRIVER=x11 \
            SDL_AUDIODRIVER=dummy "$launcher" "$@" >"$scratch/game.out" 2>&1 &
        game=$!
        tries=0
        window=
        until window=$(xdotool search --pid "$game" 2>/dev/null | head -n 1) && [ -n "$window" ]; do
            tries=$((tries + 1))
            if [ "$tries" -gt 300 ] || ! kill -0 "$game" 2>/dev/null; then
                # A loaded machine's X server has been seen to refuse a connection it takes
                # a moment later: one more start, said on the output, before failing.
                if [ -z "${restarted:-}" ] && grep -q 'x11 not available' "$scratch/game.out" 2>/dev/null; then
                    echo "note: the X server refused the game once; starting it again (X log: $(tail -n 3 "$scratch/xvfb.log"))" >&2
                    restarted=yes
                    play "$action" "$@"
                    restarted=
                    return
                fi
                cat "$scratch/game.out" >&2
                echo "FAIL: the installed game showed no window" >&2
                exit 1
            fi
            sleep 0.1
        done
        timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
        case $action in
        key:*) xdotool key --clearmodifiers "${action#key:}" 2>/dev/null ;;
        size:*)
            size=${action#size:}
            xdotool windowsize "$window" "${size%x*}" "${size#*x}" 2>/dev/null || :
            sleep 0.5
            ;;
        signal:*) kill -s "${action#signal:}" "$game" ;;
        geometry) xdotool getwindowgeometry --shell "$window" >"$scratch/geometry" 2>/dev/null ;;
        esac
        # A key ends the notice and stays waiting; Escape on the title screen then ends the game.
        tries=0
        while kill -0 "$game" 2>/dev/null; do
            tries=$((tries + 1))
            if [ "$tries" -gt 300 ]; then
                echo "FAIL: the installed game did not end on Escape" >&2
                exit 1
            fi
            # The game may have ended since kill -0: the key then finds no window.
            [ $((tries % 10)) -ne 1 ] || xdotool key --clearmodifiers Escape 2>/dev/null || :
            sleep 0.1
        done
        status=0
        wait "$game" || status=$?
        game=
    }
    settings="$home/.config/zantel/zantel.conf"
    setting() { sed -n "s/^$1=//p" "$settings" 2>/dev/null; }  # setting KEY: its value in the file

    play
    check "the game ends with status 0 (it said: $(cat "$scratch/game.out"))" [ "$status" -eq 0 ]
    playerdir="$home/.local/share/zantel"
    check "the game made its score file in the player's directory" [ -f "$playerdir/scorzant.dta" ]
    check "the score file holds the ten default slots" \
        [ "$(wc -c <"$playerdir/scorzant.dta" 2>/dev/null || echo 0)" -eq 130 ]
    check "the pictures were copied for the game" same "$shared/zantel.vmx" "$playerdir/zantel.vmx"
    # The settings file is written only when a setting changed.
    check "nothing changed: no settings file was written" [ ! -e "$settings" ]

    # The options hold for one run: left as they were, they are not remembered.
    play - --square-pixels
    check "a run with --square-pixels ends with status 0 (it said: $(cat "$scratch/game.out"))" [ "$status" -eq 0 ]
    check "... and leaves square pixels unremembered" [ "$(setting square-pixels)" != true ]
    # What the player changes is remembered.
    play key:F11
    check "a run with F11 pressed ends with status 0" [ "$status" -eq 0 ]
    check "... and square pixels are remembered" [ "$(setting square-pixels)" = true ]
    play size:700x500
    check "a run with the window resized ends with status 0" [ "$status" -eq 0 ]
    check "... and its size is remembered (the file says: $(cat "$settings"))" \
        [ "$(setting width)x$(setting height)" = 700x500 ]
    check "... and square pixels still" [ "$(setting square-pixels)" = true ]

    # A closed terminal (SIGHUP) or SIGQUIT ends the game as SIGTERM and SIGINT do, the way
    # "Quitter" does, which keeps a name being typed.
    for signal in TERM INT HUP QUIT; do
        play signal:$signal
        check "SIG$signal ends the game as \"Quitter\" does (status $status)" [ "$status" -eq 0 ]
    done

    # A size larger than the display (here 1024 x 768) opens the default window instead.
    printf 'width=16384\nheight=16384\n' >"$settings"
    play geometry
    check "a run with a huge size in the settings ends with status 0" [ "$status" -eq 0 ]
    check "... in the default window (it had $(tr '\n' ' ' <"$scratch/geometry"))" \
        grep -qx 'WIDTH=800' "$scratch/geometry"
    rm -f -- "$settings"

    # A damaged settings file, or a FIFO in its place, never stops the game.
    head -c 3000 "$shared/zantel.vmx" >"$settings"
    cp -- "$settings" "$scratch/damaged.conf"
    play
    check "a run with a damaged settings file ends with status 0 (it said: $(cat "$scratch/game.out"))" \
        [ "$status" -eq 0 ]
    check "... and the file, no setting changed, is left as it was" \
        same "$settings" "$scratch/damaged.conf"
    rm -f -- "$settings"
    mkfifo -- "$settings"
    play
    check "a run with a FIFO for settings ends with status 0 (it said: $(cat "$scratch/game.out"))" \
        [ "$status" -eq 0 ]
    check "... and the FIFO is left alone" [ -p "$settings" ]
    checks_done "install.window: the installed game started and ended cleanly"
fi

# ---- The layout ----------------------------------------------------------------------
check "the launcher is an executable bin/zantel" [ -x "$launcher" ]
check "the game is in libexec/zantel/" [ -x "$binary" ]
for name in zantel.vmx reglzant.dta rulezant.dta; do
    check "share/zantel/$name is the built one" same "$build/data/$name" "$shared/$name"
done
check "the desktop entry is installed" [ -f "$prefix/share/applications/zantel.desktop" ]
for size in 64 256; do
    check "the ${size}px icon is installed" [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/zantel.png" ]
done
check "the AppStream metadata is installed" [ -f "$prefix/share/metainfo/io.github.zantel.Zantel.metainfo.xml" ]
for page in man6 fr/man6; do
    check "the manual page $page/zantel.6.gz is installed" [ -f "$prefix/share/man/$page/zantel.6.gz" ]
done
for place in games lib/games share/games share/doc/zantel; do
    check "nothing of the Debian package's layout is installed ($place)" [ ! -e "$prefix/$place" ]
done
if command -v desktop-file-validate >/dev/null 2>&1; then
    check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/zantel.desktop"
fi

# ---- The launcher, with a stand-in for the game ------------------------------------------
# The stand-in notes where it runs and what it finds there, makes a score file as the game
# would on a first run, and ends with the status it is asked for.
report="$scratch/report"
cat >"$binary" <<'EOF'
#!/bin/sh
pwd -P >"$ZANTEL_CHECK_REPORT"
echo "$#" >>"$ZANTEL_CHECK_REPORT"
for argument in "$@"; do echo "$argument" >>"$ZANTEL_CHECK_REPORT"; done
[ -e scorzant.dta ] || printf 'scores of a first run' >scorzant.dta
exit "${ZANTEL_CHECK_STATUS:-0}"
EOF
chmod +x "$binary"
run() {  # run HOME XDG_DATA_HOME|- [STATUS [ARGUMENT...]]: the launcher's exit status
    runhome=$1
    runxdg=$2
    runstatus=${3:-0}
    shift 2
    [ $# -eq 0 ] || shift
    # The timeout stops a launcher that waits for ever (on a FIFO, say).
    if [ "$runxdg" = - ]; then
        env -u XDG_DATA_HOME HOME="$runhome" ZANTEL_CHECK_REPORT="$report" ZANTEL_CHECK_STATUS="$runstatus" \
            timeout 20 "$launcher" "$@" 2>"$scratch/launcher.err"
    else
        env HOME="$runhome" XDG_DATA_HOME="$runxdg" ZANTEL_CHECK_REPORT="$report" \
            ZANTEL_CHECK_STATUS="$runstatus" timeout 20 "$launcher" "$@" 2>"$scratch/launcher.err"
    fi
}
# The launcher runs from a directory of no importance: the game answers some options where it
# is started.
mkdir -p -- "$scratch/ailleurs/cwd"
cd -- "$scratch/ailleurs/cwd"
ran_in() { [ "$(head -n 1 "$report")" = "$(cd -- "$1" && pwd -P)" ]; }

# First run: the default directory is made and filled. The shipped files are dated in the
# past, as those of a package built long before it is played.
playerdir="$home/.local/share/zantel"
touch -d '2020-01-01 00:00' -- "$shared/zantel.vmx" "$shared/reglzant.dta" "$shared/rulezant.dta"
check "a first run succeeds" run "$home" -
check "the game runs in ~/.local/share/zantel" ran_in "$playerdir"
check "the game gets no arguments" [ "$(sed -n 2p "$report")" = 0 ]
for name in zantel.vmx reglzant.dta rulezant.dta; do
    check "$name is copied on the first run" same "$shared/$name" "$playerdir/$name"
done

# Later runs: the player's scores stay; a copy that differs from the shipped file is replaced,
# whatever its date: an old one, and a damaged one newer than the shipped file.
printf 'the player\047s best scores' >"$playerdir/scorzant.dta"
cp -- "$playerdir/scorzant.dta" "$scratch/scores"
printf 'old rules' >"$playerdir/reglzant.dta"
touch -d '2000-01-01 00:00' -- "$playerdir/reglzant.dta"
head -c 1000 "$shared/zantel.vmx" >"$playerdir/zantel.vmx"
check "a second run succeeds" run "$home" -
check "the player's score file is never overwritten" same "$scratch/scores" "$playerdir/scorzant.dta"
check "an older copy of the rules is refreshed" same "$shared/reglzant.dta" "$playerdir/reglzant.dta"
check "a damaged copy newer than the shipped file is repaired" same "$shared/zantel.vmx" "$playerdir/zantel.vmx"
check "no partial copy is left behind" \
    [ -z "$(find "$playerdir" -name 'zantel.vmx.*' -o -name 'reglzant.dta.*' -o -name '*.partial')" ]

# A good copy is left as it is, whatever its date.
touch -d '2001-01-01 00:00' -- "$playerdir/zantel.vmx"
check "a run with good copies succeeds" run "$home" -
check "a good copy is not copied again" [ -z "$(find "$playerdir/zantel.vmx" -newermt '2001-01-02')" ]

# Something else in a copy's place: a directory (full or empty), a link to a file elsewhere
# (which stays as it is), a link to a directory, a dangling link, a FIFO. Each becomes a copy.
elsewhere="$scratch/ailleurs"
mkdir -p -- "$elsewhere/dir"
printf 'not the rules' >"$elsewhere/file"
for kind in directory empty-directory file-link directory-link dangling-link fifo; do
    for name in zantel.vmx reglzant.dta rulezant.dta; do
        copy=$playerdir/$name
        rm -rf -- "$copy"
        case $kind in
        directory) mkdir -- "$copy" && printf 'x' >"$copy/inside" ;;
        empty-directory) mkdir -- "$copy" ;;
        file-link) ln -s -- "$elsewhere/file" "$copy" ;;
        directory-link) ln -s -- "$elsewhere/dir" "$copy" ;;
        dangling-link) ln -s -- "$elsewhere/nothing" "$copy" ;;
        fifo) mkfifo -- "$copy" ;;
        esac
    done
    check "a run with a $kind in place of the copies succeeds" run "$home" -
    for name in zantel.vmx reglzant.dta rulezant.dta; do
        check "... $name is a copy again" is_copy "$shared/$name" "$playerdir/$name"
    done
done
check "a linked file elsewhere is left as it was" [ "$(cat "$elsewhere/file")" = "not the rules" ]
check "a linked directory elsewhere stays empty" [ -z "$(ls -A -- "$elsewhere/dir")" ]
check "... and the player's scores stay" same "$scratch/scores" "$playerdir/scorzant.dta"

# A link planted by someone else at the name a copy is made under before it takes its place:
# the name a launcher of that process id once used. The launcher runs as the shell's process
# (exec keeps it), so that name is known beforehand.
printf 'the victim' >"$elsewhere/victim"
rm -f -- "$playerdir/zantel.vmx" "$playerdir/reglzant.dta"
check "a run with links planted at the copies' partial names succeeds" \
    env -u XDG_DATA_HOME HOME="$home" ZANTEL_CHECK_REPORT="$report" elsewhere="$elsewhere" \
    playerdir="$playerdir" launcher="$launcher" sh -c '
        ln -s -- "$elsewhere/victim" "$playerdir/zantel.vmx.$$.partial"
        ln -s -- "$elsewhere/victim" "$playerdir/reglzant.dta.$$.partial"
        exec "$launcher"'
check "... the file they lead to is left as it was" [ "$(cat "$elsewhere/victim")" = "the victim" ]
for name in zantel.vmx reglzant.dta; do
    check "... $name is a copy of its own" is_copy "$shared/$name" "$playerdir/$name"
done
rm -f -- "$playerdir"/*.partial

# An update of the game ships new rules, built before the player's last run but after the
# rules that run copied: they replace the player's copy.
printf 'rules of a later version\r\n' >"$shared/reglzant.dta"
touch -d '2020-01-02 00:00' -- "$shared/reglzant.dta"
check "a third run succeeds" run "$home" -
check "an update's rules replace the copy" same "$shared/reglzant.dta" "$playerdir/reglzant.dta"
check "... and the player's scores stay" same "$scratch/scores" "$playerdir/scorzant.dta"

# XDG_DATA_HOME is honoured when absolute and ignored when relative.
xdg="$scratch/données xdg"
check "a run with XDG_DATA_HOME succeeds" run "$home" "$xdg"
check "the game runs in \$XDG_DATA_HOME/zantel" ran_in "$xdg/zantel"
check "the copies go to \$XDG_DATA_HOME/zantel" same "$shared/zantel.vmx" "$xdg/zantel/zantel.vmx"
check "a run with a relative XDG_DATA_HOME succeeds" run "$home" "relative/data"
check "a relative XDG_DATA_HOME is ignored" ran_in "$playerdir"

# Started through a symbolic link, from elsewhere: the installation is still found.
mkdir -p -- "$scratch/liens"
ln -s -- "$launcher" "$scratch/liens/zantel"
check "a run through a symbolic link succeeds" env -u XDG_DATA_HOME HOME="$home" \
    ZANTEL_CHECK_REPORT="$report" "$scratch/liens/zantel"
check "the link's run uses the same directory" ran_in "$playerdir"

# The options reach the game; --help, --version and anything else the game will refuse are
# answered without the player's directory.
check "a run with the start options succeeds" run "$home" - 0 --fullscreen --square-pixels --lang en --lang=fr
check "... in the player's directory" ran_in "$playerdir"
check "... and the game gets them" \
    [ "$(sed -n '2,7p' "$report" | tr '\n' ' ')" = "5 --fullscreen --square-pixels --lang en --lang=fr " ]
for arguments in --version --help "--fullscreen --bogus" scores.dta "--lang de" "--lang=" "--square-pixels --lang"; do
    # shellcheck disable=SC2086 # one word per argument
    check "a run with $arguments succeeds" run "$scratch/new home" - 0 $arguments
    check "... the game gets the arguments" [ "$(sed -n 3p "$report")" = "${arguments%% *}" ]
    check "... and no player's directory is made" [ ! -e "$scratch/new home" ]
done

# "--" ends the options: alone, the game runs in the player's directory as without it; an
# argument after it goes to the game (which refuses it) even when it looks like an option.
: >"$report"
rm -f -- scorzant.dta
check "a run with -- succeeds" run "$home" - 0 --
check "... in the player's directory" ran_in "$playerdir"
check "... and no score file is made where the launcher was started" [ ! -e scorzant.dta ]
check "a run with -- --help succeeds" run "$scratch/new home" - 0 -- --help
check "... the game gets both" [ "$(sed -n '2,4p' "$report" | tr '\n' ' ')" = "2 -- --help " ]
check "... and no player's directory is made" [ ! -e "$scratch/new home" ]

# The game's exit status is the launcher's.
status=0
run "$home" - 3 || status=$?
check "the game's exit status comes through (got $status)" [ "$status" -eq 3 ]

# Failures stop the launcher with a message instead of starting the game without its files.
: >"$report"
printf 'not a directory' >"$scratch/plain file"
status=0
run "$home" "$scratch/plain file" || status=$?
check "an impossible player directory fails" [ "$status" -ne 0 ]
check "... with a message" [ -s "$scratch/launcher.err" ]
check "... without starting the game" [ ! -s "$report" ]
mv -- "$shared/reglzant.dta" "$scratch/reglzant.dta"
status=0
run "$scratch/new home" - || status=$?
check "a missing shipped data file fails" [ "$status" -ne 0 ]
check "... without starting the game" [ ! -s "$report" ]
mv -- "$scratch/reglzant.dta" "$shared/reglzant.dta"

checks_done "install.launcher: every check held"
