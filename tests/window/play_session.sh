#!/usr/bin/env bash
# The game played in a real window, as a player plays it: zantel runs under Xvfb and xdotool
# presses its keys and moves its mouse. Every step is checked on the game's own F12
# screenshots: the screens that do not depend on the dealt pieces must match, pixel for
# pixel, the same screens drawn by zantel-replay; the play field must match the game this
# script keeps in its own model (zantel-shot-probe draws that model with the game's drawing
# code and compares).
#
#   play_session.sh ZANTEL ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY PRESENT-PROBE
#
# The session: a key leaves the notice, a click on the title opens the menu, "Jeu" starts a
# game; pieces are read from the next-piece box and dragged onto cells where they fit until
# the two top rows are full and go (the board slides up in 26 steps, each shown in the window
# in turn, as the present probe loaded into the game notes), then a few more; a drop beside
# the board is refused;
# pause and resume; the rules, paged forwards and back; the best scores; "Jeu" ends the
# game, whose score enters the table under a typed name; "Quitter" ends the program with
# status 0 and the score file holds the new table.
#
# With ZANTEL_WINDOW_SHOT set to a file name, the screenshot of the game in progress (after
# the completion) is copied there. When a check fails, the work directory, with every
# screenshot, is kept and named.
set -euo pipefail

declare zantel replay probe data present_probe  # set from the arguments by test_setup.sh
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh" zantel:ZANTEL replay:ZANTEL-REPLAY probe:ZANTEL-SHOT-PROBE data:DATA-DIRECTORY present_probe:PRESENT-PROBE -- "$@"

# ---- The score file ------------------------------------------------------------------
# Ten 13-byte slots: the name's length, 8 name bytes, the score as a little-endian int32.

