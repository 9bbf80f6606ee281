# shellcheck shell=bash
# Helpers of the Windows end-to-end tests: the program under wine on the
# desktop of lib.sh. Source after lib.sh; set BIN (the .exe) and PREFIX.

WINE_RUN=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/wine-run.sh

# The prefix's wine services are bound to this test's display: they end with it.
trap 'WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true; cleanup' EXIT

# Starts the program; PROGRAM is its process (wine runs it in place).
start_windows_program() {
  WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" "$BIN" 2>"$WORK/err" &
  PROGRAM=$!
  track "$PROGRAM"
}

# Starts the desktop and the program and waits for its main window to be drawn
# (saved to $1 when given); MAIN is the window.
start_main_window() {
  start_desktop
  start_windows_program
  MAIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window"
  wait_painted "$MAIN" "$@" || fail "the main window was not drawn"
}

# The program's resident memory against a figure in MB.
program_memory_above() { (($(rss_kb "$PROGRAM") > $1 * 1024)); }
program_memory_below() { (($(rss_kb "$PROGRAM") < $1 * 1024)); }
# The program has reserved a pass's block (its address space grew by more than
# $1 MB over what it was at the start); nothing of it need be written yet.
program_reserved_above() { (($(awk '/^VmSize:/ {print $2}' "/proc/$PROGRAM/status") > BASE_VM_KB + $1 * 1024)); }
remember_program_size() { BASE_VM_KB=$(awk '/^VmSize:/ {print $2}' "/proc/$PROGRAM/status"); }

# --- Wine's own desktop with its taskbar ---

# The program runs in a desktop of wine's own, one X window the size of the
# screen, where wine's explorer draws a taskbar with a notification area and
# forwards the icon's mouse messages as Windows does. Wine gives the desktop
# named "shell" its taskbar.
WINE_DESKTOP_NAME=shell

# Makes the prefix start its programs in that desktop, so that a helper run
# beside the program sees the same windows. Only for a prefix of the test's own.
use_wine_taskbar() {
  # Written once: the prefix keeps it.
  grep -qF "\"Desktop\"=\"$WINE_DESKTOP_NAME\"" "$PREFIX/user.reg" 2>/dev/null && return 0
  if ! WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" reg add 'HKCU\Software\Wine\Explorer\Desktops' \
    /v "$WINE_DESKTOP_NAME" /d 1024x768 /f >/dev/null ||
    ! WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" reg add 'HKCU\Software\Wine\Explorer' \
      /v Desktop /d "$WINE_DESKTOP_NAME" /f >/dev/null; then
    fail "cannot set up wine's desktop in the prefix"
  fi
}

# Starts the screen (no window manager: wine's desktop is the only window on
# it) and the program in wine's desktop, and waits for the main window to be
# drawn (saved to $1 when given). Sets WINE_DESKTOP, MAIN and PROGRAM.
start_on_wine_desktop() {
  start_desktop --no-wm
  use_wine_taskbar
  start_windows_program
  WINE_DESKTOP=$(wait_for xdotool search --name "^$WINE_DESKTOP_NAME - Wine desktop\$") || fail "wine's desktop did not start"
  MAIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window"
  wait_painted "$MAIN" "$@" || fail "the main window was not drawn"
}

# The shown windows on wine's desktop, "id class WxH+X+Y" a line, topmost
# last; class is the program's file name ("explorer.exe" for wine's taskbar,
# its tooltips and menus). Windows of a single pixel (wine's hidden helpers)
# are left out.
desktop_windows() {
  local id class geometry
  xwininfo -id "$WINE_DESKTOP" -children 2>/dev/null |
    awk '$1 ~ /^0x/ && $(NF - 1) !~ /^1x1\+/ && match($0, /: \("[^"]*"/) {print $1, substr($0, RSTART + 4, RLENGTH - 5), $(NF - 1)}' |
    tac | while read -r id class geometry; do
      window_viewable "$id" && echo "$id $class $geometry"
    done
  return 0
}

