#!/usr/bin/env bash
# The program is never frozen by the desktop: each service it calls out to
# (the StatusNotifierWatcher, the tray's host, the sound server, the
# accessibility bus and registry, the XEmbed tray manager, the process that
# opens addresses) is stopped at the moment the program needs it, the user
# acts, and the window must keep answering the window manager's pings
# (brevora-ping-prober), keep refreshing its status line (its reads of
# /proc/meminfo, seen with strace, against a bare process's reads on the
# same clock seen the same way), and complete the action or fall back
# within a bound; after the service continues or dies the program works with
# it again. One line of the table per case on stdout and in the artifacts
# (never-frozen-table.txt), with the screenshots (never-frozen-*.png).
BIN=${1:?path of brevora-lite}
PROBER=${2:?path of brevora-ping-prober}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen_reader_lib.sh"
source "$(dirname "$0")/tray_lib.sh"

# A window that answers no ping for this long is frozen to its user. What
# counts is the program's own part of each wait: the time by which its
# answer comes after that of a bare X client pinged at the same moment. The
# rest is a busy machine's, and the same for every program on it.
PING_BOUND_MS=200
# The first tray host asked has 2000 ms to itself before the next is asked
# too; the rest is for that host to take the icon and draw it on a loaded
# machine (seen: up to 1100 ms), and for our polling.
HOST_BOUND_MS=4000
# A host that exists has 15000 ms to take the icon before the program gives
# up on it; then the error box, with the same slack.
PATIENCE_MS=15000
PATIENCE_BOUND_MS=$((PATIENCE_MS + 2000))
# A service paused for a while and then continued: what it was asked for
# comes this long after it continues, at most.
RESUMED_BOUND_MS=3000
# The status line refreshes every 1000 ms; it may miss no refresh. As with
# the pings, what counts is the program's own part of its longest gap: the
# gap less the time by which a bare process, reading the same file every
# REFERENCE_PERIOD_S under the same tracing, was late in the same moment.
REFRESH_BOUND_MS=2000
REFERENCE_PERIOD_S=1
# The window after start-up, standby after a 1 MB pass, an address handed
# over: the program's own work, with slack.
START_BOUND_MS=2000
STANDBY_BOUND_MS=1000
OPEN_BOUND_MS=2000
# An end-of-pass sound reaching a server that answers.
SOUND_BOUND_MS=5000

start_desktop

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The user's action: $T0 is when it was given.
act() {
  T0=$(now_ms)
  "$@"
}
# Runs "${@:2}" every 50 ms until it succeeds or $1 ms have passed since the
# action; sets ELAPSED_MS.
within() {
  local bound=$1
  shift
  while :; do
    if "$@" >/dev/null 2>&1; then
      ELAPSED_MS=$(($(now_ms) - T0))
      return 0
    fi
    ELAPSED_MS=$(($(now_ms) - T0))
    ((ELAPSED_MS < bound)) || return 1
    sleep 0.05
  done
}

# --- What the user sees ---

