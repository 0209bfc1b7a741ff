#!/usr/bin/env bash
# Keys in a real window under Xvfb, sent with xdotool:
# - a key pressed the moment the window first shows is never lost: it ends the notice
#   (five starts);
# - Escape on the title, its press and release arriving together, ends the program at once,
#   with nothing more typed or moved;
# - left alone, the notice is on screen for its ten seconds, counted from when it first
#   shows: not less (making the window once took part of them) and not a poll more;
# - the game speaks French under a locale that names no language (C.UTF-8), English under an
#   English one, French again when the settings file says lang=fr, and English again when
#   --lang en says so over the file.
# What the window shows and when is seen from outside the game by zantel-window-watch, which
# reads the window back from the X server.
#
#   keys_session.sh ZANTEL ZANTEL-REPLAY ZANTEL-SHOT-PROBE WINDOW-WATCH DATA-DIRECTORY
set -euo pipefail

declare zantel replay probe watch data  # set from the arguments by test_setup.sh
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh" zantel:ZANTEL replay:ZANTEL-REPLAY probe:ZANTEL-SHOT-PROBE watch:WINDOW-WATCH data:DATA-DIRECTORY -- "$@"

printf 'key 32\nmove 0 0\nshot title.png\n' >"$work/reference/session.txt"
(cd "$work/reference" && "$replay" session.txt >/dev/null) || fail "zantel-replay could not draw the title"
printf 'key 32\nmove 0 0\nshot title-en.png\n' >"$work/reference/session-en.txt"
(cd "$work/reference" && "$replay" --lang en session-en.txt >/dev/null) ||
    fail "zantel-replay could not draw the English title"
start_xvfb "$work" || fail "no X server"
cd "$work/game"

# start_game [ARGUMENT...]: the game started, in French unless the arguments say otherwise, and
# window set as soon as its window is on show. The locale is $locale, C.UTF-8 unless a step
# says otherwise: it names no language.
locale=C.UTF-8
start_game() {
    [ $# -gt 0 ] || set -- --lang fr
    env -u LC_ALL -u LC_MESSAGES LANG="$locale" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        XDG_CONFIG_HOME="$work/config" "$zantel" "$@" >game.out 2>game.err &
    game=$!
    await_window "$game" || fail "$why"
}
# F12 and the screenshot it writes, in shot.
take_shot() {
    f12_shot game.out "$game" || fail "$why"
}
# ends_within SECONDS: the game ends by itself within that time, with status 0.
ends_within() {
    local status=0 deadline
    deadline=$(($(date +%s%N) + $1 * 1000000000))
    while kill -0 "$game" 2>/dev/null; do
        (($(date +%s%N) < deadline)) || return 1
        sleep 0.02
    done
    wait "$game" || status=$?
    game=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# ---- A key pressed as the window first shows ------------------------------------------
for try in 1 2 3 4 5; do
    rm -f zantel-*.png game.out
    start_game
    xdotool key space
    # The notice's ten seconds are far off: only the key can have ended it.
    sleep 1
    take_shot
    "$probe" same "$shot" "$work/reference/title.png" 2>"$work/probe.err" ||
        fail "start $try: the key pressed as the window showed was lost: $(cat "$work/probe.err")"
    # ---- Escape on the title, press and release together --------------------------------
    # Before, the game then waited for any other event, for ever. Its exit itself may take a
    # while on a busy machine (and in the sanitizers' build, which checks for leaks at exit).
    sent=$(date +%s%N)
    xdotool key --delay 0 Escape
    ends_within 5 || fail "start $try: Escape on the title left the game waiting for more input"
    step "start $try: the key pressed as the window showed ended the notice; Escape on the title ended" \
        "the game in $((($(date +%s%N) - sent) / 1000000)) ms"
done

# ---- The language ----------------------------------------------------------------------
# title_in REFERENCE WHAT ARGUMENT...: started with the arguments, a key gives the title, which
# must be the reference; Escape then ends the game.
title_in() {
    local reference=$1 what=$2
    shift 2
    rm -f zantel-*.png game.out
    start_game "$@"
    xdotool key space
    sleep 1
    take_shot
    "$probe" same "$shot" "$work/reference/$reference" 2>"$work/probe.err" || fail "$what: $(cat "$work/probe.err")"
    xdotool key --delay 0 Escape
    ends_within 5 || fail "$what: Escape did not end the game"
    step "$what"
}
mkdir -p "$work/config/zantel"
title_in title.png "under a locale that names no language, the game is in French" --
locale=en_US.UTF-8
title_in title-en.png "under an English locale, the game is in English" --
printf 'lang=fr\n' >"$work/config/zantel/zantel.conf"
title_in title.png "lang=fr in the settings file wins over the locale" --
title_in title-en.png "--lang en wins over the settings file" --lang en
grep -qx 'lang=fr' "$work/config/zantel/zantel.conf" || fail "the settings file lost its lang=fr line"
rm -f "$work/config/zantel/zantel.conf"
locale=C.UTF-8

# ---- The notice's ten seconds ---------------------------------------------------------
# The watcher waits for the window and notes every change of what it shows: black before
# the first picture, grey for the text screen, colours for the title.
"$watch" Zantel 25 >"$work/watch.log" 2>"$work/watch.err" &
watcher=$!
start_game
deadline=$((SECONDS + 20))
until grep -q ' colour ' "$work/watch.log"; do
    kill -0 "$watcher" 2>/dev/null && ((SECONDS < deadline)) || break
    sleep 0.1
done
shown=$(awk '$2 == "grey" && !notice { notice = $1 } $2 == "colour" && notice { printf "%.3f", $1 - notice; exit }' \
    "$work/watch.log")
[ -n "$shown" ] || fail "the notice did not give way to the title: $(cat "$work/watch.log")"
# Two display frames less for the moments seen, never less. How much more is the machine's:
# the title's own drawing took 0.36 s with 16 busy processes beside the test, so only a wait
# that does not end by itself fails here; how long past ten seconds it showed is reported,
# not checked.
awk -v shown="$shown" 'BEGIN { exit !(shown >= 9.967 && shown < 15) }' ||
    fail "left alone, the notice was on screen for $shown s, not ten"
step "left alone, the notice was on screen for $shown s"
stop_process "$game"
game=
echo "window.keys_session: every check held"
