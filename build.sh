#!/usr/bin/env bash
# Tallyvox developer entry point for a Debian 12 machine.
#
#   ./build.sh run     install what is missing, build, start the calculator
#   ./build.sh test    install what is missing, build, run every test
#                      (normal build, then engine and CLI tests again under
#                      AddressSanitizer and UndefinedBehaviorSanitizer)
#   ./build.sh deps    only install the build and test dependencies
set -euo pipefail
cd "$(dirname "$0")"

JOBS=${JOBS:-$(nproc)}
BUILD=${BUILD:-build}
BUILD_ASAN=${BUILD_ASAN:-build-asan}

packages=(
  cmake g++ ninja-build pkg-config
  libboost-dev libboost-program-options-dev
  libwxgtk3.2-dev nlohmann-json3-dev
  libgtk-3-dev   # the window sets properties of its GTK labels
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick librsvg2-bin x11-utils
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file man-db valgrind
)

install_deps() {
  local missing=()
  for p in "${packages[@]}"; do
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

case "${1:-}" in
  deps)
    install_deps
    ;;
  run)
    install_deps
    configure_and_build "$BUILD"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display is available (DISPLAY is not set), so the calculator window cannot open."
      echo "Use the command-line tool instead, for example:"
      echo "  $BUILD/cli/tallyvox-cli '(((3<<2)*0x3F+0b101)%5)<2'"
      echo "  $BUILD/cli/tallyvox-cli -t u8 '200+100'"
      echo "Or start the window on a virtual display: xvfb-run -a $BUILD/window/tallyvox"
      exit 1
    fi
    exec "$BUILD/window/tallyvox"
    ;;
  test)
    install_deps
    configure_and_build "$BUILD"
    (cd "$BUILD" && ctest --output-on-failure -j "$JOBS")
    configure_and_build "$BUILD_ASAN" -DTALLYVOX_SANITIZE=ON -DTALLYVOX_WINDOW=OFF -DCMAKE_BUILD_TYPE=Debug
    (cd "$BUILD_ASAN" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$JOBS" -L sanitize)
    ;;
  *)
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
