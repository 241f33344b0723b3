#!/usr/bin/env bash
# Runs the suite from build/bin. With HEADLESS=1, or when there is no display,
# it runs under a private Xvfb server and says so. The simulated NC kyr-ncsim
# serves the demo machine while the suite runs and is stopped afterwards.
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

# The simulated NC: its NCWIRE socket lies in a private folder it makes and
# names on its first line of output.
endpoints=$(mktemp)
"$bin/kyr-ncsim" --machine resources/machines/zk5-demo.ini --print-endpoints >"$endpoints" &
ncsim_pid=$!
stop_ncsim() {
  kill -TERM "$ncsim_pid" 2>/dev/null || true
  wait "$ncsim_pid" 2>/dev/null || true
  rm -f "$endpoints"
}
trap stop_ncsim EXIT
for _ in $(seq 200); do
  grep -q '^ncwire ' "$endpoints" && break
  if ! kill -0 "$ncsim_pid" 2>/dev/null; then
    echo "run: kyr-ncsim did not start" >&2
    exit 1
  fi
  sleep 0.05
done
KYR_NCWIRE=$(sed -n 's/^ncwire //p' "$endpoints")
if [[ -z "$KYR_NCWIRE" ]]; then
  echo "run: kyr-ncsim did not say where it serves within 10 seconds" >&2
  exit 1
fi
export KYR_NCWIRE
echo "run: kyr-ncsim serves the demo machine (resources/machines/zk5-demo.ini) at $KYR_NCWIRE"

if [[ -x "$bin/KYR2Main" ]]; then
  "$bin/KYR2Main" "$@"
  exit $?
fi

# The main program does not exist yet: run the newest end-to-end road.
echo "run: the main program KYR2Main is not built yet; running the newest end-to-end road instead:"
echo "run: kyr-platforminfo (folders, registry stores and a text of the English string table)"
"$bin/kyr-platforminfo" "$@"
echo "run: nctool info and ls through NCLINK32 and NCWIRE to the simulated NC"
"$bin/nctool" info
"$bin/nctool" ls 'M01:\PRG\USER\'
echo "run: nctool discover: the controllers that answer discovery on 127.0.0.1"
"$bin/nctool" discover
