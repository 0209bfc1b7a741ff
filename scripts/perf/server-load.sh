#!/usr/bin/env bash
# zantel-server under a load of games sent and hall-of-fame reads together, on 127.0.0.1 only,
# for a few seconds on each database: an SQLite file, then a PostgreSQL server of its own in a
# scratch folder. Prints the rates reached and the median, 99th percentile and worst time of
# each kind of request.
#
#   scripts/perf/server-load.sh [SECONDS [GAMES-PER-SECOND [READS-PER-SECOND [DATABASES]]]]
#
# (10 s, 500 games, 5,000 reads, "sqlite,postgresql")
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
install_missing_packages "${ZANTEL_BUILD_PACKAGES[@]}" "${ZANTEL_SERVER_PACKAGES[@]}" postgresql python3
configure_zantel >/dev/null
configure_server
build_zantel zantel-server zantel-server-recordings >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -pthread scripts/perf/server_load.cpp -o "$work/server_load"
echo "$(nproc) processors, load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
PYTHONDONTWRITEBYTECODE=1 python3 scripts/perf/server_load.py build/zantel-server build/zantel-server-recordings \
    "$work/server_load" \
    "${1:-10}" "${2:-500}" "${3:-5000}" "${4:-sqlite,postgresql}"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
