# shellcheck shell=bash
# A private X server for one test: Xvfb on a display it picks itself, the
# one way every test starts one. Source it.

# start_x_server_in FOLDER [WxHxD]: starts Xvfb (1024x768x24 unless told)
# with its display number and log in FOLDER, sets X_SERVER to its process and
# exports DISPLAY once it is ready. Fails, with Xvfb's log on stderr, when
# Xvfb ends or has not started after E2E_DEADLINE seconds (120 unless told):
# a loaded machine is slow, not broken. The caller ends X_SERVER.
start_x_server_in() {
  local folder=$1 screen=${2:-1024x768x24} deadline
  rm -f "$folder/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  X_SERVER=$!
  deadline=$((SECONDS + ${E2E_DEADLINE:-120}))
  until [[ -s $folder/display ]]; do
    if ((SECONDS >= deadline)) || ! kill -0 "$X_SERVER" 2>/dev/null; then
      echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$folder/display")"
  export DISPLAY
}
