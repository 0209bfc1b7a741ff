# shellcheck shell=bash
# Shared by the measuring scripts: an X server of our own, the game in a work directory of
# its own, its window, clicks at screen positions, F12 screenshots and the processor time a
# process has used. Sourced, not run.

# shellcheck source=../window-driver.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../window-driver.sh"

perf_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# perf_begin: a work directory of the script's own (work), removed when the script ends,
# with the game (game), the X server (xserver) and the processes listed in busy ended first.
perf_begin() {
    work=$(mktemp -d)
    xserver=
    game=
    busy=()
    trap perf_end EXIT
    trap 'exit 1' INT TERM
}
perf_end() {
    local pid
    for pid in "${busy[@]}" "$game" "$xserver"; do stop_process "$pid"; done
    rm -rf -- "$work"
}

# perf_game_directory DIR DATA: a directory holding the game's data files.
perf_game_directory() {
    mkdir -p "$1"
    cp -- "$2/zantel.vmx" "$2/reglzant.dta" "$1/"
}

# perf_find_window PID: waits for the game's window on show; sets window.
perf_find_window() {
    await_window "$1" || perf_fail "$why"
}

# perf_shot OUT PID: F12, then waits until the game names on OUT (its standard output) the
# file it wrote; sets shot.
perf_shot() {
    f12_shot "$1" "$2" || perf_fail "$why"
    shot=$(dirname "$1")/$shot
}

# perf_await_change OUT PID BEFORE WHAT: screenshots until one differs from the file BEFORE.
perf_await_change() {
    local out=$1 pid=$2 before=$3 what=$4 deadline=$((SECONDS + 20))
    while :; do
        perf_shot "$out" "$pid"
        cmp -s "$shot" "$before" || return 0
        ((SECONDS < deadline)) || perf_fail "$what: the screen did not change within 20 s"
        sleep 0.1
    done
}

# perf_cpu_ticks PID: user + system time of the whole process, in clock ticks.
perf_cpu_ticks() {
    local stat fields
    stat=$(cat "/proc/$1/stat") || perf_fail "process $1 is gone"
    stat=${stat##*) }  # the fields after the command name, which may hold spaces
    read -r -a fields <<<"$stat"
    # utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    echo $((fields[11] + fields[12]))
}

# perf_cpu_ns PID: time on a processor of all the process's threads, in nanoseconds.
perf_cpu_ns() {
    local total=0 run rest task
    for task in /proc/"$1"/task/*/schedstat; do
        read -r run rest <"$task" || continue
        total=$((total + run))
    done
    echo "$total"
}

# perf_wakeups PID: how many times the process's threads have been put on a processor so far
# (the third number of each thread's schedstat): one a wakeup of an idle program.
perf_wakeups() {
    local total=0 run wait slices task
    for task in /proc/"$1"/task/*/schedstat; do
        read -r run wait slices <"$task" || continue
        total=$((total + slices))
    done
    echo "$total"
}

# perf_idle PID SECONDS LABEL [OTHER-PID]: the processor share of PID over SECONDS of
# nothing happening, in percent of one core, from the ticks and from the nanoseconds; with
# OTHER-PID (the X server), its share too.
perf_idle() {
    local pid=$1 seconds=$2 label=$3 other=${4:-} t0 n0 w0 o0 t1 n1 w1 o1 hz
    hz=$(getconf CLK_TCK)
    t0=$(perf_cpu_ticks "$pid")
    n0=$(perf_cpu_ns "$pid")
    w0=$(perf_wakeups "$pid")
    [ -n "$other" ] && o0=$(perf_cpu_ns "$other")
    sleep "$seconds"
    t1=$(perf_cpu_ticks "$pid")
    n1=$(perf_cpu_ns "$pid")
    w1=$(perf_wakeups "$pid")
    [ -n "$other" ] && o1=$(perf_cpu_ns "$other")
    awk -v label="$label" -v s="$seconds" -v dt=$((t1 - t0)) -v hz="$hz" -v dn=$((n1 - n0)) \
        -v dw=$((w1 - w0)) -v o1="${o1:-0}" -v o0="${o0:-0}" -v other="$other" 'BEGIN {
        printf "%-8s %5.1f s  %4d ticks  %7.3f %% (ticks)  %7.3f %% (schedstat)  %4d wakeups", label, s, dt,
               100 * dt / hz / s, 100 * dn / 1e9 / s, dw
        if (other != "") printf "  Xvfb %6.3f %% (%.2f ms)", 100 * (o1 - o0) / 1e9 / s, (o1 - o0) / 1e6
        printf "\n"
    }'
}
