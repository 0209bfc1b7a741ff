#!/usr/bin/env bash
# The browser version's figures for docs/performance.md: builds the site, installs
# puppeteer-core, and measures the page in headless Chromium with scripts/perf/measure.js
# (bytes loaded, navigation to the title, idle processor time, a drag move).
#
#   scripts/perf/web.sh [LOADS [SECONDS]]     (defaults: 10 loads, 10 s per idle screen)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
install_missing_packages "${ZANTEL_BUILD_PACKAGES[@]}" "${ZANTEL_WEB_PACKAGES[@]}" chromium nodejs
install_browser_test_tools
scripts/build-web.sh >/dev/null
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
node scripts/perf/measure.js build-web/site "$@"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
