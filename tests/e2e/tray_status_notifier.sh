#!/usr/bin/env bash
# The tray on a StatusNotifierItem host under X11: Xfce's panel with only its
# status tray, on the test's own session bus. Go to Tray registers one item;
# its tooltip carries the figures, its exported menu holds Exit and Restore;
# a click on the panel's icon and Activate bring the window back; the item
# stays quiet while nothing changes; in the menu the panel draws, a click on
# Restore brings the window back and a click on Exit ends the program.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
start_desktop
start_xfce_panel

tooltip_is_hint() { [[ $(sni_tooltip_title "$ITEM") =~ $TRAY_HINT_PATTERN ]]; }

# Go to Tray from the keyboard; sets ITEM to the program's one entry in the
# watcher. With --first, also checks the item's bus name.
go_to_tray() {
  press_go_to_tray
  wait_for_tray_item
  [[ $(wc -l <<<"$ITEM") -eq 1 ]] || fail "the watcher lists the program more than once: $ITEM"
  [[ "${1:-}" == --first ]] || return 0
  local services
  services=$(sni_services_of_pid "$APP")
  [[ $(wc -w <<<"$services") -eq 1 && $(item_path "$ITEM") == "$SNI_ITEM_PATH" ]] ||
    check_failed "expected one item service org.kde.StatusNotifierItem-$APP-<n> at $SNI_ITEM_PATH; the watcher lists $ITEM, the program owns ${services:-no such name}"
}

expect_restored() {
  wait_until main_window_shown || fail "$1 did not bring the window back"
  wait_until item_gone || check_failed "the item stayed after $1"
}

start_program
[[ -z $(sni_items_of_pid "$APP") ]] || fail "an item is registered before Go to Tray"

