#!/usr/bin/env bash
# Runs the GUI tests and a short keystroke soak once each under Valgrind's
# memcheck, on a virtual X display, and fails when memory that the project's
# own code allocated is lost, or when a test fails under Valgrind.
#
#   tests/soak/leak_check.sh [TEST_BINARY...]
#
# Without arguments it checks build/tests/gui/gui_tests and
# build/tests/soak/gui_soak. TALLYVOX_SOAK_STEPS sets the soak's length
# (default 150 here), LEAK_LOG_DIR where the Valgrind logs go (default a new
# temporary directory, kept).
#
# GTK, GLib, Pango, fontconfig, Mesa and the X libraries keep one-time caches
# that Valgrind reports as lost at exit. A loss record counts as the
# project's own only when its block was allocated by project code: the first
# frame of its allocation stack that is not an allocator, the C++ or Boost
# library or wxWidgets lies in the project's sources (window/, engine/, cli/,
# tests/) or is one of its classes. Blocks that the toolkits allocate for
# themselves, even on behalf of a call from project code, are theirs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -eq 0 ]; then
  set -- "$root/build/tests/gui/gui_tests" "$root/build/tests/soak/gui_soak"
fi
for binary in "$@"; do
  [ -x "$binary" ] || { echo "leak_check: no test program $binary (build it first)" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "leak_check: valgrind is not installed" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "leak_check: xvfb-run is not installed" >&2; exit 2; }

logs=${LEAK_LOG_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/tallyvox-leaks.XXXXXX")}
mkdir -p "$logs"

# Prints the loss records (definitely or possibly lost) whose block the
# project allocated; exits 1 when there is one.
own_losses() {
  awk '
    function allocator_or_library(frame) {
      return frame ~ /vgpreload_memcheck/ ||
             frame ~ /: (malloc|calloc|realloc|memalign|posix_memalign|aligned_alloc|strdup|strndup|g_malloc|g_malloc0|g_realloc|g_strdup|g_strndup|g_try_malloc) / ||
             frame ~ /: operator new/ ||
             frame ~ /string\/strdup\.c|\(in \/usr\/lib\/[^)]*\/libc\.so/ ||
             frame ~ /libstdc\+\+\.so|\(\/usr\/include\/c\+\+\// ||
             frame ~ /\(\/usr\/include\/boost\// ||
             frame ~ /libwx_[a-z0-9_]+-3\.2\.so|\(\/usr\/include\/wx-3\.2\//
    }
    function project(frame) {
      return frame ~ /\((window|engine|cli|tests)\/[^ ]+:[0-9]+\)$/ ||
             frame ~ /tallyvox::|Tallyvox|MacCalculator|EquationSolver|IntCalculator|FloatCalculator|CalculatorDriver|KeystrokeSoak|XKeyboard/
    }
    function finish() {
      if (inRecord && owner != "" && project(owner)) { print record "\n"; ++found }
      inRecord = 0
    }
    /are (definitely|possibly) lost in loss record/ { finish(); inRecord = 1; record = $0; owner = ""; next }
    inRecord && /^==[0-9]+== *$/ { finish(); next }
    inRecord {
      record = record "\n" $0
      if (owner == "" && $0 ~ /^==[0-9]+== +(at|by) 0x/ && !allocator_or_library($0)) owner = $0
    }
    END { finish(); exit (found > 0 ? 1 : 0) }
  ' "$1"
}

status=0
for binary in "$@"; do
  name=$(basename "$binary")
  log="$logs/$name.valgrind.log"
  echo "leak_check: $name under valgrind (log: $log)"
  start=$(date +%s)
  set +e
  G_SLICE=always-malloc G_DEBUG=gc-friendly TALLYVOX_SOAK_STEPS=${TALLYVOX_SOAK_STEPS:-150} \
    TALLYVOX_SOAK_SECONDS=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,possible \
      --errors-for-leak-kinds=none --num-callers=40 --child-silent-after-fork=yes \
      --fullpath-after="$root/" --log-file="$log" "$binary" > "$logs/$name.out" 2>&1
  result=$?
  set -e
  echo "leak_check: $name finished with status $result after $(( $(date +%s) - start )) s"
  grep -E "LEAK SUMMARY|definitely lost:|indirectly lost:|possibly lost:" "$log" | sed 's/^==[0-9]*==/ /' || true
  if [ "$result" -ne 0 ]; then
    echo "leak_check: $name failed under valgrind:" >&2
    tail -n 30 "$logs/$name.out" >&2
    status=1
  fi
  if ! grep -q "HEAP SUMMARY" "$log" 2>/dev/null; then
    echo "leak_check: $name: valgrind wrote no heap summary" >&2
    status=1
  elif ! own_losses "$log"; then
    echo "leak_check: $name lost memory that project code allocated (records above)" >&2
    status=1
  else
    echo "leak_check: $name: no loss of the project's own"
  fi
done
exit $status