# Windows of the program's X connection carry its resource-id base: the
# icon it put into trayer, whoever made the window.
program_window_base() { echo $((WIN & ~0x1fffff)); }
# The program's icon embedded and shown in trayer; prints its id.
icon_in_trayer() {
  local tray id size base
  base=$(program_window_base)
  for tray in $(xdotool search --class trayer 2>/dev/null); do
    while read -r id size; do
      (((id & ~0x1fffff) == base)) || continue
      [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || continue
      ((BASH_REMATCH[1] <= 64 && BASH_REMATCH[2] <= 64)) || continue
      window_viewable "$id" && { echo "$id"; return 0; }
    done < <(xwininfo -tree -id "$tray" 2>/dev/null | awk '$1 ~ /^0x/ { for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, s, "+"); print $1, s[1]; break } }')
  done
  return 1
}
# The icon has been drawn: more than a ground and a frame.
icon_drawn() {
  local icon
  icon=$(icon_in_trayer) && icon_painted "$icon"
}
error_box_shown() { shown_window "$APP_TITLE"; }
# The error box's text as read off the screen.
ERROR_TEXT="Cannot Create System Shell Notification Icon."
error_box_reads_right() {
  local box
  box=$(error_box_shown) && wait_painted "$box" &&
    import -window "$box" "$WORK/box.png" 2>/dev/null &&
    convert "$WORK/box.png" -scale 300% -colorspace Gray "$WORK/box-large.png" &&
    tesseract "$WORK/box-large.png" - 2>/dev/null | grep -qF "$ERROR_TEXT"
}
item_on_watcher() { [[ -n $(sni_items_of_pid "$APP") ]]; }
docked_in_trayer() { icon_drawn && main_window_hidden; }
docked_on_watcher() { item_on_watcher && main_window_hidden; }
error_box_over_window() { error_box_shown && main_window_shown; }
# Xfce's panel shows the icon: as a StatusNotifierItem, or in its XEmbed
# tray; and the window has gone.
docked_in_panel() { main_window_hidden && { item_on_watcher || tray_icon_window >/dev/null; }; }

# What is on the screen, in words. Asks nothing of the services, which may
# be stopped.
screen_state() {
  local seen=() icon
  error_box_shown >/dev/null && seen+=("the error box")
  if main_window_shown; then seen+=("the window shown"); else seen+=("the window hidden"); fi
  if icon_drawn; then
    seen+=("an icon in trayer")
  elif icon=$(icon_in_trayer); then
    seen+=("an icon in trayer shown $(identify -format %wx%h "$WORK/icon.png" 2>/dev/null) and not drawn")
  fi
  [[ -n $(sni_services_of_pid "$APP") ]] && seen+=("an item on the bus")
  if [[ -n "${TRAYER:-}" ]]; then
    if ! xembed_tray_owned; then
      seen+=("no XEmbed tray")
    elif [[ -z $(xdotool search --onlyvisible --class trayer 2>/dev/null) ]]; then
      seen+=("trayer not shown")
    fi
  fi
  local IFS=, joined
  joined="${seen[*]}"
  echo "${joined//,/, }"
}
shot() { import -window root "$ARTIFACTS/never-frozen-$1.png" 2>/dev/null || true; }

# The error box, if shown, closed with Return.
close_error_box() {
  local box
  box=$(shown_window "$APP_TITLE") || return 0
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_window_gone "$APP_TITLE" || fail "Return did not close the error box"
}

# The window back on the screen from wherever Go to Tray put it, within
# 10 s; fails (and the case records it) when it does not come.
bring_window_back() {
  local icon item
  main_window_shown && return 0
  if icon=$(icon_in_trayer); then
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    act xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 120 1
  elif item=$(sni_items_of_pid "$APP") && [[ -n "$item" ]]; then
    act sni_activate "$item" >/dev/null
  else
    T0=$(now_ms)
  fi
  within 10000 main_window_shown && return 0
  saw "the window hidden for good: $(screen_state)"
  case_failed "the window did not come back from the tray: $(screen_state)"
  return 1
}

# --- Watching the program: pings and refreshes ---

# Starts the prober on the main window, and strace on the program and on
# the bare reader; returns once strace sees the status line's reads.
watch_program() {
  "$PROBER" "$WIN" >"$WORK/pings" 2>"$WORK/prober.err" &
  PROBE=$!
  track "$PROBE"
  trace_reads "$APP" "$WORK/reads" "the memory figures"
  STRACE=$TRACER
  # The bare reader sleeps in a read of a fifo that never gets data, as an
  # event loop waits for its timer, and forks nothing.
  rm -f "$WORK/never"
  mkfifo "$WORK/never"
  bash -c 'exec 3<>"$1"; while :; do read -r _ </proc/meminfo; read -r -t "$2" -u 3 _; done' \
    reader "$WORK/never" "$REFERENCE_PERIOD_S" &
  READER=$!
  track "$READER"
  trace_reads "$READER" "$WORK/reference-reads" "the bare reader"
  READER_STRACE=$TRACER
}
# Traces process $1's opens into $2 and returns once it has read
# /proc/meminfo ($3 names it for the failure); sets TRACER.
trace_reads() {
  : >"$2"
  strace -f -qq -ttt -e trace=openat -o "$2" -p "$1" 2>/dev/null &
  TRACER=$!
  track "$TRACER"
  wait_until grep -q '"/proc/meminfo"' "$2" || fail "strace saw no reads of $3"
}
# The longest time between two reads of /proc/meminfo in the strace log $1,
# or from the last one to the time $2, in ms.
longest_read_gap() {
  awk -v end="$2" '/"\/proc\/meminfo"/ {
      for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+\.[0-9]+$/) { t = $i; break }
      if (last != "" && t - last > gap) gap = t - last
      last = t }
    END { if (last != "" && end - last > gap) gap = end - last; printf "%d", gap * 1000 }' "$1"
}
# Stops them; sets PING_WAIT_MS, PING_GAP_MS, MACHINE_WAIT_MS (the bare
# client's longest wait), PING_EXCESS_MS (the program's own part),
# REFRESH_GAP_MS, READER_LATE_MS (how late the bare reader was at most) and
# REFRESH_OWN_MS (the program's own part of its gap).
end_watch() {
  local pings end reader_gap
  kill -TERM "$PROBE"
  wait "$PROBE" || fail "the ping prober failed: $(cat "$WORK/prober.err")"
  read -r pings _ PING_WAIT_MS PING_GAP_MS MACHINE_WAIT_MS PING_EXCESS_MS <"$WORK/pings" ||
    fail "the ping prober wrote nothing"
  ((pings > 0)) || fail "the ping prober sent nothing"
  end=$(date +%s.%N)
  end_processes "$STRACE" "$READER_STRACE" "$READER"
  REFRESH_GAP_MS=$(longest_read_gap "$WORK/reads" "$end")
  reader_gap=$(longest_read_gap "$WORK/reference-reads" "$end")
  READER_LATE_MS=$((reader_gap - REFERENCE_PERIOD_S * 1000))
  ((READER_LATE_MS > 0)) || READER_LATE_MS=0
  REFRESH_OWN_MS=$((REFRESH_GAP_MS - READER_LATE_MS))
}
# Fails the case when either figure is past its bound.
check_watch() {
  ((PING_EXCESS_MS <= PING_BOUND_MS)) ||
    case_failed "a ping's answer came $PING_EXCESS_MS ms after a bare client's (the longest wait $PING_WAIT_MS ms, the bare client's $MACHINE_WAIT_MS ms; bound $PING_BOUND_MS ms)"
  ((REFRESH_OWN_MS <= REFRESH_BOUND_MS)) ||
    case_failed "the status line went $REFRESH_GAP_MS ms without a refresh, $REFRESH_OWN_MS ms of it the program's own (the bare reader was $READER_LATE_MS ms late; bound $REFRESH_BOUND_MS ms)"
}

