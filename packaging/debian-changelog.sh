#!/usr/bin/env bash
# Writes the Debian changelog of the package (the format of debian/changelog,
# which Debian's tools read from usr/share/doc/PACKAGE/changelog.gz of a
# native package) from the project's CHANGELOG.md: one entry per release
# heading "## VERSION (YYYY-MM-DD)", one item per bullet, wrapped to 78
# columns, newest first as in CHANGELOG.md.
# Usage: debian-changelog.sh CHANGELOG.md PACKAGE "NAME <ADDRESS>"
set -euo pipefail
changelog=${1:?usage: $0 CHANGELOG.md PACKAGE MAINTAINER}
package=${2:?usage: $0 CHANGELOG.md PACKAGE MAINTAINER}
maintainer=${3:?usage: $0 CHANGELOG.md PACKAGE MAINTAINER}

# The entries as records: "R version date", then "I text" per item.
records=$(awk '
  function flush() { if (item != "") print "I " item; item = "" }
  /^## / {
    flush()
    if (match($0, /^## [0-9][^ ]* \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/) == 0) {
      print "bad release heading: " $0 > "/dev/stderr"; exit 1
    }
    split($0, f, /[ ()]+/); print "R " f[2] " " f[3]; inrelease = 1; next
  }
  !inrelease { next }
  /^- / { flush(); item = substr($0, 3); next }
  /^  +[^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
  /^$/ { flush(); next }
  { print "unexpected line in a release: " $0 > "/dev/stderr"; exit 1 }
  END { flush() }
' "$changelog")
[ -n "$records" ] || { echo "no release in $changelog" >&2; exit 1; }

first=1
trailer=
while IFS= read -r record; do
  case $record in
    R\ *)
      read -r _ version day <<<"$record"
      [ -n "$trailer" ] && printf '\n%s\n' "$trailer"
      [ $first -eq 1 ] || echo
      first=0
      printf '%s (%s) unstable; urgency=medium\n\n' "$package" "$version"
      trailer=" -- $maintainer  $(LC_ALL=C date -u -R -d "$day")"
      ;;
    I\ *)
      fold -s -w 74 <<<"${record#I }" | sed 's/ *$//; 1s/^/  * /; 2,$s/^/    /'
      ;;
  esac
done <<<"$records"
printf '\n%s\n' "$trailer"
