#!/usr/bin/env bash
# The program on Wayland: a headless sway with waybar showing only its tray,
# no X server. The window appears natively with its designed size; Go and
# Stop work from the keyboard; Go to Tray registers the item with waybar's
# watcher and a click on the icon brings the window back; in the menu waybar
# draws, a click on Restore brings the window back and a click on Exit ends
# the program.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"

start_sway_session --waybar
PROGRAM=$(binary_for_session "$BIN")

window_node() { sway_window "$APP_ID"; }
window_shown() { [[ $(window_node | jq -r '.visible // false') == true ]]; }
window_gone() { [[ -z $(window_node) ]]; }
main_window_shown() { window_shown; }
main_window_hidden() { window_gone; }
task_count() { find "/proc/$APP/task" -mindepth 1 -maxdepth 1 | wc -l; }
# Each wtype is a new virtual keyboard: its keymap must reach the client
# before the keys do, and the keys before it goes away.
key() { "${AS_USER[@]}" wtype -s 300 "$@" -s 100; }
screenshot() { "${AS_USER[@]}" grim - >"$ARTIFACTS/$1"; }
# How many colours the screen shows in the rectangle "X,Y WxH".
area_colours() { "${AS_USER[@]}" grim -g "$1" - | convert - -format '%k' info:; }

launch_program "${AS_USER[@]}" QT_QPA_PLATFORM=wayland "$PROGRAM"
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
for _ in 1 2 3; do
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
wait_for_tray_item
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
start_wayland_pointer
icon_x=$((1024 - BAR_HEIGHT / 2 - 6)) icon_y=$((BAR_HEIGHT / 2))
# A token far too long for a Wayland request must not reach the compositor.
huge_token=$(head -c 100000 /dev/zero | tr '\0' x)
"${ON_BUS[@]}" busctl --user call "$(item_bus "$ITEM")" "$(item_path "$ITEM")" "$SNI_ITEM_INTERFACE" \
  ProvideXdgActivationToken s "$huge_token" >/dev/null || check_failed "ProvideXdgActivationToken failed"
# The new pointer reaches the clients a moment after it is made: a first
# click that came too early is lost and made again.
for _ in 1 2 3; do
  wayland_click $icon_x $icon_y left
  wait_until window_shown && break
done
window_shown || fail "a click on waybar's icon did not bring the window back"
kill -0 "$APP" 2>/dev/null || fail "the program ended on a long activation token"
wait_until eval '[[ -z $(sni_items_of_pid "$APP") ]]' || check_failed "the item stayed after a click on the icon"
screenshot wayland-restored.png

# --- waybar's own menu, by real clicks: Restore, then Exit ---
HOST=waybar
TRAY_AREA="$((BAR_HEIGHT * 2))x$BAR_HEIGHT+$((1024 - BAR_HEIGHT * 2))+0"
MENU_AREA="1024x768+0+0" # waybar's menus open over the bar's lower half
MENU_BUTTON=3
host_screenshot() { "${AS_USER[@]}" grim - >"$1"; }
# grim draws the pointer: it waits at the bar's left end, where nothing is
# looked for, so that only the icon changes where the icon is looked for and
# only the menu where the menu is.
park_pointer() { wayland_move 10 2; }
host_click() {
  local buttons=([1]=left [2]=middle [3]=right)
  wayland_click "$1" "$2" "${buttons[$3]}"
  park_pointer
}
host_go_to_tray() {
  park_pointer
  key -M alt -k t -m alt
}
restore_and_exit_through_host_menu "waybar"
check_no_stderr
finish_checks
echo "wayland: ok"
