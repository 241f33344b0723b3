#!/usr/bin/env bash
# Runs the suite from build/bin: the simulated NC kyr-ncsim serves the demo
# machine, nctool shows that it answers, and the main program KYR2Main runs
# with the user's configuration ($XDG_CONFIG_HOME/kyrolith/KYR2Config.ini,
# made at its first start from the shipped build/bin/KYR2Config.ini) until
# its window is closed; kyr-ncsim is stopped afterwards. With HEADLESS=1, or when there is
# no display, it runs under a private Xvfb server and says so; KYR2Main then
# saves its window to build/run.png and closes it again.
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
# names on its first line of output; its TCP front (the YQ30 protocol) takes
# a free port on 127.0.0.1 and names it on the second. Its simulated operator
# gives the cycle starts the adjustments leave to the operator at the machine.
endpoints=$(mktemp)
kvocfg=$(mktemp)
"$bin/kyr-ncsim" --machine resources/machines/zk5-demo.ini --xnctcp-port 0 --operator --print-endpoints >"$endpoints" &
ncsim_pid=$!
stop_ncsim() {
  kill -TERM "$ncsim_pid" 2>/dev/null || true
  wait "$ncsim_pid" 2>/dev/null || true
  rm -f "$endpoints" "$kvocfg"
  if [[ -n "${runtime:-}" ]]; then rm -rf "$runtime"; fi
}
trap stop_ncsim EXIT
for _ in $(seq 200); do
  grep -q '^xnctcp ' "$endpoints" && break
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
xnctcp_port=$(sed -n 's/^xnctcp 127\.0\.0\.1://p' "$endpoints")
export KYR_NCWIRE
echo "run: kyr-ncsim serves the demo machine (resources/machines/zk5-demo.ini) at $KYR_NCWIRE and 127.0.0.1:$xnctcp_port;"
echo "run: its simulated operator gives each cycle start the NC waits for one second after it began to wait"

# The demo configuration: machine 1 over NCWIRE for NCLINK32, and the same
# machine's TCP device for xnctcp (its configured port is the request port - 2).
cat >"$kvocfg" <<EOF_KVOCFG
[Machine01]
Name=M01:
Kind=3
Model=ZK5
IP=127.0.0.1
Device=TCP1
[HOSTS]
TCP1=127.0.0.1,$((xnctcp_port - 2))
EOF_KVOCFG
export KYR_KVOCFG="$kvocfg"
# Discovery asks the simulated NC on the loopback only, never the networks.
export KYR_DISCOVERY_ADDRESS=127.0.0.1
# The engine's fixed folders: unless KYR_ROOT names others, a folder of the
# demo's own under build/, with the engine settings of the demo machines.
if [[ -z "${KYR_ROOT:-}" ]]; then
  export KYR_ROOT="$PWD/build/demo-root"
  mkdir -p "$KYR_ROOT/KYR2"
  cp resources/machines/demo-ROZ.ini "$KYR_ROOT/KYR2/ROZ.ini"
  echo "run: the engine's folders are $KYR_ROOT (its ROZ.ini: resources/machines/demo-ROZ.ini)"
fi

echo "run: nctool info and ls through NCLINK32 and NCWIRE to the simulated NC"
"$bin/nctool" info
"$bin/nctool" ls 'M01:\PRG\USER\'
echo "run: nctool info through xnctcp to the simulated NC's TCP front"
"$bin/nctool" --xnctcp="127.0.0.1:$xnctcp_port" info
echo "run: nctool discover: the controllers that answer discovery on 127.0.0.1"
"$bin/nctool" discover

if [[ ! -x "$bin/KYR2Main" ]]; then
  echo "run: the main program build/bin/KYR2Main is not built" >&2
  exit 1
fi
# Qt draws on the display (xcb), under Xvfb too.
unset QT_QPA_PLATFORM
if [[ -n "${KYR_UNDER_XVFB:-}" ]]; then
  # A window of its own on the private server: the instance lock and socket
  # of this run lie in a runtime folder of its own, so they never meet a
  # KYR2Main the user runs, and go with it.
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  rm -f build/run.png
  echo "run: KYR2Main with the demo configuration, headless; its window goes to build/run.png"
  "$bin/KYR2Main" --screenshot build/run.png "$@"
  echo "run: KYR2Main saved build/run.png and ended"
  exit 0
fi
echo "run: KYR2Main with the demo configuration (close its window to end)"
"$bin/KYR2Main" "$@"
