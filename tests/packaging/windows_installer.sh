#!/usr/bin/env bash
# The Windows installer run under wine as its user meets it, in wine's own
# desktop with its taskbar and Start menu, driven with the pointer:
#  - an earlier build, installed by clicking through its pages (welcome,
#    folder, finish with "Start Brevora Lite" cleared), then this build over
#    it: the folder page is skipped, the program replaced, one entry is left
#    in the list of installed programs (wine uninstaller --list and the
#    registry) with name, publisher, version, icon, folder and size, and the
#    finish page starts the program;
#  - installing while the program runs: the silent form refuses with nothing
#    changed, the clicked one asks to close it and goes on with Retry;
#  - the Start-menu shortcut starts the program;
#  - removal while it runs asks to close it; removal leaves the prefix's
#    files and registry as they were before the first install;
#  - the silent forms (/S): install, upgrade, removal while running refused,
#    removal;
#  - the zip's program starts.
# The installer's and the uninstaller's title bars show the program's icon;
# screenshots of every page go to $ARTIFACTS/windows-installer-*.png.
#   windows_installer.sh SETUP.exe ZIP PROGRAM.exe WINEPREFIX WINDOW_CONTROLS.exe ICON16.png VERSION \
#       MAKENSIS NSI [MAKENSIS OPTIONS...]
# The earlier build is this installer's script made again with the version's
# last figure one lower. The prefix is made afresh for the test.
SETUP=${1:?installer} ZIP=${2:?zip} BUILT_PROGRAM=${3:?stripped program} PREFIX=${4:?wine prefix}
WINDOW_CONTROLS=${5:?window_controls.exe} ICON16=${6:?16-pixel icon} VERSION=${7:?version}
MAKENSIS=${8:?makensis} NSI=${9:?installer script}
shift 9
NSIS_OPTIONS=("$@")
[[ -f "$SETUP" && -f "$ZIP" ]] || { echo "SKIP: packages not built (cmake --build <dir> --target windows-packages)"; exit 77; }
BIN=$BUILT_PROGRAM
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/windows_lib.sh
source "$here/../e2e/windows_lib.sh"