# --- The table ---

# $1 the service, $2 the user's action, $3 the bound of the outcome.
begin_case() {
  SERVICE=$1 ACTION=$2 BOUND=$3 SAW=""
}
case_failed() { check_failed "$SERVICE, $ACTION: $*"; }
# Ends the case: the figures checked, the program and the case's services
# ended, the table's line printed.
end_case() {
  end_watch
  check_watch
  [[ -s "$WORK/err" ]] && case_failed "the program wrote to stderr: $(head -c 2000 "$WORK/err")"
  end_processes "$APP"
  end_processes "$@"
  print_row
}
saw() { SAW="${SAW:+$SAW; }$*"; }
print_row() {
  printf '%-34s | %-44s | %5s ms (wait %5s, own %5s) | %5s ms (own %5s) | %s | %s\n' "$SERVICE" "$ACTION" \
    "$PING_GAP_MS" "$PING_WAIT_MS" "$PING_EXCESS_MS" "$REFRESH_GAP_MS" "$REFRESH_OWN_MS" "$SAW" "$BOUND" |
    tee -a "$TABLE"
}

# The prober itself: small figures for a program that runs, large ones for
# one that is stopped.
check_prober() {
  local wait_running own_running wait_stopped gap_stopped own_stopped
  start_program
  "$PROBER" "$WIN" >"$WORK/pings" &
  PROBE=$!
  sleep 1.5
  kill -TERM "$PROBE"
  wait "$PROBE"
  read -r _ _ wait_running _ _ own_running <"$WORK/pings"
  "$PROBER" "$WIN" >"$WORK/pings" &
  PROBE=$!
  sleep 0.5
  kill -STOP "$APP"
  sleep 1
  kill -CONT "$APP"
  sleep 0.5
  kill -TERM "$PROBE"
  wait "$PROBE"
  read -r _ _ wait_stopped gap_stopped _ own_stopped <"$WORK/pings"
  # The refresh watch, on a program stopped for 2.5 s.
  watch_program
  kill -STOP "$APP"
  sleep 2.5
  kill -CONT "$APP"
  sleep 1.2
  end_watch
  kill "$APP"
  wait "$APP" 2>/dev/null || true
  echo "ping prober: running: longest wait $wait_running ms, the program's own part $own_running ms;" \
    "stopped 1 s: longest wait $wait_stopped ms, longest gap $gap_stopped ms, own part $own_stopped ms"
  echo "refresh watch: stopped 2.5 s: longest gap $REFRESH_GAP_MS ms, the program's own part $REFRESH_OWN_MS ms" \
    "(the bare reader $READER_LATE_MS ms late)"
  ((REFRESH_OWN_MS >= 2400)) ||
    fail "the refresh watch missed a program stopped for 2.5 s (gap $REFRESH_GAP_MS ms, own part $REFRESH_OWN_MS ms)"
  ((own_running <= PING_BOUND_MS)) ||
    fail "the prober saw a running program answer late (its own part $own_running ms, longest wait $wait_running ms)"
  ((wait_stopped >= 900 && gap_stopped >= 900 && own_stopped >= 900)) ||
    fail "the prober missed a program stopped for 1 s ($wait_stopped ms, gap $gap_stopped ms, own part $own_stopped ms)"
}

