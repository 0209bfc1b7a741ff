# shellcheck shell=sh
# Named checks for the shell tests, sourced by them (POSIX sh): a failed check is reported and
# counted in failures, and the test goes on to the next one.

failures=0

# check DESCRIPTION COMMAND...: runs the command; when it fails, says so and counts it.
check() {
    description=$1
    shift
    if "$@"; then :; else
        echo "FAIL: $description" >&2
        failures=$((failures + 1))
    fi
}

# skip_without TOOL...: ends the test as skipped (status 77) when a tool is not installed.
skip_without() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "SKIP: $tool is not installed"
            exit 77
        }
    done
}

# checks_done MESSAGE: ends the test, with status 1 when a check failed, else with MESSAGE.
checks_done() {
    [ "$failures" -eq 0 ] || exit 1
    echo "$1"
    exit 0
}
