#!/usr/bin/env bash
# Tallyvox developer entry point for a Debian 12 machine.
#
#   ./build.sh run     install what building needs, build the calculator and
#                      tallyvox-cli, start the calculator
#   ./build.sh test    install what is missing, build everything (tests,
#                      benchmarks, fuzzer, Debian package), run every test
#                      (normal build, then engine and CLI tests again under
#                      AddressSanitizer and UndefinedBehaviorSanitizer)
#   ./build.sh deps    only install the build and test dependencies
set -euo pipefail
cd "$(dirname "$0")"

JOBS=${JOBS:-$(nproc)}
BUILD=${BUILD:-build}
BUILD_ASAN=${BUILD_ASAN:-build-asan}

# Every Debian package the build, the tests and the package step use, and
# nothing else is installed: apt-get runs with --no-install-recommends, and CI
# proves the list in a brand-new minimal Debian 12 root (ci/fresh-debian.sh).
# One package or a small group per line, with what needs it.
#
# What `./build.sh run` needs: the window and tallyvox-cli.
run_packages=(
  cmake ninja-build g++ pkg-config     # the build
  libboost-dev                         # engine: Spirit Classic, Phoenix, Format
  libmpfr-dev                          # engine: the math functions, exactly rounded (LGPL, linked dynamically)
  libicu-dev                           # engine: Unicode general categories of the Char view (ICU, linked statically)
  libboost-program-options-dev         # both programs: options (common/OptionParser)
  nlohmann-json3-dev                   # tallyvox-cli: --json; the history file
  libedit-dev                          # tallyvox-cli: line editing of the interactive session (BSD licence)
  libwxgtk3.2-dev                      # the window: wxWidgets 3.2 on GTK 3
  libgtk-3-dev                         # the window: properties and accessible names of GTK widgets
  librsvg2-common                      # the window: GTK draws the check marks of its menus' check items from SVG
)
# What `./build.sh test` needs on top of that.
packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev            # unit, CLI, limits and GUI tests
  libbenchmark-dev                     # bench/: benchmarks
  xvfb xauth                           # GUI tests, soak, start-up smoke: xvfb-run, Xvfb
  xdotool                              # start-up smoke, docs/make-screenshot.sh, CI: find the window
  x11-utils                            # bench/startup.sh, a11y test: xprop; CI: xwininfo
  libxdamage-dev                       # bench/: launch_watch sees the window drawn (X Damage)
  imagemagick                          # GUI tests, docs/make-screenshot.sh: import (screenshots)
  clang-14 libclang-rt-14-dev          # fuzz/: libFuzzer target built with clang++-14
  librsvg2-bin                         # packaging/: rsvg-convert draws the PNG icons
  dpkg-dev                             # packaging/: dpkg-shlibdeps for the package's Depends
  file                                 # packaging test: PNG sizes
  desktop-file-utils                   # packaging test: desktop-file-validate
  appstream                            # packaging test: appstreamcli validate
  man-db                               # packaging test: man --warnings
  lintian                              # packaging test: lintian on the .deb
  valgrind                             # tests/soak/leak_check.sh, bench/callgrind_counts.sh
  python3                              # bench/check_budgets.py, tests/differential
  python3-mpmath                       # tests/engine/float_functions_reference.py, tests/differential (names): the math functions' true values
  python3-pyte                         # tests/cli/interactive_test.py: the terminal screen of the pty tests
  tmux                                 # tests/cli/interactive_test.py: a real terminal that resizes and keeps a scrollback
  gcc                                  # tests/differential: compiles the expected results as C
  dbus-daemon at-spi2-core             # a11y test: session bus, accessibility bus and registry
  python3-gi gir1.2-atspi-2.0          # a11y test: the AT-SPI client in Python
  weston                               # Wayland test: the compositor the window is a client of
  openbox                              # GUI and a11y tests, docs/make-screenshot.sh: a real window manager on Xvfb
  locales                              # locale test: localedef compiles de_DE.UTF-8
)

install_deps() { # package...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$JOBS"
}

# The parts beside the window and tallyvox-cli; all on for the test command.
everything=(-DTALLYVOX_TESTS=ON -DTALLYVOX_BENCH=ON -DTALLYVOX_FUZZ=ON -DTALLYVOX_PACKAGE=ON)
only_programs=(-DTALLYVOX_TESTS=OFF -DTALLYVOX_BENCH=OFF -DTALLYVOX_FUZZ=OFF -DTALLYVOX_PACKAGE=OFF)

case "${1:-}" in
  deps)
    install_deps "${packages[@]}"
    ;;
  run)
    install_deps "${run_packages[@]}"
    configure_and_build "$BUILD" -DTALLYVOX_WINDOW=ON "${only_programs[@]}"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display is available (DISPLAY is not set), so the calculator window cannot open."
      echo "Use the command-line tool instead, for example:"
      echo "  $BUILD/cli/tallyvox-cli '(((3<<2)*0x3F+0b101)%5)<2'"
      echo "  $BUILD/cli/tallyvox-cli -t u8 '200+100'"
      echo "Or open the window on a virtual display (xvfb-run is in the package xvfb):"
      echo "  xvfb-run -a ./build.sh run"
      exit 1
    fi
    exec "$BUILD/window/tallyvox"
    ;;
  test)
    install_deps "${packages[@]}"
    configure_and_build "$BUILD" -DTALLYVOX_WINDOW=ON "${everything[@]}"
    (cd "$BUILD" && ctest --output-on-failure -j "$JOBS")
    configure_and_build "$BUILD_ASAN" -DTALLYVOX_SANITIZE=ON -DTALLYVOX_WINDOW=OFF -DCMAKE_BUILD_TYPE=Debug \
      -DTALLYVOX_TESTS=ON -DTALLYVOX_BENCH=OFF -DTALLYVOX_FUZZ=OFF -DTALLYVOX_PACKAGE=OFF
    (cd "$BUILD_ASAN" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$JOBS" -L sanitize)
    ;;
  *)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