# (a) A StatusNotifierWatcher that holds its name and answers nothing; with
# trayer present Go to Tray puts the icon there once the watcher has had its
# head start; without any tray the window stays on screen while the watcher
# has its full time, and the error box comes after it. Once the watcher
# answers again, Go to Tray registers the item with it.
watcher_stalled() {
  local tray=$1
  if [[ $tray == trayer ]]; then
    begin_case "StatusNotifierWatcher stalled" "Go to Tray, trayer present" "icon in trayer within $HOST_BOUND_MS ms"
    start_trayer
  else
    begin_case "StatusNotifierWatcher stalled" "Go to Tray, no tray" "error box after $PATIENCE_MS, within $PATIENCE_BOUND_MS ms"
  fi
  start_watcher_with_host
  start_program
  watch_program
  kill -STOP "$WATCHER"
  if [[ $tray == trayer ]]; then
    act press_go_to_tray
    if within "$HOST_BOUND_MS" docked_in_trayer; then
      saw "the icon in trayer after $ELAPSED_MS ms"
    else
      saw "after $ELAPSED_MS ms: $(screen_state)"
      case_failed "no icon in trayer within $HOST_BOUND_MS ms: $(screen_state)"
    fi
    shot watcher-stalled-trayer
  else
    act press_go_to_tray
    if within "$PATIENCE_BOUND_MS" error_box_over_window; then
      saw "the error box after $ELAPSED_MS ms, the window shown"
      error_box_reads_right || case_failed "the error box does not read '$ERROR_TEXT'"
      ((ELAPSED_MS >= PATIENCE_MS)) || case_failed "the error box came after $ELAPSED_MS ms, before the watcher's $PATIENCE_MS ms"
    else
      saw "after $ELAPSED_MS ms: $(screen_state)"
      case_failed "no error box over the window within $PATIENCE_BOUND_MS ms: $(screen_state)"
    fi
    shot watcher-stalled-no-tray
  fi
  kill -CONT "$WATCHER"
  # What the watcher's answers still change comes within a second.
  sleep 1
  close_error_box
  if bring_window_back; then
    act press_go_to_tray
    if within "$HOST_BOUND_MS" docked_on_watcher; then
      saw "once it answered: the item on the watcher after $ELAPSED_MS ms"
    else
      saw "once it answered: $(screen_state)"
      case_failed "Go to Tray registered no item with the watcher once it answered"
    fi
  fi
  end_case "$WATCHER" ${TRAYER:+"$TRAYER"}
  [[ $tray == trayer ]] && wait_until xembed_tray_free
  wait_until bus_has_no_owner "$SNI_WATCHER"
  unset TRAYER
}

# (b) The item's host stopped while the window is in the tray: Xfce's panel.
# The program goes on refreshing and answering for its item: the tooltip
# gets its text at the next refresh. (A change of the figures cannot be
# forced: they stop at 4 GiB and the machine has more free.) Once the panel
# runs again a click on its icon restores.
panel_stalled() {
  begin_case "tray host (xfce4-panel) stalled" "in the tray: tooltip set, then restore" "restored within $HOST_BOUND_MS ms of the click"
  start_xfce_panel
  start_program
  watch_program
  press_go_to_tray
  wait_for_tray_item
  local tooltip square x y size tray
  tray=$(xfce_tray_pid) || fail "no process of the panel's status tray"
  kill -STOP "$PANEL" "$tray"
  sleep 2.5
  tooltip=$(sni_tooltip_title "$ITEM")
  if [[ "$tooltip" =~ $TRAY_HINT_PATTERN ]]; then
    saw "the item's tooltip '$tooltip' with the panel stopped"
  else
    saw "the item's tooltip '$tooltip'"
    case_failed "the item's tooltip was not set with the panel stopped: '$tooltip'"
  fi
  main_window_hidden || case_failed "the window came back while the panel was stopped"
  shot panel-stalled
  kill -CONT "$PANEL" "$tray"
  square=$(wait_for xfce_panel_icon_square) || fail "the panel shows no icon"
  read -r x y size <<<"$square"
  act xdotool mousemove $((x + size / 2)) $((y + size / 2)) click 1
  if within "$HOST_BOUND_MS" main_window_shown; then
    saw "restored by a click $ELAPSED_MS ms after it continued"
  else
    case_failed "a click on the panel's icon did not restore the window once the panel continued"
  fi
  end_case "$PANEL"
  wait_until bus_has_no_owner "$SNI_WATCHER"
}

