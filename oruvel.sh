#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs Oruvel on a Debian 12 machine.
#
#   ./oruvel.sh run [PLATFORM OPTIONS]   install what is missing, build wordproc (nothing of
#                                        the tests), start it with the options
#   ./oruvel.sh fontedit [OPTIONS]       the same for fontedit
#   ./oruvel.sh web [PORT]               install what is missing, build the programs for the
#                                        browser and serve them on http://127.0.0.1:PORT/
#                                        (8080); --build-only builds without serving
#   ./oruvel.sh test [CTEST OPTIONS]     install what is missing, build with the sanitizers and
#                                        warnings as errors, run every test (or what the
#                                        options choose: -LE fresh, -R e2e/editor ...), then
#                                        a short run of each fuzz target (the tree built
#                                        with clang too, warnings as errors)
#
# Only Debian packages are installed (apt-get, with sudo when not root); nothing else is
# downloaded. The lists below are all a minimal Debian 12 (debootstrap --variant=minbase)
# lacks; the test fresh/root (tests/fresh) proves that on every CI run, so a package
# missing here fails CI even where the machine happens to have it.
set -euo pipefail
# The programs start where the command was given, so that `./oruvel.sh run letter.txt` opens
# the letter.txt of that directory and documents and printouts land there; everything else
# happens in the checkout.
caller=$PWD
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
# imagemagick run the window's test on a virtual display, xauth lets xvfb-run open that
# display (only a Recommends of xvfb) and xclip fills and reads its clipboard there;
# poppler-utils and qpdf check the PDF files of the virtual printer; dpkg-dev and file let
# cpack work out the Debian package's dependencies, desktop-file-utils checks its desktop
# entries, groff-base renders its manual pages for their check and lintian checks the package
# as Debian would; chromium runs the browser build's test; debootstrap makes the clean Debian
# root of the fresh test and git clones the checkout into it; clang builds the tree a second
# time (its warnings as errors) and the fuzz targets; clang-format checks the C++ layout,
# and libclang-rt-14-dev holds the libFuzzer and sanitizer runtimes they link (only a
# Recommends of clang-14).)
test_packages=("${run_packages[@]}" "${web_packages[@]}" libgtest-dev libgmock-dev
               libbenchmark-dev tmux xvfb xauth xdotool x11-apps imagemagick poppler-utils qpdf
               dpkg-dev file desktop-file-utils groff-base lintian xclip chromium debootstrap git
               clang libclang-rt-14-dev clang-format)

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

# build PRESET TARGET [CMAKE OPTION...]: configures and builds a preset, only TARGET unless it
# is "". Of CMake's report only what is missing is shown: a back end not built or a test not
# registered, which on a machine set up by this script means one of the lists above lacks a
# package.
build() {
  local preset=$1 target=$2
  shift 2
  cmake --preset "$preset" "$@" | { grep -E 'not (found|built|registered)' || true; }
  cmake --build --preset "$preset" ${target:+--target "$target"}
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

# The whole tree again with clang into build/fuzz, warnings as errors (clang warns of what
# gcc does not, and the other way round), with the sanitizers; the fuzz targets (tests/fuzz)
# are built only there, since libFuzzer needs clang, and are run from there.
build_clang() {
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DORUVEL_SANITIZE=ON -DORUVEL_WERROR=ON >/dev/null
  cmake --build build/fuzz
}

command=${1:-run}
[ $# -gt 0 ] && shift
case "$command" in
  run | fontedit)
    install_missing "${run_packages[@]}"
    program=wordproc
    [ "$command" = fontedit ] && program=fontedit
    # The release preset leaves the tests out, and only the program started is built (with
    # the shipped data it reads, a dependency of each program); `cmake --build build/release`
    # builds the rest that installing and packaging take.
    build release "$program"
    bin=$PWD/build/release/bin/$program
    cd "$caller"
    exec "$bin" "$@"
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
    build ci "" -DORUVEL_WEB_SITE="$PWD/build/web/site"
    build_clang
    # Every test, then a short run of every fuzz target (label fuzz, a few seconds each; the
    # same options choose among them); the fuzz runs come even when a test failed, and either
    # failing fails the command.
    status=0
    ctest --preset ci "$@" || status=$?
    ctest --test-dir build/fuzz -L fuzz -j4 --output-on-failure "$@" || status=$?
    exit "$status"
    ;;
  *)
    echo "usage: $0 run|fontedit [PLATFORM OPTIONS] | web [PORT|--build-only]" \
         "| test [CTEST OPTIONS]" >&2
    exit 2
    ;;
esac
