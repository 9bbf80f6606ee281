#!/usr/bin/env bash
# The program with the real screen reader: Orca, speaking through
# speech-dispatcher and espeak-ng into a PulseAudio null sink, as the
# unprivileged test user in a session of its own. What Orca presents is read
# from its debug output (the SPEECH OUTPUT lines), step by step of a user's
# journey (orca_journey.py). With --alt-f-only, only the Alt+F counts.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
start_desktop
# A tray for Go to Tray and back.
start_trayer

prepare_session_user "$WORK/orca"
ORCA_HOME=$SESSION_RUNTIME
mkdir -p "$ORCA_HOME/prefs"
# Orca writes its debug output in blocks; line by line, the test reads each
# step as it is spoken.
cat >"$ORCA_HOME/prefs/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
[[ $(id -u) -eq 0 ]] && chown -R "$TEST_USER:" "$ORCA_HOME"

# The session of the test user: its bus, PulseAudio with a null sink, and the
# accessibility bus.
"${AS_USER[@]}" DISPLAY="$DISPLAY" dbus-run-session -- sh -c '
  echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus.tmp" && mv "$XDG_RUNTIME_DIR/bus.tmp" "$XDG_RUNTIME_DIR/bus"
  exec pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load=module-null-sink --load=module-native-protocol-unix --load=module-always-sink' \
  >"$WORK/session.log" 2>&1 &
SESSION=$!
track "$SESSION"
wait_for_file "$ORCA_HOME/bus" || fail "the test user's session did not start: $(cat "$WORK/session.log")"
AS_USER+=(DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$(cat "$ORCA_HOME/bus")")
ON_BUS=("${AS_USER[@]}")
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$launcher" ]] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
"${AS_USER[@]}" "$launcher" --launch-immediately >/dev/null 2>&1 &
track "$!"
wait_until "${AS_USER[@]}" pactl info || fail "PulseAudio did not start: $(cat "$WORK/session.log")"
# The session ends with its sound server: dbus-run-session then takes its bus
# down, and nothing of the test user is left running.
BEFORE_CLEANUP+=("$(printf '%q ' "${AS_USER[@]}") pulseaudio --kill >/dev/null 2>&1")

# One Orca for the test user, stopped by its pid.
"${AS_USER[@]}" GTK_USE_PORTAL=0 orca --user-prefs="$ORCA_HOME/prefs" --debug-file="$ORCA_HOME/orca.log" \
  >"$WORK/orca.out" 2>&1 &
ORCA=$!
track "$ORCA"
export ORCA_LOG="$ORCA_HOME/orca.log"
BEFORE_CLEANUP+=("cp \"$ORCA_LOG\" \"$ARTIFACTS/orca.log\"")
wait_while_alive "$ORCA" grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ORCA_LOG" ||
  fail "Orca did not start: $(cat "$WORK/orca.out")"

# The addresses the program hands to the desktop, one a line, through an
# xdg-open of the test's own.
mkdir -p "$ORCA_HOME/bin"
export OPENED="$ORCA_HOME/opened"
cat >"$ORCA_HOME/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$OPENED"
SCRIPT
chmod 755 "$ORCA_HOME/bin/xdg-open"
[[ $(id -u) -eq 0 ]] && chown -R "$TEST_USER:" "$ORCA_HOME/bin"
start_program "${AS_USER[@]}" PATH="$ORCA_HOME/bin:/usr/local/bin:/usr/bin:/bin" QT_ACCESSIBILITY=1 \
  "$(binary_for_session "$BIN")"
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
journey() { /usr/bin/python3 "$(dirname "$0")/orca_journey.py" "$1" || check_failed "what Orca presented: $1"; }
[[ "${2:-}" == --alt-f-only ]] || journey windows

# Alt+F ten times each way: Alt and F as one chord, and at a typist's pace
# (Alt held 60 ms before F). The File menu must be open a second later, and
# stay open until Orca is on its item, however long a busy machine keeps
# Orca from saying so. A menu that closes at once is closed within that
# second.
chord() { xdotool key --delay 0 alt+f; }
typist() { xdotool keydown Alt_L sleep 0.06 key f keyup Alt_L; }
orca_said_exit() { tail -c +"$from" "$ORCA_LOG" | grep -q "SPEECH OUTPUT: 'Exit.'"; }
menu_closed_or_read() { no_program_menu || orca_said_exit; }
for way in chord typist; do
  opened=0 silent=0
  for _ in $(seq 10); do
    xdotool windowactivate --sync "$WIN" 2>/dev/null || true
    from=$(($(stat -c %s "$ORCA_LOG") + 1))
    "$way"
    sleep 1
    wait_until menu_closed_or_read || true
    # A menu that is open: Orca has read it, or is still to (a look at the
    # windows that missed the menu for a moment ended the wait early).
    if program_menu >/dev/null; then
      if wait_until orca_said_exit; then opened=$((opened + 1)); else silent=$((silent + 1)); fi
    fi
    xdotool key Escape
    wait_until no_program_menu || fail "the File menu did not close on Escape"
    sleep 0.3
  done
  echo "Alt+F as a $way: the File menu stayed open $opened times out of 10"
  ((silent == 0)) || check_failed "Alt+F as a $way: Orca never read the open File menu $silent times out of 10"
  ((opened + silent == 10)) || check_failed "Alt+F as a $way closed the File menu $((10 - opened - silent)) times out of 10"
done
# Escape leaves the menu bar too.
xdotool key Escape
[[ "${2:-}" == --alt-f-only ]] || journey pass

# Go to Tray and back: a double-click on the icon restores the window.
if [[ "${2:-}" != --alt-f-only ]]; then
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  xdotool key alt+t
  ICON=$(wait_for tray_icon_window) || fail "no icon came into the tray"
  wait_until main_window_hidden || fail "the main window is still shown after Go to Tray"
  from=$(($(stat -c %s "$ORCA_LOG") + 1))
  eval "$(xdotool getwindowgeometry --shell "$ICON")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 120 1
  wait_until main_window_shown || fail "a double-click on the icon did not bring the window back"
  # Orca 43 says nothing here yet when openbox restores the window: what it
  # said is printed, not asserted.
  sleep 2
  echo "back from the tray, Orca said: $(tail -c +"$from" "$ORCA_LOG" | sed -n "s/.*SPEECH OUTPUT: '\(.*\)' \?[[{].*/\1/p" | paste -sd'|')"
  # The error box: with no tray left, Go to Tray says why.
  stop_trayer
  journey error-box
fi
kill -0 "$APP" 2>/dev/null || check_failed "the program ended"
# Qt's own warnings are not the program's: the registry answering a key late
# (after Qt's bound, when Qt has already passed the key on), and Orca asking
# about a window that has gone (the tray icon's, the error box).
if grep -v -e "^QSpiApplication::keyEventError" -e "^QSpiApplication::notifyKeyboardListenerCallback with no queued key" \
  -e "^qt.accessibility.atspi: WARNING Qt AtSpiAdaptor: Accessible invalid" "$WORK/err" | grep -q .; then
  check_failed "the program wrote to stderr: $(head -c 2000 "$WORK/err")"
fi
finish_checks
echo "orca: ok"