# (b) The host leaves and the watcher stalls right after its announcement:
# the window stays in the tray while the watcher may still say that a host
# is left, and comes back once it has been silent for the program's full
# time. Once the watcher answers and a host returns, Go to Tray registers
# the item again.
host_gone_watcher_stalled() {
  begin_case "StatusNotifierWatcher: host left, stalled" "in the tray, the host leaves" "window back after $PATIENCE_MS, within $PATIENCE_BOUND_MS ms"
  start_watcher_with_host
  start_program
  watch_program
  press_go_to_tray
  wait_for_tray_item
  act kill -USR2 "$WATCHER"
  if within "$PATIENCE_BOUND_MS" main_window_shown; then
    saw "the window back after $ELAPSED_MS ms"
    ((ELAPSED_MS >= PATIENCE_MS)) || case_failed "the window came back after $ELAPSED_MS ms, before the watcher's $PATIENCE_MS ms"
  else
    saw "after $ELAPSED_MS ms: $(screen_state)"
    case_failed "the window did not come back within $PATIENCE_BOUND_MS ms of the host leaving"
  fi
  shot host-gone-watcher-stalled
  kill -CONT "$WATCHER"
  wait_until main_window_shown || fail "the window never came back after the host left"
  kill -HUP "$WATCHER"
  wait_until sni_host_registered_is true || fail "the test's watcher took no host back"
  close_error_box
  act press_go_to_tray
  if within "$HOST_BOUND_MS" docked_on_watcher; then
    saw "with a host again: the item on the watcher after $ELAPSED_MS ms"
  else
    saw "with a host again: $(screen_state)"
    case_failed "Go to Tray registered no item once the watcher answered with a host"
  fi
  end_case "$WATCHER"
  wait_until bus_has_no_owner "$SNI_WATCHER"
}

# (b) One of two hosts leaves and the watcher is slow to say that the other
# stays: paused $1 s after the announcement, then continued. The window
# stays in the tray throughout: a slow answer is not a host gone.
host_left_watcher_slow() {
  local pause=$1 during=0
  begin_case "StatusNotifierWatcher: a host left, slow" "in the tray, one of two hosts leaves, $pause s" "window stays in the tray"
  start_watcher_with_host
  start_program
  watch_program
  press_go_to_tray
  wait_for_tray_item
  act kill -WINCH "$WATCHER"
  while (($(now_ms) - T0 < pause * 1000)); do
    main_window_shown && during=1
    sleep 0.1
  done
  kill -CONT "$WATCHER"
  sleep 1
  main_window_shown && during=1
  if ((during)); then
    case_failed "the window came back while a host was still there: $(screen_state)"
  elif item_on_watcher; then
    saw "the window in the tray throughout, the item on the watcher"
  else
    case_failed "the item left the watcher: $(screen_state)"
  fi
  shot "host-left-watcher-slow-$pause"
  end_case "$WATCHER"
  wait_until bus_has_no_owner "$SNI_WATCHER"
}

# (c) The sound server stopped at the end of a 1 MB pass: standby at once;
# once it continues, the next pass's sound reaches it (a new sink input).
PULSE_EVENTS="$WORK/pulse-events"
start_sound_server() {
  HOME="$WORK" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix auth-anonymous=1" -L module-null-sink >"$WORK/pulse.log" 2>&1 &
  PULSE=$!
  track "$PULSE"
  wait_until pactl info || fail "PulseAudio did not start: $(cat "$WORK/pulse.log")"
  pactl subscribe >"$PULSE_EVENTS" 2>/dev/null &
  track "$!"
  wait_until eval '(($(pactl list short clients | grep -c pactl) >= 2))'
}
sounds_played() { grep -c "'new' on sink-input" "$PULSE_EVENTS" || true; }
more_sounds_than() { (($(sounds_played) > $1)); }
# The main window's button, as drawn, compared with its look in standby.
BUTTON_CROP=""
button_shot() { import -window "$WIN" -crop "$BUTTON_CROP" +repage "$1" 2>/dev/null; }
button_reads_go() {
  button_shot "$WORK/button-now.png" &&
    (($(compare -metric AE -fuzz 10% "$WORK/button-go.png" "$WORK/button-now.png" null: 2>&1 | cut -d' ' -f1) < 20))
}
# "Try to free 1 MB" chosen, the slider at 1, the focus on Go!; the button's
# look in standby kept for button_reads_go.
press_for_a_small_pass() {
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  xdotool key alt+r Tab
  # The button in its client area (below the menu bar) at 14, 90, 49 x 25.
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  BUTTON_CROP="49x25+14+$((HEIGHT - 164 + 90))"
  sleep 0.3
  button_shot "$WORK/button-go.png"
  cp "$WORK/button-go.png" "$ARTIFACTS/never-frozen-button-go.png"
}
sound_server_stalled() {
  begin_case "sound server (PulseAudio) stalled" "a 1 MB pass, the end-of-pass sound" "standby within $STANDBY_BOUND_MS ms"
  start_sound_server
  start_program env -u CANBERRA_DRIVER "$BIN"
  watch_program
  press_for_a_small_pass
  local heard
  heard=$(sounds_played)
  kill -STOP "$PULSE"
  act xdotool key alt+g
  if within "$STANDBY_BOUND_MS" button_reads_go; then
    saw "standby (Go!) after $ELAPSED_MS ms"
  else
    saw "after $ELAPSED_MS ms the button did not read Go!: $(screen_state)"
    case_failed "the window was not back in standby within $STANDBY_BOUND_MS ms of Go!"
  fi
  shot sound-server-stalled
  sleep 1
  kill -CONT "$PULSE"
  wait_until button_reads_go || fail "the window never came back to standby"
  # Whatever the stalled pass left to play has reached the server by now.
  sleep 1
  heard=$(sounds_played)
  act xdotool key alt+g
  if within "$SOUND_BOUND_MS" more_sounds_than "$heard"; then
    saw "once it continued: the next pass's sound after $ELAPSED_MS ms"
  else
    case_failed "the next pass's sound never reached the server once it continued"
  fi
  end_case "$PULSE"
}

