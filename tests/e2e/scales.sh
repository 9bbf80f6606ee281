#!/usr/bin/env bash
# Each window at 125, 150 and 175 %, as the user of such a screen sees it:
# the Linux program with QT_SCALE_FACTOR, the Windows one under wine at
# 120, 144 and 168 dpi (one prefix a resolution, made beside WINEPREFIX).
# Every window's client area is its designed size times the factor, the
# donation picture keeps its own 20 colours, and a screenshot of each window
# goes to artifacts/scale-<percent>-<program>-<window>.png.
#   scales.sh PROGRAM [WINEPREFIX]
BIN=${1:?path of brevora-lite or brevora-lite.exe}
PREFIX_BASE=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
windows=false
if [[ "$BIN" == *.exe ]]; then
  windows=true
  PREFIX=$PREFIX_BASE-96
  # shellcheck source=windows_lib.sh
  source "$here/windows_lib.sh"
fi
start_desktop

DONATION_PICTURE=(105 211 73 44) # left top width height in the contribution window
DONATION_COLOURS=20

# A designed length at the factor $1 (a percentage), to the nearest pixel.
scaled() { echo $((($2 * $1 + 50) / 100)); }

# Starts the program at $1 percent; sets PROGRAM and MAIN.
start_at() {
  local percent=$1
  if $windows; then
    PREFIX=$PREFIX_BASE-$((96 * percent / 100))
    BREVORA_WINE_DPI=$((96 * percent / 100)) start_windows_program
  else
    launch_program env QT_SCALE_FACTOR="$(printf '%d.%02d' $((percent / 100)) $((percent % 100)))" "$BIN"
    PROGRAM=$APP
  fi
  MAIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window at $percent %"
}

# The window $1 is $2 x $3 at $4 percent, give or take a pixel, or larger by
# at most $5 x $6 designed pixels of what the window draws beside its client
# area (a menu bar; wine's own frame and caption of a dialog).
expect_size() {
  local window=$1 percent=$4 name=$7 width height wanted
  read -r width height < <(window_size "$window")
  wanted=$(scaled "$percent" "$2")
  ((width >= wanted - 1 && width <= wanted + 1 + $(scaled "$percent" "$5"))) ||
    fail "$name at $percent % is $width pixels wide, not $wanted"
  wanted=$(scaled "$percent" "$3")
  # Wine keeps a window that is higher than the screen (the usage notes at
  # 175 % on this 768-pixel one) within it.
  local shortest=$((wanted - 1))
  if $windows; then
    local screen
    screen=$(xdpyinfo | awk '/dimensions:/ {split($2, size, "x"); print size[2]}')
    ((wanted <= screen)) || shortest=$((screen - $(scaled "$percent" "$6")))
  fi
  ((height >= shortest && height <= wanted + 1 + $(scaled "$percent" "$6"))) ||
    fail "$name at $percent % is $height pixels high, not $wanted"
}
# What wine draws around a dialog's client area.
frame=(0 0)
$windows && frame=(8 32)

side=linux
$windows && side=windows
for percent in 125 150 175; do
  start_at "$percent"
  shot=$ARTIFACTS/scale-$percent-$side
  wait_painted "$MAIN" "$shot-main-window.png" || fail "the main window was not drawn at $percent %"
  expect_size "$MAIN" 398 164 "$percent" 0 40 "the main window"

  press "$MAIN" alt+i
  usage=$(wait_for_window "$NOTES_CAPTION") || fail "Alt+I opened no usage notes at $percent %"
  wait_painted "$usage" "$shot-usage-notes.png" || fail "the usage notes were not drawn at $percent %"
  expect_size "$usage" 466 456 "$percent" "${frame[@]}" "the usage notes"
  press "$usage" Return
  wait_window_gone "$NOTES_CAPTION" || fail "Enter did not close the usage notes"

  press "$MAIN" alt+b
  about=$(wait_for_window "$ABOUT_CAPTION") || fail "Alt+B opened no about window at $percent %"
  wait_painted "$about" "$shot-about.png" || fail "the about window was not drawn at $percent %"
  expect_size "$about" 411 283 "$percent" "${frame[@]}" "the about window"
  press "$about" alt+o
  wait_window_gone "$ABOUT_CAPTION" || fail "Alt+O did not close the about window"

  press "$MAIN" alt+m
  contribution=$(wait_for_window "$CONTRIBUTION_CAPTION") || fail "Alt+M opened no contribution window at $percent %"
  wait_painted "$contribution" "$shot-contribution.png" || fail "the contribution window was not drawn at $percent %"
  expect_size "$contribution" 387 275 "$percent" "${frame[@]}" "the contribution window"
  # Inside the picture's box, a pixel in from each edge: its own colours only.
  # The client area lies inside what wine draws around it: as wide a frame
  # at the sides as at the bottom, the caption above.
  read -r shot_width shot_height < <(identify -format '%w %h\n' "$shot-contribution.png")
  side_frame=$(((shot_width - $(scaled "$percent" 387)) / 2))
  caption=$((shot_height - $(scaled "$percent" 275) - side_frame))
  read -r left top width height <<<"${DONATION_PICTURE[*]}"
  x=$(($(scaled "$percent" "$left") + 1 + side_frame)) y=$(($(scaled "$percent" "$top") + 1 + caption))
  w=$(($(scaled "$percent" $((left + width))) - x - 1)) h=$(($(scaled "$percent" $((top + height))) - y - 1))
  convert "$shot-contribution.png" -crop "${w}x${h}+${x}+${y}" +repage "$WORK/donation.png"
  colours=$(picture_colours "$WORK/donation.png")
  ((colours <= DONATION_COLOURS)) ||
    fail "the donation picture shows $colours colours at $percent %, not its own $DONATION_COLOURS"
  press "$contribution" Return
  wait_window_gone "$CONTRIBUTION_CAPTION" || fail "Enter did not close the contribution window"

  press "$MAIN" alt+F4
  wait_process_gone "$PROGRAM" || fail "the program did not end with its main window at $percent %"
  status=0
  wait "$PROGRAM" || status=$?
  ((status == 0)) || fail "the program ended with status $status at $percent %"
  if $windows; then
    WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  elif [[ -s "$WORK/err" ]]; then
    fail "the program wrote to stderr at $percent %"
  fi
  echo "$percent %: every window drawn and sized"
done
echo "PASS: scales"
