#!/usr/bin/env bash
# The program's --help and --version answer on standard output without a
# display and without opening a window; the toolkit's options beside them do
# not disturb them; the manual page describes every option --help lists.
set -uo pipefail
BIN=${1:?path of brevora-lite}
MANUAL=${2:?its manual page, brevora-lite.1 or .1.gz}
VERSION=${3:?project version, such as 1.0.0.3}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run ARGS...: runs the program without any display; stdout, stderr, status in $work.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" "$@" > "$work/out" 2> "$work/err"
    echo $? > "$work/status"
}
answered() {
    [[ $(cat "$work/status") == 0 ]] || fail "$* ended with status $(cat "$work/status"): $(cat "$work/err")"
    [[ ! -s "$work/err" ]] || fail "$* wrote to standard error: $(cat "$work/err")"
}

for option in --version -v "-platform offscreen --version"; do
    # shellcheck disable=SC2086 # the options are words
    run $option
    answered "$option"
    [[ $(cat "$work/out") == "brevora-lite $VERSION" ]] || fail "$option printed: $(cat "$work/out")"
done
for option in --help -h "-display :99 --help"; do
    # shellcheck disable=SC2086
    run $option
    answered "$option"
    [[ $(head -n 1 "$work/out") == "Usage: brevora-lite [options]" ]] || fail "$option printed: $(cat "$work/out")"
done
help=$(cat "$work/out")

# Without an option and without a display it still says so in one line.
run
[[ $(cat "$work/status") == 2 ]] || fail "without a display the status is $(cat "$work/status"), not 2"
[[ $(wc -l < "$work/err") -eq 1 && $(cat "$work/err") == *xvfb-run* ]] ||
    fail "without a display: $(cat "$work/err")"

# An answer that cannot be written is a failure, not a silent success.
if [[ -w /dev/full ]]; then
    env -u DISPLAY "$BIN" --version > /dev/full 2>/dev/null && fail "--version into a full device ended with status 0"
fi

manual_text=$(LC_ALL=C MANWIDTH=80 man -l "$MANUAL" 2>/dev/null | col -b)
[[ -n $manual_text ]] || fail "the manual page $MANUAL renders empty"
for option in $(grep -oE -- '(^| )-(-[a-z-]+|[a-z])\b' <<<"$help" | tr -d ' ' | sort -u); do
    grep -qF -- "$option" <<<"$manual_text" || fail "the manual page does not describe $option"
done
for topic in /proc/meminfo "4 GiB" TRAY; do
    grep -qF -- "$topic" <<<"$manual_text" || fail "the manual page does not mention $topic"
done
echo "command line: ok"