# (d) The accessibility bus: its launcher stopped before start-up, then its
# registry stopped while keys are pressed.
accessibility_address() {
  busctl --user --json=short call org.a11y.Bus /org/a11y/bus org.a11y.Bus GetAddress | jq -r '.data[0]'
}
program_on_accessibility_bus() {
  E2E_DEADLINE=0.5 PYTHONPATH="$(dirname "$0")" /usr/bin/python3 -c \
    "import sys; from accessibility_bus import find_application; find_application(int(sys.argv[1]))" "$APP"
}
accessibility_launcher_stalled() {
  begin_case "AT-SPI bus launcher stalled" "start-up" "window within $START_BOUND_MS ms"
  start_accessibility_bus
  kill -STOP "$ACCESSIBILITY_BUS"
  act launch_program env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BIN"
  if within "$START_BOUND_MS" main_window_shown; then
    saw "the window after $ELAPSED_MS ms"
  else
    saw "after $ELAPSED_MS ms: $(screen_state)"
    case_failed "no window within $START_BOUND_MS ms of start-up"
  fi
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window"
  watch_program
  sleep 1
  kill -CONT "$ACCESSIBILITY_BUS"
  if wait_until program_on_accessibility_bus; then
    saw "once it continued: the program on the accessibility bus"
  else
    case_failed "the program never joined the accessibility bus once its launcher continued"
  fi
  end_case
  kill "$ACCESSIBILITY_BUS" 2>/dev/null || true
  wait "$ACCESSIBILITY_BUS" 2>/dev/null || true
}
notes_shown() { shown_window "$NOTES_CAPTION"; }
about_shown() { shown_window "$ABOUT_CAPTION"; }
accessibility_registry_stalled() {
  begin_case "AT-SPI registry stalled" "keys: Info..., Return" "each within $START_BOUND_MS ms"
  start_accessibility_bus
  start_program env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BIN"
  wait_until program_on_accessibility_bus || fail "the program did not join the accessibility bus"
  watch_program
  local registry
  registry=$(busctl --address="$(accessibility_address)" --json=short call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus GetConnectionUnixProcessID s org.a11y.atspi.Registry | jq -r '.data[0]')
  [[ -n "$registry" ]] || fail "no accessibility registry"
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  kill -STOP "$registry"
  act xdotool key alt+i
  if within "$START_BOUND_MS" notes_shown; then
    saw "Info... opened the notes after $ELAPSED_MS ms"
    xdotool windowactivate --sync "$(notes_shown)" 2>/dev/null || true
    act xdotool key Return
    if within "$START_BOUND_MS" eval '! notes_shown'; then
      saw "Return closed them after $ELAPSED_MS ms"
    else
      case_failed "Return did not close the notes within $START_BOUND_MS ms"
    fi
  else
    saw "after $ELAPSED_MS ms: no notes"
    case_failed "Info... (Alt+I) opened no notes within $START_BOUND_MS ms"
  fi
  shot accessibility-registry-stalled
  kill -CONT "$registry"
  wait_until eval '! notes_shown' || { xdotool key Return; wait_until eval '! notes_shown'; }
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  act xdotool key alt+b
  if within "$START_BOUND_MS" about_shown; then
    saw "once it continued: About Us after $ELAPSED_MS ms"
    xdotool key Return
  else
    case_failed "About Us (Alt+B) opened nothing once the registry continued"
  fi
  end_case
  kill "$ACCESSIBILITY_BUS" 2>/dev/null || true
  wait "$ACCESSIBILITY_BUS" 2>/dev/null || true
}

