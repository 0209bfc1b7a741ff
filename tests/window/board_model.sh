# shellcheck shell=bash
# The game as the play tests expect it: the board, the rope ends hanging above it, the score
# and the completions, with the rule of the game written again here rather than taken from
# the game's code, so that a fault in that code shows. Sourced by the window test; the
# browser test runs it as a command (see the end of the file).

# Cells as the probe's board letters, row by row: '.' empty, '1' '2' straight ropes, 'A'
# (1, 2), 'B' (2, 1), 'C' (1, 1), 'D' (2, 2) crossings by their top colours, 'a'..'d' their
# right halves. Each cell's rope colour at its top and at its bottom edge (0: no rope):
declare -A top_of=([.]=0 [1]=1 [2]=2 [A]=1 [B]=2 [C]=1 [D]=2 [a]=2 [b]=1 [c]=1 [d]=2)
declare -A bottom_of=([.]=0 [1]=1 [2]=2 [A]=2 [B]=1 [C]=1 [D]=2 [a]=1 [b]=2 [c]=1 [d]=2)
declare -A right_half=([A]=a [B]=b [C]=c [D]=d)

board=$(printf '.%.0s' {1..50})
tops=12121
score=0
completions=0
drawn_board=$board # the board as last drawn whole
drawn=             # the drops drawn on it since, "C,R,P" each

# The letter in column C, row R (rows -1 and 10 read as empty), into the variable at.
cell() {
    at=.
    if (($2 >= 0 && $2 <= 9)); then at=${board:$1+5*$2:1}; fi
}
set_cell() { board="${board:0:$1+5*$2}$3${board:$1+5*$2+1}"; }
# The neighbour's colour N continues colour K when the neighbour is empty or of that colour.
continues() { [ "$1" = 0 ] || [ "$1" = "$2" ]; }

# The rule of the game, written again here: may piece P go to column C, row R? Each rope
# end of the piece must continue the cell above it (in the top row: the rope end hanging
# there, which must not be missing) and the cell below it.
fits() {
    local c=$1 r=$2 p=$3 left right half
    left=${top_of[$p]}
    right=
    if [ "$p" != 1 ] && [ "$p" != 2 ]; then
        ((c < 4)) || return 1
        right=${top_of[${right_half[$p]}]}
    fi
    for half in 0 1; do
        [ "$half" = 0 ] || [ -n "$right" ] || break
        # The rope entering this half at the top, and the one leaving it at the bottom: a
        # crossing's ropes change sides on the way down.
        local entering=$left leaving=$left
        if [ -n "$right" ] && [ "$half" = 0 ]; then
            leaving=$right
        elif [ -n "$right" ]; then
            entering=$right
        fi
        cell $((c + half)) "$r"
        [ "$at" = . ] || return 1
        if ((r == 0)); then
            [ "${tops:c+half:1}" = "$entering" ] || return 1
        else
            cell $((c + half)) $((r - 1))
            continues "${bottom_of[$at]}" "$entering" || return 1
        fi
        cell $((c + half)) $((r + 1))
        continues "${top_of[$at]}" "$leaving" || return 1
    done
    return 0
}

# Where to put piece P, as "C R" in the variable where: the top row first, then the second
# row under pieces already there, so that the two rows can always be filled; a piece that
# fits neither goes low on the board, where it does not stand in their way.
choose_cell() {
    local p=$1 c r width=1 above_left above_right
    where=
    [ "$p" = 1 ] || [ "$p" = 2 ] || width=2
    for ((c = 0; c + width <= 5; c++)); do
        if fits "$c" 0 "$p"; then where="$c 0"; return 0; fi
    done
    for ((c = 0; c + width <= 5; c++)); do
        cell "$c" 0
        above_left=$at
        cell $((c + width - 1)) 0
        above_right=$at
        if [ "$above_left" != . ] && [ "$above_right" != . ] && fits "$c" 1 "$p"; then
            where="$c 1"
            return 0
        fi
    done
    for ((r = 9; r >= 3; r--)); do
        for ((c = 0; c + width <= 5; c++)); do
            if fits "$c" "$r" "$p"; then where="$c $r"; return 0; fi
        done
    done
    # Row 2 last: a piece there must then be met by the row above it. A deal that fits
    # nowhere else (the game's seed is the clock's) must not end the session.
    for ((c = 0; c + width <= 5; c++)); do
        if fits "$c" 2 "$p"; then where="$c 2"; return 0; fi
    done
    return 1
}

# The model after the drop of piece P at column C, row R, with the completion of the two
# top rows when they are full.
model_drop() {
    local c=$1 r=$2 p=$3 i
    set_cell "$c" "$r" "$p"
    [ "$p" = 1 ] || [ "$p" = 2 ] || set_cell $((c + 1)) "$r" "${right_half[$p]}"
    drawn+="$c,$r,$p "
    score=$((score + 10))
    [[ ${board:0:10} == *.* ]] && return 0
    tops=
    for ((i = 0; i < 5; i++)); do
        cell "$i" 1
        tops+=${bottom_of[$at]}
    done
    board="${board:10}.........."
    score=$((score + 100))
    completions=$((completions + 1))
    drawn_board=$board
    drawn=
}

# As a command, for a test driven from another language: the model is given as key=value
# words, one piece is placed where choose_cell says, and the new model is printed the same
# way, one word a line, after "where=C R". Exit status 1 when the piece fits nowhere.
#   board_model.sh play PIECE board=CELLS tops=CCCCC score=N completions=N drawn_board=CELLS drawn="C,R,P ..."
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ $# -lt 2 ] || [ "$1" != play ]; then
        echo "usage: $0 play PIECE board=... tops=... score=... completions=... drawn_board=... drawn=..." >&2
        exit 2
    fi
    piece=$2
    shift 2
    for word in "$@"; do
        case $word in
        board=* | tops=* | score=* | completions=* | drawn_board=* | drawn=*) declare "$word" ;;
        *)
            echo "$0: unknown word '$word'" >&2
            exit 2
            ;;
        esac
    done
    choose_cell "$piece" || exit 1
    read -r column row <<<"$where"
    model_drop "$column" "$row" "$piece"
    printf '%s\n' "where=$where" "board=$board" "tops=$tops" "score=$score" "completions=$completions" \
        "drawn_board=$drawn_board" "drawn=$drawn"
fi
