#!/usr/bin/env bash
# Runs the libFuzzer targets with their seed corpora.
#
#   scripts/fuzz.sh TARGET MINUTES   one target (storage_fuzz, text_fuzz, ...)
#   scripts/fuzz.sh all MINUTES      every target in turn, MINUTES each
#
# Builds the fuzz preset first (JOBS parallel jobs, 4 unless set). Seeds come
# from fuzz/corpus/<target>/ (the storage targets share storage_fuzz/, plus
# the large files storage_corpus_writer --big writes at run time); inputs the
# fuzzer finds new go to build-fuzz/corpus/<target>/, findings and logs to
# build-fuzz/findings/<target>/. Temporary files go to /dev/shm when it
# exists. UBSan stops at its first report. At the end each target's
# executions and executions per second are printed. KYR_FUZZ_BIG=0 runs the
# storage targets without the multi-megabyte seed (far faster); KYR_FUZZ_FRESH=1
# starts from the seeds alone, without the inputs of earlier runs.
#
# Exit status: 0 no finding, 1 a finding or a failure, 2 usage.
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

all=$(sed -n 's/^kyr_fuzz(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
if [[ $target == all ]]; then
  targets=$all
elif grep -qx "$target" <<<"$all"; then
  targets=$target
else
  echo "fuzz.sh: no fuzz target $target (one of: $(tr '\n' ' ' <<<"$all"))" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-4}" >/dev/null

tmp=$(mktemp -d "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kyr-fuzz.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A small quarantine still catches a use of memory freed by the same run;
# the default 256 MB makes every run touch fresh pages.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}

status=0
summary=""
for t in $targets; do
  seeds=(fuzz/corpus/$t)
  options=(-timeout=60)
  case $t in
    storage_*)
      # The multi-megabyte seed slows a run to about a hundred executions a
      # second; KYR_FUZZ_BIG=0 leaves it out.
      if [[ ${KYR_FUZZ_BIG:-1} != 0 ]]; then
        seeds+=(build-fuzz/seeds/storage)
        mkdir -p build-fuzz/seeds/storage
        build-fuzz/tests/storage_corpus_writer build-fuzz/seeds/storage --big
      fi
      # Room for a version 3 file whose FAT goes past the header's 109 sectors.
      options+=(-max_len=8388608)
      ;;
  esac
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  [[ ${KYR_FUZZ_FRESH:-0} == 0 ]] || rm -rf "$work"
  mkdir -p "$work" "$findings"
  log=$findings/fuzz.log
  echo "fuzz.sh: $t for $minutes min (log $log)"
  if ! build-fuzz/fuzz/"$t" "$work" "${seeds[@]}" "${options[@]}" -max_total_time=$((minutes * 60)) \
      -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    echo "fuzz.sh: $t found something, see $log and $findings/" >&2
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+="$t: ${runs:-?} executions, ${speed:-?} exec/s"$'\n'
done
printf '%s' "$summary"
exit $status