# (e) The XEmbed tray manager stopped before Go to Tray: the error box, or
# the icon, within the bound; once it continues, Go to Tray docks.
tray_manager_stalled() {
  begin_case "XEmbed tray manager (trayer) stalled" "Go to Tray" "error box after $PATIENCE_MS, within $PATIENCE_BOUND_MS ms"
  start_trayer
  start_program
  watch_program
  kill -STOP "$TRAYER"
  act press_go_to_tray
  if within "$PATIENCE_BOUND_MS" error_box_over_window; then
    saw "after $ELAPSED_MS ms: $(screen_state)"
    error_box_reads_right || case_failed "the error box does not read '$ERROR_TEXT'"
    ((ELAPSED_MS >= PATIENCE_MS)) || case_failed "the error box came after $ELAPSED_MS ms, before the tray's $PATIENCE_MS ms"
  else
    saw "after $ELAPSED_MS ms: $(screen_state)"
    case_failed "no error box over the window within $PATIENCE_BOUND_MS ms: $(screen_state)"
  fi
  shot tray-manager-stalled
  kill -CONT "$TRAYER"
  sleep 0.5
  close_error_box
  if bring_window_back; then
    act press_go_to_tray
    if within "$HOST_BOUND_MS" docked_in_trayer; then
      saw "once it continued: the icon in trayer after $ELAPSED_MS ms"
    else
      saw "once it continued: $(screen_state)"
      case_failed "Go to Tray did not dock in trayer once it continued"
    fi
  fi
  shot tray-manager-continued
  end_case "$TRAYER"
  wait_until xembed_tray_free
  unset TRAYER
}

# (f) The process that opens addresses stops itself as it runs: the about
# window's mail link, then its website link, each handed over.
opener_stalled() {
  begin_case "address opener (xdg-open) stalled" "the about window's two links" "each handed over within $OPEN_BOUND_MS ms"
  mkdir -p "$WORK/stalling-bin"
  cat >"$WORK/stalling-bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/opened"
echo \$\$ >>"$WORK/openers"
kill -STOP \$\$
SCRIPT
  chmod +x "$WORK/stalling-bin/xdg-open"
  : >"$WORK/opened"
  start_program env PATH="$WORK/stalling-bin:$PATH" "$BIN"
  watch_program
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  xdotool key alt+b
  local about
  about=$(wait_for_window "$ABOUT_CAPTION") || fail "no about window"
  wait_painted "$about" || fail "the about window was never drawn"
  act xdotool mousemove --window "$about" 150 137 click 1 # the mail link
  if within "$OPEN_BOUND_MS" grep -q '^mailto:' "$WORK/opened"; then
    saw "the mail address handed over after $ELAPSED_MS ms, its opener stopped"
  else
    case_failed "the mail link handed nothing over within $OPEN_BOUND_MS ms"
  fi
  act xdotool mousemove --window "$about" 250 153 click 1 # the website link
  if within "$OPEN_BOUND_MS" grep -q '^https:' "$WORK/opened"; then
    saw "the website after $ELAPSED_MS ms"
  else
    case_failed "the website link handed nothing over within $OPEN_BOUND_MS ms while the first opener stood"
  fi
  shot opener-stalled
  local openers=()
  mapfile -t openers < <(cat "$WORK/openers" 2>/dev/null)
  end_case "${openers[@]}"
}

# (h) The user changes their mind while the only tray (trayer) is stopped
# and the icon waits for it: Info... opens the notes at once, a second Go to
# Tray changes nothing, and Exit ends the program at once.
mind_changed_while_waiting() {
  begin_case "XEmbed tray manager (trayer) stalled" "Go to Tray, then Info..., Go to Tray, Exit" "each within $START_BOUND_MS ms"
  start_trayer
  start_program
  watch_program
  kill -STOP "$TRAYER"
  press_go_to_tray
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  act xdotool key alt+i
  if within "$START_BOUND_MS" notes_shown; then
    saw "Info... opened the notes after $ELAPSED_MS ms"
    xdotool windowactivate --sync "$(notes_shown)" 2>/dev/null || true
    xdotool key Return
    wait_until eval '! notes_shown' || case_failed "Return did not close the notes"
  else
    case_failed "Info... opened no notes within $START_BOUND_MS ms while the icon waited: $(screen_state)"
  fi
  press_go_to_tray
  sleep 0.5
  main_window_shown || case_failed "a second Go to Tray hid the window with no icon: $(screen_state)"
  error_box_shown >/dev/null && case_failed "a second Go to Tray brought an error box: $(screen_state)"
  # The pings end before the window does.
  end_watch
  check_watch
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  xdotool key alt+f
  wait_until program_menu || case_failed "the File menu did not open"
  act xdotool key x
  if within "$START_BOUND_MS" process_gone "$APP"; then
    saw "Exit ended the program after $ELAPSED_MS ms"
  else
    case_failed "Exit did not end the program within $START_BOUND_MS ms while the icon waited"
  fi
  end_processes "$APP" "$TRAYER"
  print_row
  wait_until xembed_tray_free
  unset TRAYER
}