# "id WxH+X+Y" of wine's taskbar: explorer's window as wide as the screen.
wine_taskbar() { desktop_windows | awk '$2 == "explorer.exe" && $3 ~ /^1024x/ {print $1, $3; found = 1; exit} END {exit !found}'; }
# "id WxH+X+Y" of a shown tooltip of the taskbar: any other window of explorer.
wine_taskbar_tooltip() { desktop_windows | awk '$2 == "explorer.exe" && $3 !~ /^1024x/ {print $1, $3; found = 1; exit} END {exit !found}'; }
no_wine_taskbar_tooltip() { ! wine_taskbar_tooltip; }
# The texts of the shown tooltips on wine's desktop, as Win32 gives them; $1 is
# window_texts.exe (tests/win32).
wine_tooltip_texts() { WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" "$1" tooltips_class32 2>/dev/null | tr -d '\r'; }
# "id WxH+X+Y" of a shown window of the program other than the main window
# (its menus), and whether there is none.
program_desktop_popup() {
  desktop_windows | awk -v class="$(basename "$BIN")" -v main="$(printf '0x%x' "$MAIN")" \
    '$2 == class && $1 != main {print $1, $3; found = 1; exit} END {exit !found}'
}
no_program_desktop_popup() { ! program_desktop_popup; }

# Splits "WxH+X+Y" into "W H X Y".
geometry_numbers() { echo "$1" | awk -F'[x+]' '{print $1, $2, $3, $4}'; }

# The notification area is the right end of the taskbar, its buttons the rest
# after the Start button.
TRAY_AREA_WIDTH=200
TASKBAR_BUTTONS_FROM=60
# Prints "X Y" of the single icon in the taskbar's notification area, the top
# left corner of its 16 x 16 picture on the screen; fails when none is drawn.
# $1: a screenshot of the whole screen (taken when not given).
tray_icon_at() {
  local shot=${1:-} bar width height x y box
  if [[ -z "$shot" ]]; then
    shot="$WORK/tray-screen.png"
    import -window root "$shot" 2>/dev/null || return 1
  fi
  bar=$(wine_taskbar) || return 1
  read -r width height x y < <(geometry_numbers "${bar#* }")
  # What differs from the bar's plain face; the pictures have a one-pixel
  # clear margin at the top and left.
  box=$(convert "$shot" -crop "${TRAY_AREA_WIDTH}x$((height - 2))+$((x + width - TRAY_AREA_WIDTH))+$((y + 1))" +repage \
    -fuzz 2% -format '%@' info: 2>/dev/null)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0)) || return 1
  echo "$((x + width - TRAY_AREA_WIDTH + BASH_REMATCH[3] - 1)) $((y + 1 + BASH_REMATCH[4] - 1))"
}
no_tray_icon() { ! tray_icon_at; }

# Whether the taskbar shows a button (the program's taskbar entry).
taskbar_has_button() {
  local bar width height x y
  bar=$(wine_taskbar) || return 1
  read -r width height x y < <(geometry_numbers "${bar#* }")
  screen_area_richer "$((width - TRAY_AREA_WIDTH - TASKBAR_BUTTONS_FROM))x$((height - 4))+$((x + TASKBAR_BUTTONS_FROM))+$((y + 2))" 1
}
taskbar_has_no_button() { ! taskbar_has_button; }

# Which level picture (0, 1, 2: resources/level-N-*.xpm) the 16 x 16 square
# at "X Y" of the screenshot $1 shows: every drawn pixel of the picture is on
# the screen as it is.
picture_level_at() {
  local shot=$1 x=$2 y=$3 level picture
  convert "$shot" -crop "16x16+$x+$y" +repage "$WORK/square.png" || return 1
  for level in 0 1 2; do
    picture=$(compgen -G "$RESOURCES/level-$level-*.xpm") || continue
    convert "$WORK/square.png" "$picture" -composite "$WORK/square-with-picture.png"
    if [[ $(compare -metric AE "$WORK/square.png" "$WORK/square-with-picture.png" null: 2>&1) == 0 ]]; then
      echo "$level"
      return 0
    fi
  done
  return 1
}
RESOURCES=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../resources" && pwd)

# --- Reading what is on the screen ---

# The words of a picture of wine's small interface font with their boxes in
# its own pixels: "left top width height word" a line. Tesseract reads fixed
# words such as menu items well four times enlarged; it is not sure enough of
# figures and punctuation to check them.
screen_words() {
  convert "$1" -filter Lanczos -resize 400% "$WORK/text.png" &&
    tesseract "$WORK/text.png" - --psm 6 tsv 2>/dev/null |
    awk -F'\t' 'NR > 1 && $12 != "" {printf "%d %d %d %d %s\n", $7 / 4, $8 / 4, $9 / 4, $10 / 4, $12}'
}
# How bold the dark strokes in the box "WxH+X+Y" of a picture are: the share
# of their pixels whose right neighbour is dark too (about 0.3 for wine's
# regular interface font, above 0.6 for its bold).
stroke_weight() {
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -negate "$WORK/strokes.png" &&
    convert "$WORK/strokes.png" \( +clone -roll +1+0 \) -compose multiply -composite "$WORK/pairs.png" &&
    echo "$(convert "$WORK/pairs.png" -format '%[fx:mean]' info:) $(convert "$WORK/strokes.png" -format '%[fx:mean]' info:)" |
    awk '{printf "%.2f\n", ($2 > 0 ? $1 / $2 : 0)}'
}
