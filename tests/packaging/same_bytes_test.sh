#!/usr/bin/env bash
# same_bytes.sh over a table of file pairs: what it says of each, and that
# one difference anywhere fails the whole comparison.
#   same_bytes_test.sh SAME_BYTES.sh
set -euo pipefail
SAME_BYTES=${1:?same_bytes.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# name | first build's bytes | second build's bytes ("-": no file) | what is said
cases=(
  "same|abcdef|abcdef|same: bef57ec7f53a6d40beb640a780a639c83bc29ac8a9816f1fc6c5c6dcd93c4721  same"
  "middle|abcdef|abXdef|FAIL: middle: the builds differ from offset 2 (0x2) on"
  "first byte|xbc|abc|FAIL: first byte: the builds differ from offset 0 (0x0) on"
  "longer|abc|abcd|FAIL: longer: the builds differ from offset 3 (0x3) on: one ends there (3 and 4 bytes)"
  "shorter|abcd|abc|FAIL: shorter: the builds differ from offset 3 (0x3) on: one ends there (4 and 3 bytes)"
  "empty|||same: e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  empty"
  "one empty||a|FAIL: one empty: the builds differ from offset 0 (0x0) on: one ends there (0 and 1 bytes)"
  "not built again|abc|-|FAIL: not built again: missing from $work/second"
  "not built first|-|abc|FAIL: not built first: missing from $work/first"
)
mkdir "$work/first" "$work/second"
for row in "${cases[@]}"; do
  IFS='|' read -r name first second expected <<<"$row"
  [[ $first == - ]] || printf '%s' "$first" >"$work/first/$name"
  [[ $second == - ]] || printf '%s' "$second" >"$work/second/$name"
  status=0
  said=$("$SAME_BYTES" "$work/first" "$work/second" "$name" 2>&1) || status=$?
  [[ $said == "$expected" ]] || fail "$name: said \"$said\", not \"$expected\""
  [[ $expected == same:* ]] && want=0 || want=1
  ((status == want)) || fail "$name: exit status $status, not $want"
done

# All are compared and one difference fails them all.
status=0
said=$("$SAME_BYTES" "$work/first" "$work/second" same middle empty 2>&1) || status=$?
((status == 1)) || fail "a difference among matching files: exit status $status"
[[ $(grep -c '^same: ' <<<"$said") == 2 && $(grep -c '^FAIL: ' <<<"$said") == 1 ]] ||
  fail "not every file was compared: $said"
echo "same_bytes: ok"
