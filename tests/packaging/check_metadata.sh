#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metadata and the manual pages as
# they stand in the source tree, and that they name the project's version and
# homepage.
# Usage: check_metadata.sh PACKAGING_SOURCE_DIR VERSION HOMEPAGE
set -uo pipefail
src=$1
version=$2
homepage=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

shopt -s nullglob
desktops=("$src"/*.desktop)
metainfos=("$src"/*.metainfo.xml)
pages=("$src"/*.1)
[ ${#desktops[@]} -eq 1 ] || fail "expected one desktop entry, found ${#desktops[@]}"
[ ${#metainfos[@]} -eq 1 ] || fail "expected one metainfo file, found ${#metainfos[@]}"
[ ${#pages[@]} -eq 2 ] || fail "expected two manual pages, found ${#pages[@]}"

# desktop-file-validate exits 0 on warnings; hints (such as two main
# categories) are accepted, warnings and errors are not.
for desktop in "${desktops[@]}"; do
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed on $desktop"
  [ -n "$out" ] && echo "$out"
  grep -Eq ': (error|warning): ' <<<"$out" && fail "desktop-file-validate reports problems in $desktop"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$src/$icon.svg" ] || fail "Icon=$icon has no $icon.svg beside the desktop entry"
done

for metainfo in "${metainfos[@]}"; do
  appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects $metainfo"
  newest=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -n1 | sed 's/.*version="//; s/"$//')
  [ "$newest" = "$version" ] || fail "newest release in $metainfo is '$newest', the project is $version"
  url=$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$metainfo")
  [ "$url" = "$homepage" ] || fail "homepage in $metainfo is '$url', the project's is $homepage"
  grep -o '<image>[^<]*</image>' "$metainfo" | grep -vq "<image>$homepage/" &&
    fail "a screenshot in $metainfo is not on the project's homepage $homepage"
  license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")
  [ "$license" = MIT ] || fail "project_license in $metainfo is '$license', LICENSE is MIT"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$src/$launchable" ] || fail "launchable '$launchable' is not the desktop entry"
done

# The licence and the changelog of the project, beside the packaging files.
project=$src/..
[ "$(head -n1 "$project/LICENSE")" = "MIT License" ] || fail "LICENSE is not the MIT License"
release=$(sed -n 's/^## \([^ ]*\) .*/\1/p' "$project/CHANGELOG.md" | head -n1)
[ "$release" = "$version" ] || fail "newest release in CHANGELOG.md is '$release', the project is $version"

# groff warnings (bad macros, escapes or tables) fail the page, as lintian does.
for page in "${pages[@]}"; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  name=$(basename "$page" .1)
  grep -Eq "^\.TH ${name^^} 1 \"[^\"]*\" \"Tallyvox ${version//./\\.}\"" "$page" ||
    fail "$page: .TH does not name the page and Tallyvox $version"
done

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "desktop entry, metainfo and manual pages are valid"
