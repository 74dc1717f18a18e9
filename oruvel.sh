#!/usr/bin/env bash
# Sets up, builds and runs Oruvel on a Debian 12 machine.
#
#   ./oruvel.sh run [PLATFORM OPTIONS]   install what is missing, build, start wordproc
#   ./oruvel.sh fontedit [OPTIONS]       the same for fontedit
#   ./oruvel.sh web [PORT]               install what is missing, build the programs for the
#                                        browser and serve them on http://127.0.0.1:PORT/
#                                        (8080); --build-only builds without serving
#   ./oruvel.sh test                     install what is missing, build with the sanitizers and
#                                        warnings as errors, run every test
#
# Only Debian packages are installed (apt-get, with sudo when not root); nothing else is
# downloaded.
set -euo pipefail
cd "$(dirname "$0")"

# What the programs need to build and run, by Debian package name (libsdl2-dev for the
# window, and libx11-dev, which it brings along, for what the window does when its display
# is lost).
run_packages=(g++ cmake ninja-build pkg-config libpng-dev zlib1g-dev libsdl2-dev libx11-dev)
# The browser build: Debian's emscripten (it brings its own clang and node), python3 to serve
# the page.
web_packages=(cmake ninja-build python3 emscripten)
# And what the tests need besides: (libx11-dev also for the window test's helper; tmux and
# python3 run the terminal back end's test in a real terminal; xvfb, xdotool, x11-apps and
# imagemagick run the window's test on a virtual display, and xclip fills and reads its
# clipboard there; poppler-utils and qpdf check the PDF files of the virtual printer; dpkg-dev
# and file let cpack work out the Debian package's dependencies, desktop-file-utils checks its
# desktop entries and groff-base renders its manual pages for their check; chromium runs the
# browser build's test.)
test_packages=("${run_packages[@]}" "${web_packages[@]}" libgtest-dev libgmock-dev
               libbenchmark-dev tmux xvfb xdotool x11-apps imagemagick poppler-utils qpdf dpkg-dev
               file desktop-file-utils groff-base xclip chromium)

install_missing() {
  local missing=()
  for p in "$@"; do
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

# The browser build into build/web; the page is build/web/site.
build_web() {
  # Debian's emscripten finds its JavaScript tools among Debian's node modules.
  export NODE_PATH=/usr/share/nodejs
  # The generators the build runs are run by node itself (emcmake's default adds a flag
  # today's node refuses).
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DORUVEL_TESTS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node >/dev/null
  cmake --build build/web
}

command=${1:-run}
[ $# -gt 0 ] && shift
case "$command" in
  run | fontedit)
    install_missing "${run_packages[@]}"
    build release
    program=wordproc
    [ "$command" = fontedit ] && program=fontedit
    exec "build/release/bin/$program" "$@"
    ;;
  web)
    install_missing "${web_packages[@]}"
    build_web
    [ "${1:-}" = --build-only ] && exit 0
    exec python3 platform/web/serve.py build/web/site "${1:-8080}"
    ;;
  test)
    install_missing "${test_packages[@]}"
    build_web
    cmake --preset ci -DORUVEL_WEB_SITE="$PWD/build/web/site" >/dev/null
    cmake --build --preset ci
    ctest --preset ci
    ;;
  *)
    echo "usage: $0 run|fontedit|web [PORT|--build-only]|test [options]" >&2
    exit 2
    ;;
esac
