#!/usr/bin/env bash
# Runs every test of build/. Without a display the whole run goes under a
# private Xvfb server, so that a test needing a real window finds one.
# A test without a timeout of its own is stopped after 20 minutes, so that a
# hang (a modal box nobody answers) fails the run instead of holding it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure --timeout 1200 "$@"
fi
exec ctest --test-dir build --output-on-failure --timeout 1200 "$@"