byte() { printf '%b' "\\0$(printf '%03o' "$1")"; }
write_slot() {  # write_slot NAME SCORE
    local name=$1 score=$2 i
    byte ${#name}
    printf '%s' "$name"
    for ((i = ${#name}; i < 8; i++)); do byte 0; done
    for i in 0 8 16 24; do byte $(((score >> i) & 255)); done
}
write_score_file() {  # write_score_file FILE NAME SCORE NAME SCORE ...
    local file=$1
    shift
    : >"$file"
    while [ $# -gt 0 ]; do
        write_slot "$1" "$2" >>"$file"
        shift 2
    done
}
# The table of a score file as "name:score" words; the bytes after a name are not part of it.
read_score_file() {
    local bytes slot length name score i octal character
    read -r -a bytes <<<"$(od -An -v -tu1 "$1" | tr -s ' \n' '  ')"
    for ((slot = 0; slot < ${#bytes[@]} / 13; slot++)); do
        length=${bytes[slot * 13]}
        name=
        for ((i = 1; i <= length && i <= 8; i++)); do
            printf -v octal '%03o' "${bytes[slot * 13 + i]}"
            printf -v character '%b' "\\0$octal"
            name+=$character
        done
        score=0
        for i in 12 11 10 9; do score=$((score * 256 + bytes[slot * 13 + i])); done
        ((score >= 2147483648)) && score=$((score - 4294967296))
        printf '%s:%s ' "$name" "$score"
    done
}

# Low scores, so that the game played here enters the table.
start_table=(Anne 90 Bruno 80 Claire 70 David 60 Emma 50 Felix 40 Gaston 30 Hugo 20 Ines 10 Jules 0)
player=Lucie

for dir in "$work/game" "$work/reference"; do write_score_file "$dir/scorzant.dta" "${start_table[@]}"; done

# ---- Reference screens, drawn headless -------------------------------------------------
# Positions on the screen: the title anywhere; the menu bar; the panel buttons.
title_click=(320 175)
jeu=(80 9)
scores_button=(200 9)
regles=(320 9)
pause_button=(440 9)
quitter=(560 9)
ok=(85 246)
suivant=(165 246)
precedent=(245 246)
below_menu=(320 200)

# A shot is written at the game's next reading of the input after the line before it.
cat >"$work/reference/session.txt" <<EOF
shot notice.png
key 32
move 0 0
shot title.png
click ${title_click[*]}
shot menu.png
click ${jeu[*]}
shot play.png
click ${pause_button[*]}
shot pause.png
click ${pause_button[*]}
click ${regles[*]}
shot rules1.png
click ${suivant[*]}
shot rules2.png
click ${suivant[*]}
shot rules3.png
click ${ok[*]}
click ${scores_button[*]}
shot scores.png
click ${ok[*]}
click ${jeu[*]}
shot gameover.png
click ${below_menu[*]}
shot name.png
key 13
move 0 0
click ${quitter[*]}
EOF
(cd "$work/reference" && "$replay" session.txt) || fail "zantel-replay could not draw the reference screens"
ref=$work/reference

# ---- The X server and the game -----------------------------------------------------
start_xvfb "$work" || fail "no X server"

cd "$work/game"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD="$present_probe" ZANTEL_PRESENTS="$work/presents.log" \
    ZANTEL_PRESENT_AREA="$work/present-area" "$zantel" --lang fr >game.out 2>game.err &
game=$!

await_window "$game" || fail "$why"
step "the game opened window $window on display $DISPLAY"

# ---- Screenshots -------------------------------------------------------------------
shots=0
# F12, then wait until the game says on its standard output where it wrote the screen.
take_shot() {
    f12_shot game.out "$game" || fail "$why"
    [ -f "$shot" ] || fail "the game announced $shot but there is no such file"
    shots=$((shots + 1))
}

# await WHAT CHECK...: screenshots until CHECK (a command, run with $shot set) holds, for
# 20 s at most, and never past the whole session's time, well inside the test's timeout.
session_end=$((SECONDS + 240))
await() {
    local what=$1 deadline=$((SECONDS + 20))
    ((deadline < session_end)) || deadline=$session_end
    shift
    while :; do
        take_shot
        if "$@" 2>"$work/last-check.err"; then
            step "$what ($shot)"
            return 0
        fi
        ((SECONDS < deadline)) || {
            cat "$work/last-check.err" >&2
            fail "$what: not seen in time"
        }
        sleep 0.2
    done
}
same_as() { "$probe" same "$shot" "$@"; }  # same_as REFERENCE [X1 Y1 X2 Y2]

# ---- Mouse and keys, at screen positions -------------------------------------------
window_area || fail "xdotool could not tell the size of window $window"
step "the window is ${WIDTH} x ${HEIGHT}, the screen shown at ($area_x, $area_y) ${area_w} x ${area_h}"
# The board's band in window pixels, which the present probe hashes in every picture shown.
echo "$((area_x + 32 * area_w / 640)) $((area_y + 60 * area_h / 350))" \
    "$((area_x + 240 * area_w / 640 - 1)) $((area_y + 319 * area_h / 350 - 1))" >"$work/present-area"

# ---- The game, as this script expects it ------------------------------------------
# The board and the score as this script expects them, with the rule of the game written
# again in tests/window/board_model.sh: board, tops, score, completions, drawn_board, drawn.
# shellcheck source=board_model.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/board_model.sh"
next=

# The play field as the model says (more field arguments may follow), with the menu bar as
# in menu_bar; sets next to the piece offered.
menu_bar=$ref/play.png
# shellcheck disable=SC2120 # the arguments come through await
field_check() {
    next=$("$probe" field "$shot" "score=$score" "tops=$tops" "board=$drawn_board" "drawn=$drawn" \
        "bar=$menu_bar" "$@")
}
# Back on the play screen after another screen: the field is drawn whole again.
field_redrawn() {
    drawn_board=$board
    drawn=
    field_check
}

# The drop that fills the two top rows, at (X, Y): the piece carried there and held until it
# shows, then let go. Every picture the game shows of the board's band from then on, as the
# present probe notes them, is a step, until the board as it is left: 26 steps and the end,
# each a picture of its own, none shown again once the next came, so none was skipped or shown
# out of order. How long each stays on screen is for the measuring scripts (a busy machine
# shows a step late and the next early), not a check here; it is only reported.
watched_completion() {
    point_at 410 160
    sleep 0.05
    xdotool mousedown 1
    glide 410 160 "$1" "$2"
    sleep 0.3
    local before lines quiet=0 deadline=$((SECONDS + 60))
    before=$(wc -l <"$work/presents.log")
    xdotool mouseup 1
    # Over once nothing more has been shown for a second.
    lines=$before
    while ((quiet < 10 && SECONDS < deadline)); do
        sleep 0.1
        if (($(wc -l <"$work/presents.log") == lines)); then
            quiet=$((quiet + 1))
        else
            lines=$(wc -l <"$work/presents.log")
            quiet=0
        fi
    done
    local verdict
    # The hashes are compared as text: one made of digits alone would read as a number.
    verdict=$(awk -v before="$before" '
        BEGIN { n = 0 }
        NR <= before { last = "h" $2; next }
        "h" $2 != last { t[n] = $1; h[n] = "h" $2; n++; last = "h" $2 }
        END {
            if (n < 27) { printf "only %d pictures of the band shown, not 26 steps and the end", n; exit }
            for (k = 0; k < 27; k++) {
                if (h[k] in seen) { printf "picture %d showed picture %d again", k, seen[h[k]]; exit }
                seen[h[k]] = k
            }
            least = 1e9
            for (k = 0; k < 26; k++) {
                shown = 1000 * (t[k + 1] - t[k])
                if (shown < least) least = shown
                if (shown > most) most = shown
            }
            printf "ok %.1f to %.1f ms each, %.0f ms in all", least, most, 1000 * (t[26] - t[0])
        }' "$work/presents.log")
    [ "${verdict%% *}" = ok ] || fail "the band slide: $verdict"
    step "the band slid up in 26 steps, each shown in turn (${verdict#ok })"
}

# Drags the next piece onto the cell the model chooses and checks the result.
play_piece() {
    local c r before=$completions
    choose_cell "$next" || fail "piece $next fits nowhere on the board $board"
    read -r c r <<<"$where"
    model_drop "$c" "$r" "$next"
    if ((completions > before)); then
        watched_completion $((32 + 40 * c)) $((60 + 26 * r))
    else
        drag 410 160 $((32 + 40 * c)) $((60 + 26 * r))
    fi
    await "piece $next dropped on column $c, row $r: score $score" field_check
}

# ---- The session -------------------------------------------------------------------
await "the notice" same_as "$ref/notice.png"
xdotool key space
await "a key leaves the notice for the title screen" same_as "$ref/title.png"
click "${title_click[@]}"
await "a click on the title opens the menu" same_as "$ref/menu.png"
click "${jeu[@]}"
await "\"Jeu\" starts a game" field_check

# The piece held over the board lies with its top-left corner exactly under the pointer's
# tip: the window and the screen agree to the pixel. Then it is let go beside the board.
point_at 410 160
sleep 0.05
xdotool mousedown 1
glide 410 160 137 201
await "the piece held follows the pointer to the pixel" field_check held=137,201
glide 137 201 300 200
sleep 0.04
xdotool mouseup 1

pieces=0
while ((completions == 0)); do
    ((pieces < 40)) || fail "40 pieces and the two top rows are still not full"
    play_piece
    pieces=$((pieces + 1))
done
step "the two top rows went after $pieces pieces"
for _ in 1 2 3; do play_piece; done
if [ -n "${ZANTEL_WINDOW_SHOT:-}" ]; then
    cp -- "$shot" "$ZANTEL_WINDOW_SHOT"
    step "the game in progress is copied to $ZANTEL_WINDOW_SHOT"
fi

# A drop beside the board is refused: nothing changes, the piece stays offered. The pause
# that follows is seen only after the drop has been handled.
offered=$next
drag 410 160 300 200
click "${pause_button[@]}"
await "a drop beside the board, then \"Pause\" hides the board" same_as "$ref/pause.png"
click "${pause_button[@]}"
await "\"Pause\" again resumes the game unchanged" field_redrawn
[ "$next" = "$offered" ] || fail "the refused piece $offered became $next"

click "${regles[@]}"
await "\"Règles\" shows the first page of the rules" same_as "$ref/rules1.png"
click "${suivant[@]}"
await "\"Suivant\" turns to page 2" same_as "$ref/rules2.png"
click "${suivant[@]}"
await "\"Suivant\" turns to page 3" same_as "$ref/rules3.png"
click "${precedent[@]}"
await "\"Précéd.\" turns back to page 2" same_as "$ref/rules2.png"
click "${ok[@]}"
await "\"O.K.\" closes the rules and resumes the game" field_redrawn

click "${scores_button[@]}"
await "\"Scores\" during the game shows the table unchanged" same_as "$ref/scores.png"
click "${ok[@]}"
await "\"O.K.\" closes the table and resumes the game" field_redrawn

final_score=$score
menu_bar=$ref/gameover.png
click "${jeu[@]}"
await "\"Jeu\" ends the game with the winning picture" field_check result=4
click "${below_menu[@]}"
await "a click asks for the name of a best score" same_as "$ref/name.png" 384 187 616 263

# The table that the game must now show and keep: the new score first, the last one gone.
expected_table=("$player" "$final_score" "${start_table[@]:0:18}")
mkdir -p "$work/table"
cp -- "$data/zantel.vmx" "$data/reglzant.dta" "$work/table/"
write_score_file "$work/table/scorzant.dta" "${expected_table[@]}"
printf 'key 32\nmove 0 0\nclick %s\nclick %s\nshot table.png\nclick %s\n' \
    "${title_click[*]}" "${scores_button[*]}" "${quitter[*]}" >"$work/table/session.txt"
(cd "$work/table" && "$replay" session.txt) || fail "zantel-replay could not draw the expected table"

xdotool type --delay 40 "$player"
xdotool key Return
await "the name typed enters the table at the top" same_as "$work/table/table.png" 0 18 639 349

click "${quitter[@]}"
deadline=$((SECONDS + 20))
while kill -0 "$game" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "\"Quitter\" did not end the game"
    sleep 0.1
done
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
step "\"Quitter\" ends the game with status 0"

size=$(wc -c <scorzant.dta)
[ "$size" -eq 130 ] || fail "the score file holds $size bytes, not 130"
expected=$(read_score_file "$work/table/scorzant.dta")
found=$(read_score_file scorzant.dta)
[ "$found" = "$expected" ] || fail "the score file holds [$found], expected [$expected]"
step "the score file holds $player with $final_score in slot 1 and the others one place down"

echo "window.play_session: $shots screenshots, every check held"
