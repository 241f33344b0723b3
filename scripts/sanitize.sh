#!/usr/bin/env bash
# make sanitize: builds the test programs of the labels below with
# AddressSanitizer and UndefinedBehaviorSanitizer (preset sanitize,
# build-sanitize/) and runs those labels there. Every program a test starts
# (kyr-ncsim, nctool, coreifctl, ...) writes its AddressSanitizer and
# LeakSanitizer reports into one folder, so that a report of a helper whose
# exit status no test looks at fails the run too. The UndefinedBehaviorSanitizer
# runtime writes its reports to stderr whatever log_path says: it stops the
# program that has one (halt_on_error), which fails the test that started it.
# Exit 0 only when every test passed and no program reported anything.
#
#   scripts/sanitize.sh [-j N]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ "${1:-}" == "-j" && -n "${2:-}" ]]; then
  jobs=$2
elif [[ "${1:-}" == -j* && "${1:-}" != "-j" ]]; then
  jobs=${1#-j}
elif [[ $# -gt 0 ]]; then
  echo "usage: scripts/sanitize.sh [-j N]" >&2
  exit 2
fi

# The labels of the hostile-peer and fault tests, and of the engine runs
# behind them:
#   xnctcp      the YQ30 TCP client against hostile and faulty peers
#   nclink      NCLINK32, the NCWIRE stand-in and nctool's fault cases
#   ncsim       the simulated NC with its faults on request
#   kvosmem     message channels in shared memory
#   devhub      discovery answers and device data streams from outside
#   modalsink   the modal receiver under idle, slow and hostile peers
#   giop        its broker's frame parser
#   ncif-*-atsif, tools-ncif-*
#               the engine NC interface against kyr-ncsim (sampling-file
#               reads and conversions, refused and failed calls)
#   coreif coreif-base coreif-vgn coreif-measure coreif-rows
#               the core interface and coreifctl: engine runs, frozen runs,
#               adjustments against kyr-ncsim
#   coreifctl   the fault suite: runs killed at five moments each and
#               put right by the next start
#   leftovers   the labels that make named objects once more, checked for
#               what they leave (it runs some of the labels above again)
labels=(xnctcp nclink ncsim kvosmem devhub modalsink giop
        ncif-frame-atsif ncif-zkfiles-atsif ncif-params-atsif ncif-yq30-atsif ncif-info-atsif ncif-smpsetup-atsif
        ncif-smprun-atsif tools-ncif-frame-atsif tools-ncif-yq30 tools-ncif-smprun
        coreif coreif-base coreif-vgn coreif-measure coreif-rows coreifctl
        leftovers)

build="build-sanitize"
reports=$PWD/$build/sanitizer-reports

cmake --preset sanitize "-DKYR_BUILD_LABELS=$(IFS=';'; echo "${labels[*]}")" >/dev/null
cmake --build --preset sanitize -j "$jobs" --target kyr_label_build

rm -rf "$reports"
mkdir -p "$reports"
# ASan stops at its first report anyway; leaks are looked for at every exit.
# The tests' own UBSAN_OPTIONS (cmake/KyrTargets.cmake) come before these.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

label_regex="^($(IFS='|'; echo "${labels[*]}"))\$"
status=0
run=(ctest --test-dir "$build" --output-on-failure --timeout 1200 -j "$jobs" -L "$label_regex")
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" || status=$?
else
  "${run[@]}" || status=$?
fi

shopt -s nullglob
found=("$reports"/*)
if ((${#found[@]} > 0)); then
  echo "sanitizer reports (${#found[@]}) in $reports:" >&2
  for report in "${found[@]}"; do
    echo "==== $report" >&2
    head -n 60 "$report" >&2
  done
  status=1
fi
if ((status == 0)); then
  echo "sanitize: labels ${labels[*]} passed with no sanitizer report"
fi
exit "$status"
