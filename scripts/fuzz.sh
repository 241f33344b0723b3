#!/usr/bin/env bash
# Runs the libFuzzer targets with their seed corpora.
#
#   scripts/fuzz.sh TARGET MINUTES   one target (storage_fuzz, text_fuzz, ...)
#   scripts/fuzz.sh all MINUTES      every target of the build in turn, MINUTES each
#
# Builds the fuzz targets and their seed writers with the fuzz preset first
# (JOBS parallel jobs, 3 unless set); the targets are the ones the build
# lists in build-fuzz/fuzz/targets.txt. Seeds come from fuzz/corpus/<target>/
# (small files kept in the tree) and from build-fuzz/seeds/<target>/, which
# the seed writer fuzz_seed_writer fills at every run with small valid
# inputs made by the suite's own code (the storage targets also get the
# large files storage_corpus_writer --big writes); a target with no seed at
# all is a failure, since libFuzzer would stop at once. Inputs the fuzzer
# finds new go to build-fuzz/corpus/<target>/, findings and logs to
# build-fuzz/findings/<target>/. Temporary files go to /dev/shm when it
# exists. UBSan stops at its first report. At the end each target's
# executions and executions per second are printed. KYR_FUZZ_BIG=0 runs the
# storage targets without the multi-megabyte seed (far faster);
# KYR_FUZZ_FRESH=1 starts from the seeds alone, without the inputs of
# earlier runs; KYR_FUZZ_RUNS=N ends each target after N executions (or its
# MINUTES, whichever comes first).
#
# Exit status: 0 every target ran without a finding, 1 a finding or a
# target that could not run (missing program, no seeds, no executions),
# 2 usage.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh TARGET|all MINUTES" >&2
  exit 2
}
[[ $# -eq 2 ]] || usage
target=$1
minutes=$2
[[ $minutes =~ ^[0-9]+$ && $minutes -gt 0 ]] || usage
runs_limit=${KYR_FUZZ_RUNS:-}
[[ -z $runs_limit || $runs_limit =~ ^[0-9]+$ ]] || { echo "fuzz.sh: KYR_FUZZ_RUNS must be a number" >&2; exit 2; }

mkdir -p build-fuzz
build_log=build-fuzz/fuzz-build.log
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "${JOBS:-3}" --target kyr_fuzz_all; } >"$build_log" 2>&1; then
  tail -n 30 "$build_log" >&2
  echo "fuzz.sh: the fuzz build failed, see $build_log" >&2
  exit 1
fi

list=build-fuzz/fuzz/targets.txt
all=$(grep -v '^$' "$list" 2>/dev/null || true)
if [[ -z $all ]]; then
  echo "fuzz.sh: the build lists no fuzz targets in $list" >&2
  exit 1
fi
if [[ $target == all ]]; then
  targets=$all
elif grep -qx "$target" <<<"$all"; then
  targets=$target
else
  echo "fuzz.sh: no fuzz target $target (one of: $(tr '\n' ' ' <<<"$all"))" >&2
  exit 2
fi

rm -rf build-fuzz/seeds
mkdir -p build-fuzz/seeds
if ! build-fuzz/fuzz/fuzz_seed_writer build-fuzz/seeds; then
  echo "fuzz.sh: the seed writer failed" >&2
  exit 1
fi

tmp=$(mktemp -d "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kyr-fuzz.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A small quarantine still catches a use of memory freed by the same run;
# the default 256 MB makes every run touch fresh pages.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}

status=0
summary=""
fail() {
  echo "fuzz.sh: $1" >&2
  summary+="$t: $2"$'\n'
  status=1
}
for t in $targets; do
  program=build-fuzz/fuzz/$t
  if [[ ! -x $program ]]; then
    fail "$t is listed by the build but $program is missing" "not run (no program)"
    continue
  fi
  seeds=()
  for folder in fuzz/corpus/$t build-fuzz/seeds/$t; do
    [[ -d $folder ]] && seeds+=("$folder")
  done
  options=(-timeout=60)
  [[ -n $runs_limit ]] && options+=(-runs="$runs_limit")
  case $t in
    storage_*)
      # The multi-megabyte seed slows a run to about a hundred executions a
      # second; KYR_FUZZ_BIG=0 leaves it out.
      if [[ ${KYR_FUZZ_BIG:-1} != 0 ]]; then
        mkdir -p build-fuzz/seeds/storage
        build-fuzz/tests/storage_corpus_writer build-fuzz/seeds/storage --big
        seeds+=(build-fuzz/seeds/storage)
      fi
      # Room for a version 3 file whose FAT goes past the header's 109 sectors.
      options+=(-max_len=8388608)
      ;;
  esac
  # -L: a target's corpus folder may be a link to another's (storage_write_fuzz).
  if [[ ${#seeds[@]} -eq 0 ]] || [[ -z $(find -L "${seeds[@]}" -type f -print -quit) ]]; then
    fail "$t has no seeds (fuzz/corpus/$t/ or build-fuzz/seeds/$t/); libFuzzer would stop at once" "not run (no seeds)"
    continue
  fi
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  [[ ${KYR_FUZZ_FRESH:-0} == 0 ]] || rm -rf "$work"
  mkdir -p "$work" "$findings"
  log=$findings/fuzz.log
  echo "fuzz.sh: $t for $minutes min${runs_limit:+ or $runs_limit executions} (log $log)"
  rc=0
  "$program" "$work" "${seeds[@]}" "${options[@]}" -max_total_time=$((minutes * 60)) \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [[ $rc -ne 0 ]] && grep -qE '^(==[0-9]+==ERROR|SUMMARY: )|Test unit written to' "$log"; then
    fail "$t found something, see $log and $findings/" "FINDING after ${runs:-?} executions"
    continue
  fi
  if [[ $rc -ne 0 || -z $runs || $runs == 0 ]]; then
    tail -n 5 "$log" >&2
    fail "$t did not run (exit $rc, ${runs:-no} executions), see $log" "not run (exit $rc)"
    continue
  fi
  summary+="$t: $runs executions, $speed exec/s"$'\n'
done
printf '%s' "$summary"
exit $status