wine_() { WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" "$@"; }
shot() { import -window root "$ARTIFACTS/windows-installer-$1.png"; }

IFS=. read -r v1 v2 v3 v4 <<<"$VERSION"
((v4 > 0)) || fail "cannot make a version below $VERSION"
EARLIER=$v1.$v2.$v3.$((v4 - 1))
EARLIER_SETUP=$WORK/brevora-lite-$EARLIER-setup.exe
"$MAKENSIS" -V1 "${NSIS_OPTIONS[@]}" -DVERSION="$EARLIER" -DOUTFILE="$EARLIER_SETUP" "$NSI" ||
  fail "makensis could not make the earlier installer"

# --- Windows and their controls, read through Win32 ---

SETUP_CAPTION="Brevora Lite Setup"
UNINSTALL_CAPTION="Brevora Lite Uninstall"
# "class<TAB>x y w h<TAB>checked|-<TAB>text" for the controls of the shown
# windows whose caption begins with $1, topmost window first; "&" marks
# dropped, runs of spaces (line breaks) made one.
controls() { wine_ "$WINDOW_CONTROLS" "$1" 2>/dev/null | tr -d '\r&' | tr -s ' '; }
# The window $1 shows a control reading $2 (a text ending in "..." only
# needs to begin so).
shows() {
  controls "$1" | awk -F'\t' -v text="$2" '$4 == text || (text ~ /\.\.\.$/ && index($4, substr(text, 1, length(text) - 3)) == 1) {
    found = 1} END {exit !found}'
}
wait_shows() { wait_until shows "$1" "$2" || fail "no \"$2\" in the window \"$1\":
$(controls "$1")"; }
no_window() { ! controls "$1" >/dev/null; }
# Whether the check box reading $2 is ticked.
checked() { controls "$1" | awk -F'\t' -v text="$2" '$4 == text && $3 == "checked" {found = 1} END {exit !found}'; }
unchecked() { ! checked "$@"; }
# Clicks the middle of the topmost control reading $2.
click() {
  local box
  box=$(controls "$1" | awk -F'\t' -v text="$2" '$4 == text {print $2; exit}')
  [[ -n "$box" ]] || fail "no \"$2\" to click in the window \"$1\""
  read -r x y w h <<<"$box"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# The 16-pixel icon is drawn as it is somewhere in the title bar of the
# window whose top left corner is at "X Y" (wine draws it a few pixels in).
title_bar_has_icon() {
  local left=$1 top=$2 dx dy
  import -window root -crop "40x24+$left+$top" +repage "$WORK/title.png" 2>/dev/null || return 1
  for dy in $(seq 0 6); do
    for dx in $(seq 0 12); do
      convert "$WORK/title.png" -crop "16x16+$dx+$dy" +repage "$WORK/square.png"
      convert "$WORK/square.png" "$ICON16" -composite "$WORK/square-with-icon.png"
      [[ $(compare -metric AE "$WORK/square.png" "$WORK/square-with-icon.png" null: 2>&1) == 0 ]] && return 0
    done
  done
  return 1
}
# "X Y" of the top left corner of the topmost window with caption $1: the
# frame drawn around its first control's parent dialog.
window_corner() {
  local id
  id=$(desktop_windows | awk '{print $1}' | while read -r id; do
    [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1"* ]] && { echo "$id"; break; }
  done)
  [[ -n "$id" ]] && xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {print x, $NF}'
}
check_title_icon() {
  local corner
  corner=$(window_corner "$1") || true
  [[ -n "$corner" ]] || { check_failed "no window \"$1\" on wine's desktop"; return; }
  title_bar_has_icon "${corner% *}" "${corner#* }" || check_failed "the title bar of \"$1\" does not show the program's icon"
}

# --- The prefix: files and registry ---

KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\BrevoraLite'
entry_value() { wine_ reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name {sub(/^ *[^ ]+ +[^ ]+ +/, ""); print}'; }
entry_reads() { [[ $(entry_value "$1") == "$2" ]]; }
entry_gone() { ! wine_ reg query "$KEY" >/dev/null 2>&1; }
# What wine's uninstaller lists ("key|||name" a line), and how many are ours.
installed_list() { wine_ uninstaller --list 2>/dev/null | tr -d '\r'; }
listed_entries() { grep -c -F '|||Brevora Lite' <<<"$1" || true; }
unix_path() { local path=${1#[Cc]:\\}; echo "$PREFIX/drive_c/${path//\\//}"; }
user=$(whoami)
DEFAULT_FOLDER="C:\\users\\$user\\AppData\\Local\\Programs\\Brevora Lite"
FOLDER=$(unix_path "$DEFAULT_FOLDER")
SHORTCUT="$PREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Brevora Lite.lnk"

# The prefix's files and registry as a text, apart from what wine itself
# changes on its own (its display driver's date, adapter and monitor keys, its
# mouse settings of the session and the shell's settings key that its Start
# menu makes when it starts a program) and the empty folder in Temp that the
# uninstaller's copy of itself ran from.
prefix_state() {
  local out=$1 root
  (cd "$PREFIX/drive_c" && find . \( -path './users/*/Temp/~nsu*.tmp' -type d -empty \) -prune -o -print | sort) >"$out"
  for root in HKCU HKLM; do
    wine_ reg export "$root" "Z:${WORK//\//\\}\\$root.reg" /y >/dev/null 2>&1 || fail "reg export $root failed"
    iconv -f UTF-16 -t UTF-8 "$WORK/$root.reg" | tr -d '\r' |
      awk '/^\[/ {skip = $0 ~ /\\Control\\Video\\|\\Enum\\DISPLAY\\|\\Wine\\Temporary System Parameters|\\Explorer\\Advanced\]/}
        !skip && !/^"DriverDateData"=/' >>"$out"
  done
}
# The uninstaller runs from a copy of itself in Temp, which it cannot
# delete: it leaves it to Windows' next start (PendingFileRenameOperations),
# which wineboot -r stands for. The copy's folder, queued before the copy,
# stays behind empty.
same_as_before() {
  local name=$1
  wine_ wineboot -r >/dev/null 2>&1 || fail "wineboot -r failed"
  prefix_state "$WORK/after-$name"
  if ! diff -u "$WORK/before" "$WORK/after-$name" >"$WORK/diff-$name"; then
    check_failed "$name left the prefix changed:
$(head -40 "$WORK/diff-$name")"
  fi
}

program_running() { shown_window "$MAIN_CAPTION" >/dev/null; }
wait_program() { wait_until program_running || fail "$1 did not start the program"; }
# Closes the program's main window, as its close box does.
close_program() {
  wine_ taskkill /im brevora-lite.exe >/dev/null 2>&1 || true
  wait_window_gone "$MAIN_CAPTION" || fail "the program did not end"
}
# The uninstaller's copy of itself in Temp has ended.
uninstaller_copy_gone() {
  local pid
  for pid in $(pgrep -f 'Temp\\~nsu.*\.tmp\\Un\.exe'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$PREFIX" && return 1
  done
  return 0
}
installed_program_is_built() { cmp -s "$FOLDER/brevora-lite.exe" "$BUILT_PROGRAM"; }
# Runs "$@" under wine in the background; its status goes to $WORK/status.$1's name.
run_in_background() {
  local status
  status=$WORK/status.$(basename "$1")
  rm -f "$status"
  (
    set +e
    wine_ "$@" >/dev/null 2>&1
    echo $? >"$status"
  ) &
  PIDS+=($!)
}
finished_with() { [[ -f "$WORK/status.$(basename "$1")" && $(cat "$WORK/status.$(basename "$1")") == "$2" ]]; }
wait_finished_with() { wait_until finished_with "$1" "$2" || fail "$1 did not end with status $2 (status: $(cat "$WORK/status.$(basename "$1")" 2>/dev/null || echo none))"; }

checks_entry() {
  local version=$1 value expected
  local list
  list=$(installed_list)
  [[ $(listed_entries "$list") == 1 ]] || check_failed "wine's list of installed programs has not exactly one Brevora Lite: $list"
  while IFS='=' read -r value expected; do
    # Waited for: a read while the uninstaller's copy is still letting go of
    # the registry can come back empty.
    wait_until entry_reads "$value" "$expected" ||
      check_failed "the entry's $value is '$(entry_value "$value")', not '$expected'"
  done <<ENTRY
DisplayName=Brevora Lite
DisplayVersion=$version
Publisher=Corvane Solutions (TM)
DisplayIcon=$DEFAULT_FOLDER\\brevora-lite.exe,0
InstallLocation=$DEFAULT_FOLDER
UninstallString="$DEFAULT_FOLDER\\uninstall.exe"
QuietUninstallString="$DEFAULT_FOLDER\\uninstall.exe" /S
NoModify=0x1
NoRepair=0x1
ENTRY
  # The size in kB, as the folder holds it.
  local size expected_kb
  size=$(entry_value EstimatedSize)
  [[ "$size" =~ ^0x[0-9a-f]+$ ]] && size=$((16#${size#0x}))
  expected_kb=$(($(cat "$FOLDER"/* | wc -c) / 1024))
  ((size >= expected_kb && size <= expected_kb + 2)) 2>/dev/null ||
    check_failed "the entry's EstimatedSize is '$size', the folder holds $expected_kb kB"
  [[ -f "$SHORTCUT" ]] || check_failed "no Start-menu shortcut"
  installed_program_is_built || check_failed "the installed program is not the built one"
  [[ -f "$FOLDER/uninstall.exe" ]] || check_failed "no uninstaller in the folder"
}

# --- The test ---

rm -rf "$PREFIX" "$PREFIX.lock"
start_desktop --no-wm
use_wine_taskbar
WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" explorer "/desktop=$WINE_DESKTOP_NAME,1024x768" >/dev/null 2>&1 &
PIDS+=($!)
WINE_DESKTOP=$(wait_for xdotool search --name "^$WINE_DESKTOP_NAME - Wine desktop\$") || fail "wine's desktop did not start"
wait_for wine_taskbar >/dev/null || fail "wine drew no taskbar"
prefix_state "$WORK/before"

echo "# the earlier build, clicked through: welcome, folder, finish"
run_in_background "$EARLIER_SETUP"
wait_shows "$SETUP_CAPTION" "Welcome to Brevora Lite Setup"
shot 1-welcome
check_title_icon "$SETUP_CAPTION"
click "$SETUP_CAPTION" "Next >"
wait_shows "$SETUP_CAPTION" "Choose Install Location"
controls "$SETUP_CAPTION" | FOLDER=$DEFAULT_FOLDER awk -F'\t' '$1 == "Edit" && $4 == ENVIRON["FOLDER"] {found = 1} END {exit !found}' ||
  check_failed "the folder page does not offer $DEFAULT_FOLDER"
shot 2-folder
click "$SETUP_CAPTION" "Install"
wait_shows "$SETUP_CAPTION" "Completing Brevora Lite Setup"
checked "$SETUP_CAPTION" "Start Brevora Lite" || check_failed "the finish page does not offer to start the program"
shot 3-finish
click "$SETUP_CAPTION" "Start Brevora Lite"
wait_until unchecked "$SETUP_CAPTION" "Start Brevora Lite" || fail "the start box did not clear"
click "$SETUP_CAPTION" "Finish"
wait_finished_with "$EARLIER_SETUP" 0
checks_entry "$EARLIER"

echo "# this build over it: no folder page; the finish page starts the program"
run_in_background "$SETUP"
wait_shows "$SETUP_CAPTION" "Welcome to Brevora Lite Setup"
click "$SETUP_CAPTION" "Next >"
wait_shows "$SETUP_CAPTION" "Completing Brevora Lite Setup"
shot 4-upgrade-finish
click "$SETUP_CAPTION" "Finish"
wait_finished_with "$SETUP" 0
wait_program "the finish page"
shot 5-started-from-finish-page
checks_entry "$VERSION"

echo "# installing while the program runs"
wine_ "$SETUP" /S >/dev/null 2>&1 && check_failed "the silent install went on while the program ran"
program_running || check_failed "the silent install ended the program"
installed_program_is_built || check_failed "the refused silent install changed the program"
run_in_background "$SETUP"
wait_shows "$SETUP_CAPTION" "Welcome to Brevora Lite Setup"
click "$SETUP_CAPTION" "Next >"
wait_shows "$SETUP_CAPTION" "Brevora Lite is running. Close it, then click Retry..."
shot 6-install-while-running
close_program
click "$SETUP_CAPTION" "Retry"
wait_shows "$SETUP_CAPTION" "Completing Brevora Lite Setup"
click "$SETUP_CAPTION" "Start Brevora Lite"
wait_until unchecked "$SETUP_CAPTION" "Start Brevora Lite" || fail "the start box did not clear"
click "$SETUP_CAPTION" "Finish"
wait_finished_with "$SETUP" 0
checks_entry "$VERSION"

# "X Y" of the middle of the word matching $2 in a menu of the taskbar, read
# off the screen: $1 is "first" for the Start menu, "last" for the topmost
# (its open submenu). Tesseract reads wine's small menu font better with
# its pixels enlarged as they are and black on white.
menu_word() {
  local menu w h x y
  menu=$(desktop_windows | awk -v which="$1" '$2 == "explorer.exe" && $3 !~ /^1024x/ {
    menu = $3; if (which == "first") exit} END {if (menu == "") exit 1; print menu}') || return 1
  read -r w h x y < <(geometry_numbers "$menu")
  import -window root -crop "$menu" +repage "$WORK/menu.png" 2>/dev/null || return 1
  convert "$WORK/menu.png" -colorspace gray -threshold 50% -filter point -resize 400% \
    -bordercolor white -border 20 "$WORK/menu-enlarged.png"
  tesseract "$WORK/menu-enlarged.png" - --psm 6 tsv 2>/dev/null |
    awk -F'\t' -v word="$2" -v x="$x" -v y="$y" 'NR > 1 && $12 ~ word {
      printf "%d %d\n", x + ($7 - 20 + $9 / 2) / 4, y + ($8 - 20 + $10 / 2) / 4; found = 1; exit} END {exit !found}'
}

echo "# the Start menu's shortcut"
xdotool mousemove 28 758 click 1
at=$(wait_for menu_word first '^Programs$') || fail "the Start menu shows no Programs"
xdotool mousemove "${at% *}" "${at#* }" click 1
shot 7-start-menu
at=$(wait_for menu_word last '^Lite$') || fail "the Start menu's Programs show no Brevora Lite"
xdotool mousemove "${at% *}" "${at#* }" click 1
wait_program "the Start menu's shortcut"
shot 8-started-from-start-menu

echo "# removal while the program runs, clicked through"
run_in_background "$FOLDER/uninstall.exe"
wait_shows "$UNINSTALL_CAPTION" "Uninstall Brevora Lite"
shot 9-uninstall-confirm
check_title_icon "$UNINSTALL_CAPTION"
click "$UNINSTALL_CAPTION" "Uninstall"
wait_shows "$UNINSTALL_CAPTION" "Brevora Lite is running. Close it, then click Retry..."
shot 10-uninstall-while-running
[[ -f "$FOLDER/brevora-lite.exe" ]] || check_failed "the uninstaller removed the running program's file before asking"
close_program
click "$UNINSTALL_CAPTION" "Retry"
wait_shows "$UNINSTALL_CAPTION" "Uninstallation Complete"
shot 11-uninstall-complete
click "$UNINSTALL_CAPTION" "Close"
wait_until no_window "$UNINSTALL_CAPTION" || fail "the uninstaller did not close"
wait_until uninstaller_copy_gone || fail "the uninstaller's copy of itself did not end"
list=$(installed_list)
[[ $(listed_entries "$list") == 0 ]] || check_failed "wine's list of installed programs still has Brevora Lite: $list"
same_as_before "the clicked removal"

echo "# the silent forms"
wine_ "$EARLIER_SETUP" /S || fail "the silent install of the earlier build failed"
[[ $(entry_value DisplayVersion) == "$EARLIER" ]] || check_failed "the silent install wrote version '$(entry_value DisplayVersion)'"
wine_ "$SETUP" /S || fail "the silent upgrade failed"
checks_entry "$VERSION"
run_in_background "$FOLDER/brevora-lite.exe"
wait_program "the installed program"
# The entry's QuietUninstallString returns at once: the removal runs from a
# copy of the uninstaller, whose end is waited for.
wine_ "$FOLDER/uninstall.exe" /S || fail "the silent removal failed to start"
wait_until uninstaller_copy_gone || fail "the uninstaller's copy of itself did not end"
program_running || check_failed "the silent removal ended the program"
checks_entry "$VERSION"
close_program
wine_ "$FOLDER/uninstall.exe" /S || fail "the silent removal failed to start"
wait_until entry_gone || fail "the silent removal left the entry"
wait_until test ! -e "$FOLDER" || fail "the silent removal left the folder"
wait_until uninstaller_copy_gone || fail "the uninstaller's copy of itself did not end"
same_as_before "the silent removal"

echo "# the zip's program"
unzip -q -d "$WORK/zip" "$ZIP"
run_in_background "$WORK/zip/brevora-lite.exe"
wait_program "the zip's brevora-lite.exe"
close_program
wait_finished_with "$WORK/zip/brevora-lite.exe" 0

finish_checks
echo "windows installer: ok"
