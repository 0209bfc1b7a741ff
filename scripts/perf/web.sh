#!/usr/bin/env bash
# The browser version's figures for docs/performance.md: builds the site, installs
# puppeteer-core, and measures the page in headless Chromium: scripts/perf/notice-time.js (the
# notice beside a bare page, three links, first and second visit, bytes before the notice, a
# key to the title) and
# scripts/perf/measure.js (bytes loaded, idle processor time, a drag move).
#
#   scripts/perf/web.sh [ROUNDS [SECONDS]]     (defaults: 5 rounds, 10 s per idle screen)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
install_missing_packages "${ZANTEL_BUILD_PACKAGES[@]}" "${ZANTEL_WEB_PACKAGES[@]}" "${ZANTEL_SERVER_PACKAGES[@]}" \
    chromium nodejs
install_browser_test_tools
scripts/build-web.sh >/dev/null
configure_server
build_zantel zantel-server >/dev/null
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
node scripts/perf/notice-time.js --rounds "${1:-5}" build-web/site
node scripts/perf/measure.js build-web/site "${2:-10}"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
