# Shared by the scripts that start the table or a shot tool: a runtime folder of
# their own and waits for a condition in place of fixed sleeps. Sourced, not run.

# private_runtime DIR: the table's windows, locks (the single-instance lock among
# them) and shared memory go to DIR (created with mode 0700; the caller removes it),
# so another table on this machine, from this checkout or another, never meets
# them. The desktop's own sockets, which live in the user's runtime folder, keep
# their addresses.
private_runtime() {
  local own=${XDG_RUNTIME_DIR:-}
  mkdir -m 0700 "$1"
  if [[ -n "$own" && -d "$own" ]]; then
    if [[ -n "${WAYLAND_DISPLAY:-}" && "$WAYLAND_DISPLAY" != /* ]]; then
      export WAYLAND_DISPLAY=$own/$WAYLAND_DISPLAY
    fi
    if [[ -z "${PULSE_SERVER:-}" && -S "$own/pulse/native" ]]; then
      export PULSE_SERVER=unix:$own/pulse/native
    fi
    if [[ -z "${PIPEWIRE_RUNTIME_DIR:-}" ]]; then
      export PIPEWIRE_RUNTIME_DIR=$own
    fi
    if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" && -S "$own/bus" ]]; then
      export DBUS_SESSION_BUS_ADDRESS=unix:path=$own/bus
    fi
  fi
  export XDG_RUNTIME_DIR=$1
}

# wait_for SECONDS PID COMMAND...: runs COMMAND every tenth of a second until it
# succeeds (0), PID has ended (2; PID 0 watches nothing) or SECONDS have passed (1).
# The bound only ends a wait that will never succeed: keep it far above what a
# busy machine takes.
wait_for() {
  local seconds=$1 pid=$2
  shift 2
  local until=$((SECONDS + seconds))
  until "$@"; do
    if [[ $pid != 0 ]] && ! kill -0 "$pid" 2>/dev/null; then
      "$@" && return 0
      return 2
    fi
    ((SECONDS < until)) || return 1
    sleep 0.1
  done
}

# shoot OUT COLOURS SECONDS: photographs the root window into OUT until the picture
# has at least COLOURS colours (the scene is on the screen) or SECONDS have passed.
shoot() {
  local out=$1 colours=$2 until=$((SECONDS + $3))
  while :; do
    if import -window root "$out" 2>/dev/null &&
      (($(convert "$out" -format %k info: 2>/dev/null || echo 0) >= colours)); then
      return 0
    fi
    ((SECONDS < until)) || return 1
    sleep 0.2
  done
}

# create_option_text: the lobby's option text for a created table that offers a
# choice in every setting: each list, two pairs, the countdown 5..30, four template
# kinds and the 58 score items' ranges 0..30.
create_option_text() {
  local text="1 2 0 1 1 2 100 20 300 50 1 4 1 2 3 4 0 - 1 5 30 10 1 4 0 1 2 3 1 2 1 0 0 Lobby1"
  text+=" 1 3 0 1 2 1 6 0 1 2 3 4 5 0 1 0 0 0 0 1 2 0 1 1 2 0 1 1 4 0 1 2 3 58"
  for _ in $(seq 1 58); do text+=" 0 30"; done
  echo "$text"
}
