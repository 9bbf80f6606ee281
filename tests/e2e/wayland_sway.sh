#!/usr/bin/env bash
# The program on Wayland: a headless sway with waybar showing only its tray,
# no X server. The window appears natively with its designed size; Go and
# Stop work from the keyboard; Go to Tray registers the item with waybar's
# watcher and Activate brings the window back.
BIN=${1:?path of brevora-lite}
SOURCE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/lib.sh"
header_value() { sed -n "s/.*$1 = \"\{0,1\}\([^\";]*\)\"\{0,1\};.*/\1/p" "$SOURCE_ROOT/$2"; }
APP_ID=$(header_value kDesktopFileName vcl/AppTexts.h)
CLIENT_WIDTH=$(header_value kClientWidth ui/MainWindowTexts.h)
CLIENT_HEIGHT=$(header_value kClientHeight ui/MainWindowTexts.h)
[[ -n "$APP_ID" && -n "$CLIENT_WIDTH" && -n "$CLIENT_HEIGHT" ]] || fail "cannot read the window's figures from the sources"

start_sway_session --waybar
PROGRAM=$(binary_for_session "$BIN")

window_node() { sway_window "$APP_ID"; }
window_shown() { [[ $(window_node | jq -r '.visible // false') == true ]]; }
window_gone() { [[ -z $(window_node) ]]; }
task_count() { ls "/proc/$APP/task" | wc -l; }
# Each wtype is a new virtual keyboard: its keymap must reach the client
# before the keys do, and the keys before it goes away.
key() { "${AS_USER[@]}" wtype -s 300 "$@" -s 100; }
screenshot() { "${AS_USER[@]}" grim - >"$ARTIFACTS/$1"; }
# How many colours the screen shows in the rectangle "X,Y WxH".
area_colours() { "${AS_USER[@]}" grim -g "$1" - | convert - -format '%k' info:; }

"${AS_USER[@]}" QT_QPA_PLATFORM=wayland "$PROGRAM" >"$WORK/out" 2>"$WORK/err" &
APP=$!
PIDS+=($APP)
wait_until window_shown || fail "no window with app_id $APP_ID in sway's tree:
$("${AS_USER[@]}" swaymsg -t get_tree)"

# --- natively on Wayland, with the designed client size under a menu bar ---
node=$(window_node)
[[ $(jq -r .shell <<<"$node") == xdg_shell ]] || fail "the window is not a native Wayland window: $(jq -c '{shell, app_id}' <<<"$node")"
[[ $(jq -r .name <<<"$node") == "$MAIN_CAPTION" ]] || check_failed "the window's title is '$(jq -r .name <<<"$node")'"
width=$(jq -r .window_rect.width <<<"$node")
height=$(jq -r .window_rect.height <<<"$node")
[[ $width -eq $CLIENT_WIDTH ]] || check_failed "the window is $width wide, expected $CLIENT_WIDTH"
(( height > CLIENT_HEIGHT && height < CLIENT_HEIGHT + 40 )) ||
  check_failed "the window is $height high: $CLIENT_HEIGHT plus a menu bar expected"
[[ $(jq -r .type <<<"$node") == floating_con ]] || check_failed "sway tiles the window: its size is not fixed"
[[ $(jq -r .focused <<<"$node") == true ]] || fail "the window does not have the keyboard focus"
screenshot wayland-main-window.png

# --- Go and Stop from the keyboard: a worker thread comes and goes ---
threads_idle=$(task_count)
# Focus reaches the client a moment after sway gives it; a press that came
# too early is lost and pressed again, never once the pass runs.
for attempt in 1 2 3; do
  key -k Return # the default button, Go!
  wait_until eval '(( $(task_count) > threads_idle ))' && break
done
(( $(task_count) > threads_idle )) || fail "Return started no worker thread ($threads_idle threads)"
screenshot wayland-pass.png
key -k Return # now Stop
wait_until eval '(( $(task_count) <= threads_idle ))' || fail "the worker thread did not end after Stop ($(task_count) threads)"
kill -0 "$APP" 2>/dev/null || fail "the program ended during the pass"

# --- Go to Tray on waybar, and back with Activate ---
key -M alt -k t -m alt
wait_until eval '[[ -n $(sni_items_of_pid "$APP") ]]' || fail "Go to Tray registered no item with waybar's watcher"
wait_until window_gone || fail "the window is still in sway's tree after Go to Tray"
ITEM=$(sni_items_of_pid "$APP")
[[ $(wc -l <<<"$ITEM") -eq 1 ]] || fail "the watcher lists the program more than once: $ITEM"
services=$(sni_services_of_pid "$APP")
[[ $(wc -w <<<"$services") -eq 1 ]] ||
  check_failed "expected one item service org.kde.StatusNotifierItem-$APP-<n>; the watcher lists $ITEM, the program owns ${services:-no such name}"
wait_until eval '[[ $(sni_tooltip_title "$ITEM") =~ $TRAY_HINT_PATTERN ]]' ||
  check_failed "the tooltip never became the tray hint: '$(sni_tooltip_title "$ITEM")'"
# The tray is the bar's only module, at its right end: as plain as its left
# end until waybar has fetched and drawn the picture.
tray_area="$((1024 - BAR_HEIGHT * 2)),0 $((BAR_HEIGHT * 2))x$BAR_HEIGHT" plain_area="0,0 $((BAR_HEIGHT * 2))x$BAR_HEIGHT"
icon_drawn() { (( $(area_colours "$tray_area") > $(area_colours "$plain_area") )); }
wait_until icon_drawn || check_failed "waybar never drew the icon ($(area_colours "$tray_area") colours \
at the tray, $(area_colours "$plain_area") on the plain bar)"
screenshot wayland-tray.png
sni_activate "$ITEM" >/dev/null || fail "Activate failed"
wait_until window_shown || fail "Activate did not bring the window back"
wait_until eval '[[ -z $(sni_items_of_pid "$APP") ]]' || check_failed "the item stayed after Activate"
screenshot wayland-restored.png

kill "$APP"
wait "$APP" 2>/dev/null || true
finish_checks
echo "wayland: ok"