# --- Go to Tray: the item and its properties ---
go_to_tray --first
# The program's name, or its whole application title as the taskbar shows it.
title=$(sni_property "$ITEM" Title | jq -r .)
[[ "$title" == "Brevora Lite" || "$title" == "$APP_TITLE" ]] || check_failed "Title is '$title'"
[[ $(sni_property "$ITEM" Status) == '"Active"' ]] || check_failed "Status is $(sni_property "$ITEM" Status)"
[[ $(sni_property "$ITEM" Id) != '""' ]] || check_failed "the item has no Id"
sizes=$(item_get "$ITEM" IconPixmap | jq -r '.data[] | "\(.[0])x\(.[1]) \(.[2] | length)"')
[[ -n "$sizes" ]] || check_failed "IconPixmap is empty"
while read -r size bytes; do
  [[ -n "$size" ]] || continue
  w=${size%x*} h=${size#*x}
  (( w >= 16 && w <= 64 && h >= 16 && h <= 64 && bytes == w * h * 4 )) ||
    check_failed "IconPixmap holds a ${size} picture of $bytes bytes"
done <<<"$sizes"
MENU=$(sni_property "$ITEM" Menu | jq -r .)
[[ "$MENU" == /MenuBar ]] || check_failed "Menu is $MENU, expected /MenuBar"

# The tooltip: the tray hint with the figures the window shows, within a refresh or two.
wait_until tooltip_is_hint || check_failed "the tooltip never became the tray hint: '$(sni_tooltip_title "$ITEM")'"
hint=$(sni_tooltip_title "$ITEM")
if [[ "$hint" =~ $TRAY_HINT_PATTERN ]]; then
  free_mb=${BASH_REMATCH[1]} total_mb=${BASH_REMATCH[2]}
  mem_total_kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
  mem_available_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
  # The figures are 32-bit byte counts: a larger memory shows as 4 GB.
  limit_kb=$((4294967295 / 1024))
  expected_total=$(((mem_total_kb < limit_kb ? mem_total_kb * 1024 : 4294967295) >> 20))
  expected_total=$((expected_total + 1))
  expected_free=$(((mem_available_kb < limit_kb ? mem_available_kb * 1024 : 4294967295) >> 20))
  [[ $total_mb -eq $expected_total ]] || check_failed "the tooltip's total is $total_mb MB, expected $expected_total"
  # Free memory moves on a shared machine; a tenth of the total either way is plenty.
  (( free_mb >= expected_free - expected_total / 10 && free_mb <= expected_free + expected_total / 10 )) ||
    check_failed "the tooltip's free figure is $free_mb MB, the system reports $expected_free"
fi

# --- the exported menu ---
if [[ "$MENU" == /* && "$MENU" != /NO_DBUSMENU ]]; then
  entries=$(dbusmenu_entries "$(item_bus "$ITEM")" "$MENU" 2>&1) || check_failed "GetLayout on $MENU failed: $entries"
  labels=$(cut -f2 <<<"$entries" | paste -sd'|')
  [[ "$labels" == "E_xit|_Restore" ]] || check_failed "the menu holds '$labels', expected 'E_xit|_Restore'"
fi

# --- quiet while nothing changes: 5 s of the item's signals ---
record_item_signals "$ITEM" "$WORK/signals"
# Time itself is what is tested: what the item says while nothing changes.
sleep 5
cp "$WORK/signals" "$ARTIFACTS/tray-status-notifier-signals.txt"
if grep -q '^NewToolTip same' "$WORK/signals"; then
  check_failed "NewToolTip came with an unchanged tooltip: $(grep -c '^NewToolTip same' "$WORK/signals") times"
fi
# NewIcon only on a change of level; level 0 holds while the tooltips seen say more than a quarter is free.
level_steady=true
while read -r text; do
  [[ "$text" =~ $TRAY_HINT_PATTERN ]] && (( BASH_REMATCH[1] * 4 > BASH_REMATCH[2] + 4 )) || level_steady=false
done < <( { echo "$hint"; sed -n 's/^NewToolTip [a-z]* //p' "$WORK/signals"; } )
if $level_steady; then
  new_icons=$(grep -c '^NewIcon$' "$WORK/signals" || true)
  [[ $new_icons -eq 0 ]] || check_failed "$new_icons NewIcon signals in 5 s with more than a quarter of memory free"
else
  echo "note: free memory is near a level boundary; NewIcon not checked" >&2
fi

# --- a click on the panel's icon restores ---
square=$(xfce_panel_icon_square) || fail "the panel shows no window holding the icon"
read -r x y size <<<"$square"
icon_at="$((x + size / 2)) $((y + size / 2))" icon_square="${size}x${size}+${x}+${y}"
plain_square="${size}x${size}+$((1024 - size))+${y}"
# The status tray is the panel's only plug-in and the item its only icon: its
# first square, as plain as the panel's last one until the host has fetched
# and drawn the picture.
icon_drawn() { (( $(screen_area_colours "$icon_square") > $(screen_area_colours "$plain_square") )); }
wait_until icon_drawn || fail "the panel never drew the icon ($(screen_area_colours "$icon_square") colours \
where it belongs, $(screen_area_colours "$plain_square") on the plain panel)"
import -window root "$ARTIFACTS/tray-status-notifier.png"
# shellcheck disable=SC2086 # "X Y": two arguments
xdotool mousemove $icon_at click 1
expect_restored "a click on the panel's icon"

# --- Activate restores ---
go_to_tray
sni_activate "$ITEM" >/dev/null || check_failed "Activate failed"
expect_restored "Activate"

# --- ContextMenu(x, y) opens the pop-up menu at x, y ---
go_to_tray
"${ON_BUS[@]}" busctl --user call "$(item_bus "$ITEM")" "$(item_path "$ITEM")" "$SNI_ITEM_INTERFACE" \
  ContextMenu ii 300 200 >/dev/null || check_failed "ContextMenu failed"
popup_at() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    [[ $X -eq 300 && $Y -eq 200 ]] && return 0
  done
  return 1
}
wait_until popup_at || check_failed "ContextMenu(300, 200) opened no pop-up menu at 300, 200"
import -window root "$ARTIFACTS/tray-status-notifier-menu.png"
xdotool key Escape
wait_until eval '! popup_at' || check_failed "Escape did not close the pop-up menu"
main_window_shown && check_failed "the pop-up menu brought the window back"

# --- a pop-up menu asked for while the program is held up right after Go to
# Tray (a busy machine): when it runs again the menu opens and stays. The
# window it has just hidden still counts as focused until the window system's
# late word, which must not close the menu. Five rounds: the old program lost
# the menu in about two of five.
for round in 1 2 3 4 5; do
  sni_activate "$ITEM" >/dev/null || check_failed "Activate failed"
  expect_restored "Activate before the held-up pop-up menu"
  go_to_tray
  kill -STOP "$APP"
  "${ON_BUS[@]}" busctl --user --expect-reply=no call "$(item_bus "$ITEM")" "$(item_path "$ITEM")" \
    "$SNI_ITEM_INTERFACE" ContextMenu ii 300 200 >/dev/null || check_failed "ContextMenu failed"
  sleep 1 # the program held up
  kill -CONT "$APP"
  wait_until popup_at || check_failed "round $round: the menu asked for while the program was held up never opened"
  # The focus's late word comes within half a second of running again.
  sleep 1
  popup_at || check_failed "round $round: the menu asked for while the program was held up closed by itself"
  xdotool key Escape
  wait_until eval '! popup_at' || check_failed "round $round: Escape did not close the pop-up menu"
done

# --- the panel's own menu, by real clicks: Restore, then Exit ---
sni_activate "$ITEM" >/dev/null || check_failed "Activate failed"
expect_restored "Activate after the pop-up menu"
HOST=xfce-panel
TRAY_AREA="1024x${size}+0+${y}"
MENU_AREA="1024x$((768 - size))+0+$size" # the panel's menus open below it
MENU_BUTTON=3
host_screenshot() { import -window root "$1"; }
host_click() { xdotool mousemove "$1" "$2" click "$3"; }
# The pointer leaves the icon first: the panel's tooltip must not stand
# where the menu will open.
host_go_to_tray() {
  xdotool mousemove 600 500
  go_to_tray
}
restore_and_exit_through_host_menu "Xfce's panel"
wait_until eval '[[ -z $(sni_registered_items) ]]' ||
  check_failed "the item stayed on the bus after Exit: $(sni_registered_items)"
check_no_stderr
finish_checks
echo "tray on a StatusNotifierItem host: ok"
