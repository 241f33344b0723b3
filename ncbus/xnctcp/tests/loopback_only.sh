#!/bin/sh
# Runs the xnctcp and ncsim tests of a build inside a network namespace of
# their own in which only the loopback interface is up, which shows that they
# need no other address. Exits 77 (skipped) where the user may not make one.
# Usage: loopback_only.sh BUILD_DIR
set -u
build=$1
if ! unshare -rn true 2>/dev/null; then
  echo "loopback_only: no network namespace can be made here (unshare -rn); skipped"
  exit 77
fi
if ! command -v ip >/dev/null 2>&1; then
  echo "loopback_only: the ip command (iproute2) is missing; skipped"
  exit 77
fi
exec unshare -rn sh -c '
  ip link set lo up || { echo "loopback_only: cannot bring lo up; skipped"; exit 77; }
  up=$(ip -o link show up | grep -cv " lo:")
  if [ "$up" != 0 ]; then echo "loopback_only: interfaces besides lo are up"; exit 1; fi
  echo "loopback_only: only lo is up; running the xnctcp and ncsim tests"
  exec ctest --test-dir "$1" -L "xnctcp|ncsim" -LE netns -j4 --output-on-failure
' loopback_only "$build"
