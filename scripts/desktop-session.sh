# SPDX-License-Identifier: GPL-3.0-or-later
# What the checks that run the real program on a desktop share (scripts/accessibility.sh,
# scripts/screen.sh); sourced, not run.

# Runs a command in a private D-Bus session under Xvfb (the X server's options in $1), showing
# only what the bus daemons say beyond their usual notes on limits and services.
desktop_session() {
  local server=$1
  shift
  local status=0
  dbus-run-session -- xvfb-run -a -s "$server" "$@" 2>&1 \
    | { grep --line-buffered -v -e 'Failed to set fd limit' -e 'Activating service name' \
          -e 'Successfully activated service' -e 'SpiRegistry daemon is running' || true; } \
    || status=$?
  return "$status"
}

# Inside the session: the AT-SPI accessibility bus started, and Qt's bridge to it on. Qt joins
# the bus only when it is running as the program starts, so it is started first (D-Bus
# activation runs at-spi-bus-launcher, which also starts the registry).
start_accessibility_bus() {
  unset QT_QPA_PLATFORM AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  if ! dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
         org.a11y.Bus.GetAddress >/dev/null; then
    echo "the AT-SPI accessibility bus did not start (at-spi-bus-launcher)" >&2
    return 1
  fi
}