# (g) A service slow, not hung: paused $2 s from the moment the program needs
# it, then continued. The action completes as if it had answered at once,
# within RESUMED_BOUND_MS of its continuing, with the window on screen and
# no error box meanwhile. $1: watcher (the test's StatusNotifierWatcher with
# its host, no other tray), panel (Xfce's panel: watcher, host and XEmbed
# tray in one), trayer (the only tray, XEmbed) or sound (PulseAudio, at the
# end of a 1 MB pass).
service_paused() {
  local service=$1 pause=$2 stopped done_when label early=""
  case $service in
  watcher)
    label="StatusNotifierWatcher paused"
    start_watcher_with_host
    stopped=$WATCHER done_when=docked_on_watcher
    ;;
  panel)
    label="tray host (xfce4-panel) paused"
    start_xfce_panel
    stopped=$(xfce_tray_pid) || fail "no process of the panel's status tray"
    done_when=docked_in_panel
    ;;
  trayer)
    label="XEmbed tray manager (trayer) paused"
    start_trayer
    stopped=$TRAYER done_when=docked_in_trayer
    ;;
  sound)
    label="sound server (PulseAudio) paused"
    start_sound_server
    stopped=$PULSE
    ;;
  esac
  if [[ $service == sound ]]; then
    begin_case "$label" "a 1 MB pass, paused $pause s" "standby within $STANDBY_BOUND_MS ms, its sound within $RESUMED_BOUND_MS ms of continuing"
    start_program env -u CANBERRA_DRIVER "$BIN"
    watch_program
    press_for_a_small_pass
    local heard
    heard=$(sounds_played)
    kill -STOP "$stopped"
    act xdotool key alt+g
    within "$STANDBY_BOUND_MS" button_reads_go ||
      case_failed "the window was not back in standby within $STANDBY_BOUND_MS ms of Go!"
    saw "standby after $ELAPSED_MS ms"
    done_when="more_sounds_than $heard"
  else
    begin_case "$label" "Go to Tray, paused $pause s" "in the tray within $RESUMED_BOUND_MS ms of continuing"
    start_program
    watch_program
    kill -STOP "$stopped"
    act press_go_to_tray
  fi
  while (($(now_ms) - T0 < pause * 1000)); do
    if error_box_shown >/dev/null; then
      early="the error box after $(($(now_ms) - T0)) ms"
      break
    fi
    [[ $service != sound ]] && main_window_hidden && { early="the window gone before its host took the icon"; break; }
    sleep 0.1
  done
  [[ -n "$early" ]] && case_failed "while paused: $early: $(screen_state)"
  shot "$service-paused-$pause"
  while (($(now_ms) - T0 < pause * 1000)); do sleep 0.05; done
  kill -CONT "$stopped"
  local continued
  continued=$(now_ms)
  # shellcheck disable=SC2086 # a command with its argument
  if within $((pause * 1000 + RESUMED_BOUND_MS)) $done_when; then
    saw "done $(($(now_ms) - continued)) ms after it continued"
  else
    saw "$(($(now_ms) - continued)) ms after it continued: $(screen_state)"
    case_failed "not done within $RESUMED_BOUND_MS ms of its continuing: $(screen_state)"
  fi
  error_box_shown >/dev/null && case_failed "an error box: $(screen_state)"
  end_case "$stopped" ${PANEL:+"$PANEL"}
  unset PANEL
  case $service in
  watcher | panel) wait_until bus_has_no_owner "$SNI_WATCHER" ;;
  trayer) wait_until xembed_tray_free; unset TRAYER ;;
  esac
}

# Further arguments choose cases by name, all of them by default.
CASES=("${@:3}")
CASES_GIVEN=("${@:3}")
((${#CASES[@]})) || CASES=(
  "watcher_stalled trayer"
  "watcher_stalled none"
  panel_stalled
  host_gone_watcher_stalled
  sound_server_stalled
  accessibility_launcher_stalled
  accessibility_registry_stalled
  tray_manager_stalled
  opener_stalled
  "host_left_watcher_slow 3"
  mind_changed_while_waiting
)
for service in watcher panel trayer sound; do
  for pause in 1 3 6 9; do
    ((${#CASES_GIVEN[@]})) || CASES+=("service_paused $service $pause")
  done
done
TABLE="$ARTIFACTS/never-frozen-table.txt"
check_prober
printf '%-34s | %-44s | %-26s | %-19s | %s | %s\n' service action "longest ping gap" "longest refresh gap" "what the user saw" bound |
  tee "$TABLE"
for row in "${CASES[@]}"; do
  $row
done
finish_checks
echo "never frozen: ok"
