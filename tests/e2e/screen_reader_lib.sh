# shellcheck shell=bash
# Helpers of the tests a screen reader's way: the desktop's accessibility
# bus. Source after lib.sh.

# Starts the desktop's accessibility bus for the session and returns once its
# registry answers, so that a program started afterwards joins it. Sets
# ACCESSIBILITY_BUS to the launcher's process: ours, or one the session bus
# started on a program's request before.
start_accessibility_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher
  [[ -x "$launcher" ]] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  track "$!"
  wait_until accessibility_registry_answers || fail "the accessibility bus's registry did not start"
  # shellcheck disable=SC2034 # for the tests that source this
  ACCESSIBILITY_BUS=$(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s org.a11y.Bus | jq -r '.data[0]')
}
accessibility_registry_answers() {
  local address
  address=$(busctl --user --json=short call org.a11y.Bus /org/a11y/bus org.a11y.Bus GetAddress | jq -r '.data[0]')
  [[ -n "$address" ]] && busctl --address="$address" get-property org.a11y.atspi.Registry \
    /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible ChildCount
}
