#!/usr/bin/env bash
# Compares the files two builds made, byte for byte: each FILE, a path
# relative to both folders, must be in both and the same. A difference names
# the file and its first differing offset; the files that match are listed
# with their SHA-256. Every file is compared before the status is given.
#   same_bytes.sh FIRST_FOLDER SECOND_FOLDER FILE...
set -euo pipefail
FIRST=${1:?folder of the first build} SECOND=${2:?folder of the second build}
shift 2
(($# > 0)) || { echo "FAIL: no files to compare" >&2; exit 1; }

status=0
for file in "$@"; do
  a=$FIRST/$file b=$SECOND/$file
  if [[ ! -f $a || ! -f $b ]]; then
    echo "FAIL: $file: missing from $([[ -f $a ]] && echo "$SECOND" || echo "$FIRST")" >&2
    status=1
    continue
  fi
  # cmp counts from 1 and stops at the first difference; a file that is
  # the start of the other one ends first.
  if ! difference=$(LC_ALL=C cmp "$a" "$b" 2>&1); then
    if [[ $difference =~ differ:\ (byte|char)\ ([0-9]+) ]]; then
      offset=$((BASH_REMATCH[2] - 1))
      printf 'FAIL: %s: the builds differ from offset %d (0x%x) on\n' "$file" "$offset" "$offset" >&2
    elif [[ $difference == *EOF* ]]; then
      sizes=("$(stat -c %s "$a")" "$(stat -c %s "$b")")
      offset=$((sizes[0] < sizes[1] ? sizes[0] : sizes[1]))
      printf 'FAIL: %s: the builds differ from offset %d (0x%x) on: one ends there (%d and %d bytes)\n' \
        "$file" "$offset" "$offset" "${sizes[0]}" "${sizes[1]}" >&2
    else
      echo "FAIL: $file: $difference" >&2
    fi
    status=1
    continue
  fi
  echo "same: $(sha256sum "$a" | cut -d' ' -f1)  $file"
done
exit $status
