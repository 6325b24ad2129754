#!/usr/bin/env bash
# Copies the .deb files of directory FROM that directory TO lacks, as hard
# links where both are on one file system. Keeps a package cache for
# ci/fresh-debian.sh.
#   ci/copy-debs.sh FROM TO
set -euo pipefail
from=$1
to=$2
[ -d "$from" ] || exit 0
mkdir -p "$to"
find "$from" -maxdepth 1 -name '*.deb' -type f -print0 |
  xargs -0 -r sh -c 'cp -l -n -t "$0" "$@" 2>/dev/null || cp -n -t "$0" "$@"' "$to"
