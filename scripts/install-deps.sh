#!/usr/bin/env bash
# Installs the Debian packages the suite builds, runs and tests with, and the
# de_DE.UTF-8 locale the number-format tests use. Quick and silent when
# nothing is missing; runs apt-get update once before installing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config
  # GUI
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins fonts-dejavu-core
  # math
  liblapack-dev libblas-dev libfftw3-dev
  # tests and checks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  python3-olefile python3-numpy python3-scipy libgsf-bin libgsf-1-dev
  # the independent CORBA peer of the modal data receiver's broker
  omniorb omniidl libomniorb4-dev
  locales
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

have_locale() { locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; }

need_locale=0
have_locale || need_locale=1

if [[ ${#missing[@]} -eq 0 && $need_locale -eq 0 ]]; then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
  else
    echo "install-deps: missing packages: ${missing[*]:-none}; de_DE.UTF-8 locale missing: $need_locale" >&2
    echo "install-deps: run as root:" >&2
    [[ ${#missing[@]} -gt 0 ]] && echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    [[ $need_locale -eq 1 ]] && echo "  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" >&2
    exit 1
  fi
fi

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

if ! have_locale; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  if ! grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    if grep -qE '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
      "${as_root[@]}" sed -i 's/^# *de_DE\.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    else
      echo "de_DE.UTF-8 UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  fi
  "${as_root[@]}" locale-gen >/dev/null
fi
