#!/usr/bin/env bash
# Sets up, builds and runs Oruvel on a Debian 12 machine.
#
#   ./oruvel.sh run [PLATFORM OPTIONS]   install what is missing, build, start wordproc
#   ./oruvel.sh fontedit [OPTIONS]       the same for fontedit
#   ./oruvel.sh test                     install what is missing, build with the sanitizers and
#                                        warnings as errors, run every test
#
# Only Debian packages are installed (apt-get, with sudo when not root); nothing else is
# downloaded.
set -euo pipefail
cd "$(dirname "$0")"

# What the build and the tests need, by Debian package name.
# (libsdl2-dev for the window, and libx11-dev, which it brings along, for what the window
# does when its display is lost and for the window test's helper; tmux and python3 run the
# terminal back end's test in a real terminal; xvfb, xdotool, x11-apps and imagemagick run
# the window's test on a virtual display, and xclip fills and reads its clipboard there;
# libcairo2-dev draws the virtual printer's pages and poppler-utils checks the PDF files it
# writes; dpkg-dev and file let cpack work out the Debian package's dependencies,
# desktop-file-utils checks its desktop entries and groff-base renders its manual pages for
# their check.)
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libpng-dev zlib1g-dev libsdl2-dev libx11-dev tmux python3 xvfb xdotool x11-apps
          imagemagick libcairo2-dev poppler-utils dpkg-dev file desktop-file-utils
          groff-base xclip)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

command=${1:-run}
[ $# -gt 0 ] && shift
case "$command" in
  run | fontedit)
    install_missing
    build release
    program=wordproc
    [ "$command" = fontedit ] && program=fontedit
    exec "build/release/bin/$program" "$@"
    ;;
  test)
    install_missing
    build ci
    ctest --preset ci
    ;;
  *)
    echo "usage: $0 run|fontedit|test [options]" >&2
    exit 2
    ;;
esac
