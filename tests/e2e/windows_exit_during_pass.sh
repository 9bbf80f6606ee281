#!/usr/bin/env bash
# Exit from the File menu while a freeing pass runs ends the Windows program
# at once with status 0.
#   windows_exit_during_pass.sh PROGRAM.exe WINEPREFIX
BIN=$1
PREFIX=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=windows_lib.sh
source "$here/windows_lib.sh"

start_main_window
main=$MAIN

press "$main" Return
wait_until program_memory_above 300 || fail "no pass started (resident memory stayed small)"
press "$main" alt+f x
wait_process_gone "$PROGRAM" || fail "Exit did not end the program"
status=0
wait "$PROGRAM" || status=$?
[[ "$status" -eq 0 ]] || fail "Exit during a pass ended the program with status $status"
echo "PASS: windows exit during a pass"
