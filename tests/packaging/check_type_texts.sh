#!/usr/bin/env bash
# Every text a user reads about the types names all ten of them: the package
# description, the AppStream metadata, both manual pages, the README and
# `tallyvox-cli --help`. The lists are written out here on purpose, so that a
# text left behind when a type is added fails this check.
# Usage: check_type_texts.sh PROJECT_SOURCE_DIR CPACK_CONFIG TALLYVOX_CLI
set -uo pipefail
project=$1
cpack_config=$2
cli=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Prose: the integer widths and both float widths, in any of the texts' phrasings.
prose_names_all_widths() { # name text
  local name=$1 text=$2
  text=$(tr '\n' ' ' <<<"$text" | sed 's/\\-/-/g; s/  */ /g')
  grep -Eq '64, 32, 16 (or|and) 8 bits' <<<"$text" || fail "$name does not name the 64-, 32-, 16- and 8-bit integers"
  grep -Eq '64- (or|and) 32-bit float' <<<"$text" || fail "$name does not name the 64- and 32-bit floats"
  grep -Eqi 'seven (primitive )?types' <<<"$text" && fail "$name still speaks of seven types"
}

description=$(sed -n '/^set(CPACK_PACKAGE_DESCRIPTION$/,/")$/p' "$cpack_config")
[ -n "$description" ] || description=$(grep -A12 'CPACK_PACKAGE_DESCRIPTION "' "$cpack_config")
prose_names_all_widths "the package description" "$description"
prose_names_all_widths "the AppStream metadata" "$(cat "$project"/packaging/*.metainfo.xml)"
prose_names_all_widths "tallyvox-cli(1)" "$(cat "$project/packaging/tallyvox-cli.1")"
prose_names_all_widths "the README" "$(cat "$project/README.md")"

# The short names, where a user picks a type by name.
help=$("$cli" --help)
for type in i64 i32 i16 i8 u64 u32 u16 u8 f64 f32; do
  grep -Eq "(^|[^a-z0-9])$type([^0-9]|$)" <<<"$help" || fail "tallyvox-cli --help does not name $type"
  grep -Eq "^\.B $type\$" "$project/packaging/tallyvox-cli.1" || fail "tallyvox-cli(1) does not list $type"
done
# The window's lists, as tallyvox(1) names them.
for type in "Int 64" "Int 32" "Int 16" "Int 8" "uInt 64" "uInt 32" "uInt 16" "uInt 8" "Float 64" "Float 32"; do
  grep -Eq "^\.B $type\\\\-bit\$" "$project/packaging/tallyvox.1" || fail "tallyvox(1) does not list $type-bit"
done

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every text names the ten types"
