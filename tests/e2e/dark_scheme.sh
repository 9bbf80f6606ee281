#!/usr/bin/env bash
# The designed colours on every desktop colour scheme: the real program on the
# light default, under the GTK theme Adwaita:dark and under a qt6ct dark
# scheme. Screenshots of the main, about and contribution windows, of the
# File menu, a tooltip and the error box go to the artifacts; the contrast of
# each designed text against its background is printed per scheme and must
# match the light scheme's, the titles' at least 4.5:1.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
start_desktop

# A qt6ct set-up as its settings dialog writes it: a dark palette, and a style
# of the desktop's choosing that the program must not take on.
mkdir -p "$WORK/config/qt6ct"
cat >"$WORK/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Windows
CONF
# What each scheme adds to the program's environment.
SCHEMES=(light gtk3-dark qt6ct-dark)
declare -A SCHEME_ENV=(
  [light]=""
  [gtk3-dark]="QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark"
  [qt6ct-dark]="QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$WORK/config"
)
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE GTK_THEME

start_program() {
  xdotool mousemove 0 0 # no tooltip over what is measured
  # shellcheck disable=SC2086 # the scheme's variables are separate words
  launch_program env ${SCHEME_ENV[$SCHEME]} "$BIN"
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "$SCHEME: no main window"
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
}

stop_program() {
  kill "$APP" 2>/dev/null || true
  wait "$APP" 2>/dev/null || true
}

# Whether the screenshot of a window shows text in every box that the
# measurement reads. shows_texts <window kind> <X window id> <file>
shows_texts() {
  import -window "$2" "$3" 2>/dev/null && python3 "$HERE/dark_scheme.py" painted "$1" "$3"
}

# Screenshot of a window once every text box that the measurement reads shows
# text (kept as it is at the deadline; the report then says what is missing).
# capture <window kind> <X window id>
capture() {
  local shot="$ARTIFACTS/$SCHEME-$1.png"
  wait_until shows_texts "$1" "$2" "$shot" || echo "$SCHEME: the $1 window's texts did not all appear" >&2
}

for SCHEME in "${SCHEMES[@]}"; do
  # The main window, the about window over it and the contribution window
  # that the about window's default button opens.
  start_program
  capture main "$WIN"
  xdotool key alt+b
  ABOUT=$(wait_for_window "$ABOUT_CAPTION") || fail "$SCHEME: no about window"
  capture about "$ABOUT"
  xdotool key Return
  DONATE=$(wait_for_window "$CONTRIBUTION_CAPTION") || fail "$SCHEME: no contribution window"
  capture contribution "$DONATE"
  stop_program

  # The File menu, a tooltip, and the error box that "Go to Tray" shows where
  # there is no notification area.
  start_program
  xdotool key alt+f
  MENU=$(wait_for program_menu) || fail "$SCHEME: the File menu did not open"
  capture menu "$MENU"
  xdotool key Escape Escape
  wait_until window_unmapped "$MENU" || fail "$SCHEME: the File menu stayed open"
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  xdotool mousemove --window "$WIN" 200 $((HEIGHT - 164 + 40)) # over the gauge
  TIP=$(wait_for program_tooltip) || fail "$SCHEME: no tooltip over the gauge"
  capture tooltip "$TIP"
  xdotool mousemove 0 0
  wait_until window_unmapped "$TIP" || fail "$SCHEME: the tooltip stayed"
  xdotool key alt+t
  ERRORBOX=$(wait_for_window "$APP_TITLE") || fail "$SCHEME: no error box"
  capture errorbox "$ERRORBOX"
  import -window root "$ARTIFACTS/$SCHEME-desktop.png"
  stop_program
done

python3 "$HERE/dark_scheme.py" report "$ARTIFACTS" "${SCHEMES[@]}" || fail "designed colours differ between schemes"
echo "dark schemes: ok"
