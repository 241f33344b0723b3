#!/usr/bin/env bash
# Runs the suite from build/bin. With HEADLESS=1, or when there is no display,
# it runs under a private Xvfb server and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin

if [[ "${HEADLESS:-}" == "1" || -z "${DISPLAY:-}" ]]; then
  if [[ -z "${KYR_UNDER_XVFB:-}" ]]; then
    [[ "${HEADLESS:-}" == "1" ]] || echo "run: no display; running headless under Xvfb"
    export KYR_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
  fi
fi

if [[ -x "$bin/KYR2Main" ]]; then
  exec "$bin/KYR2Main" "$@"
fi

# The main program does not exist yet: run the newest end-to-end road.
echo "run: the main program KYR2Main is not built yet; running the newest end-to-end road instead:"
echo "run: kyr-platforminfo (folders, registry stores and a text of the English string table)"
exec "$bin/kyr-platforminfo" "$@"
