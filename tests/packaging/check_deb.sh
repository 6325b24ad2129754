#!/usr/bin/env bash
# Builds the Debian package with CPack from a finished build and inspects it:
# control fields, the files it holds, that its Depends (from dpkg-shlibdeps)
# cover every shared library the programs need, and that the installed tree's
# desktop entry and metadata are valid and point at the installed program.
# Usage: check_deb.sh CPACK CPACK_CONFIG VERSION WINDOW(1|0) BUILT_TALLYVOX_CLI
set -uo pipefail
cpack=$1
config=$2
version=$3
window=$4
built_cli=$5
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
shopt -s nullglob
debs=("$work"/out/tallyvox_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  cat "$work/cpack.log"
  echo "FAIL: expected one tallyvox_*.deb, found: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
echo "== $(basename "$deb")"
dpkg-deb -I "$deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tallyvox ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for f in Maintainer Section Priority Description Depends; do
  [ -n "$(field "$f")" ] || fail "no $f field"
done

# Contents: the programs and their manual pages, and with the window its
# desktop entry, metadata and icons; nothing outside those places.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's:^\./::' | grep -v '/$' | sort >"$work/files"
echo "== files"
cat "$work/files"
has() { grep -qxF "$1" "$work/files" || fail "package lacks $1"; }
has usr/bin/tallyvox-cli
has usr/share/man/man1/tallyvox-cli.1.gz
if [ "$window" = 1 ]; then
  has usr/bin/tallyvox
  has usr/share/man/man1/tallyvox.1.gz
fi
has usr/share/doc/tallyvox/copyright
has usr/share/doc/tallyvox/changelog.gz
grep -Ev '^usr/(bin/[^/]+|share/(applications/[^/]+\.desktop|metainfo/[^/]+\.metainfo\.xml|icons/hicolor/[^/]+/apps/[^/]+\.(png|svg)|man/man1/[^/]+\.1\.gz|doc/tallyvox/(copyright|changelog\.gz)))$' \
  "$work/files" | sed 's/^/unexpected file in the package: /' | grep . && fail "package holds files outside the expected places"

root=$work/root
dpkg-deb -x "$deb" "$root"

# Every library a program links directly must come with a package in Depends.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*//; s/^ *//; s/ *$//')
for program in "$root"/usr/bin/*; do
  for lib in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
    owner=""
    for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    if [ -z "$owner" ]; then
      fail "$(basename "$program"): no package owns $lib ($path)"
    elif ! grep -qxF "$owner" <<<"$depends"; then
      fail "$(basename "$program") needs $lib from $owner, which Depends lacks"
    else
      echo "$(basename "$program"): $lib from $owner"
    fi
  done
done

# The packaged command-line tool is the one that was built, and it works
# after stripping.
"$root/usr/bin/tallyvox-cli" --version | grep -qF "$version" || fail "packaged tallyvox-cli --version does not say $version"
[ "$("$root/usr/bin/tallyvox-cli" -t u8 '200+100' 2>&1)" = "$("$built_cli" -t u8 '200+100' 2>&1)" ] ||
  fail "packaged tallyvox-cli answers differently from the built one"

for page in "$root"/usr/share/man/man1/*.gz; do
  gzip -t "$page" || fail "$page is not a valid gzip file"
done

# The changelog's newest entry is this release.
newest=$(gzip -dc "$root/usr/share/doc/tallyvox/changelog.gz" | head -n1)
[[ $newest == "tallyvox ($version) "* ]] || fail "changelog.gz begins with '$newest', the project is $version"

# Debian's own checks of a binary package: any error or warning fails.
# Overrides, each with its reason, would live in
# usr/share/lintian/overrides/tallyvox.
echo "== lintian"
lintian --fail-on error,warning --tag-display-limit 0 --info "$deb" || fail "lintian reports errors or warnings"

if [ "$window" = 1 ]; then
  desktops=("$root"/usr/share/applications/*.desktop)
  metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
  [ ${#desktops[@]} -eq 1 ] || fail "expected one desktop entry, found ${#desktops[@]}"
  [ ${#metainfos[@]} -eq 1 ] || fail "expected one metainfo file, found ${#metainfos[@]}"
  for desktop in "${desktops[@]}"; do
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed on the installed entry"
    grep -Eq ': (error|warning): ' <<<"$out" && fail "installed desktop entry: $out"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not a program in usr/bin"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
    pngs=("$root"/usr/share/icons/hicolor/*/apps/"$icon".png)
    [ ${#pngs[@]} -ge 6 ] || fail "only ${#pngs[@]} PNG sizes of $icon"
    for size in 16 256; do
      [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no ${size}x${size} icon"
    done
    for png in "${pngs[@]}"; do
      dir=$(basename "$(dirname "$(dirname "$png")")")
      file -b "$png" | grep -q "^PNG image data, ${dir/x/ x }," || fail "$png is not a ${dir} PNG: $(file -b "$png")"
    done
  done
  appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli rejects the installed tree"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb") is complete"
