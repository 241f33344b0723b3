#!/bin/bash
# The by-hand timings of a big project: `projtool ls`, `projtool dump` and
# KYR2Main offscreen with --screenshot (tree shown), for two builds in
# interleaved rounds (the order alternates each round), with the outputs and
# screenshots of both compared every round.
#   bench/project_rounds.sh OLD_BIN NEW_BIN PROJECT.kyr [ROUNDS]
# OLD_BIN and NEW_BIN are program folders (build/bin or a copy of one);
# PROJECT.kyr is left alone: KYR2Main gets a fresh copy each time, since it
# writes to the project it opens. Make the project with
# `project_dump_bench --write FILE.kyr` (20,000 velocity-loop nodes).
set -euo pipefail
if (( $# < 3 )); then
  echo "usage: $0 OLD_BIN NEW_BIN PROJECT.kyr [ROUNDS]" >&2
  exit 2
fi
bins=("$1" "$2")
project=$3
rounds=${4:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times="$work/times"
: > "$times"

main_run() {  # folder screenshot
  local env="$work/env"
  rm -rf "$env"
  mkdir -p "$env/rt" "$env/cfg" "$env/data" "$env/reg" "$env/root/KYR2" "$work/m"
  chmod 700 "$env/rt"
  cp "$project" "$work/m/project.kyr"
  XDG_RUNTIME_DIR="$env/rt" XDG_CONFIG_HOME="$env/cfg" XDG_DATA_HOME="$env/data" KYR_REGISTRY_DIR="$env/reg" \
    KYR_ROOT="$env/root" KYR_IPC_NAMESPACE="rounds$$" QT_QPA_PLATFORM=offscreen KYR_DISCOVERY_ADDRESS=127.0.0.1 \
    /usr/bin/time -f "%e %U %S" -a -o "$times.main.$3" "$1/KYR2Main" --screenshot "$2" "$work/m/project.kyr" \
    > /dev/null 2>&1
}

for (( r = 1; r <= rounds; ++r )); do
  if (( r % 2 )); then order="0 1"; else order="1 0"; fi
  for what in ls dump main; do
    for i in $order; do
      if [[ $what == main ]]; then
        main_run "${bins[$i]}" "$work/shot$i.png" "$i"
      else
        /usr/bin/time -f "%e %U %S" -a -o "$times.$what.$i" "${bins[$i]}/projtool" "$what" "$project" \
          > "$work/$what$i.out"
      fi
    done
    case $what in
      main) cmp -s "$work/shot0.png" "$work/shot1.png" || echo "round $r: the screenshots differ" ;;
      *) cmp -s "$work/${what}0.out" "$work/${what}1.out" || echo "round $r: projtool $what prints other bytes" ;;
    esac
  done
done

/usr/bin/python3 - "$times" <<'PY'
import statistics, sys
base = sys.argv[1]
for what, name in (("ls", "projtool ls"), ("dump", "projtool dump"), ("main", "KYR2Main --screenshot")):
    rows = []
    for i in (0, 1):
        wall = [float(line.split()[0]) for line in open(f"{base}.{what}.{i}")]
        cpu = [float(line.split()[1]) + float(line.split()[2]) for line in open(f"{base}.{what}.{i}")]
        rows.append((wall, cpu))
    ratio = statistics.median(n / o for o, n in zip(rows[0][0], rows[1][0]))
    print(f"{name}: old {statistics.median(rows[0][0]):.2f} s, new {statistics.median(rows[1][0]):.2f} s "
          f"(median wall; processor {statistics.median(rows[0][1]):.2f} s and {statistics.median(rows[1][1]):.2f} s), "
          f"new/old per round {ratio:.2f}")
PY
