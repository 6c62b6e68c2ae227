#!/usr/bin/env bash
# Installs what is missing, builds, starts the local test server on a free loopback port and runs
# the game against it: in a window when a display exists, headless otherwise. Extra arguments go
# to the game (for example --frames 600 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
args=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless)
  # Without a display there is nobody to close the window: stop after a minute of frames.
  [[ " $* " == *" --frames "* ]] || args+=(--frames 3750)
fi
server=build/tools/testserver/dragontown_testserver
if [ -x "$server" ]; then
  port_file=$(mktemp)
  # The server keeps the towns beside the game's Documents, so the next run resumes them.
  server_data="${XDG_DATA_HOME:-$HOME/.local/share}/dragontown-server"
  # The server ends with the process that started it: this shell, which waits for the game below.
  "$server" --port 0 --port-file "$port_file" --root tools/testserver/data --data "$server_data" &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true; rm -f "$port_file"' EXIT
  # The port file is written once the server listens; a server that refused to start (another
  # one on the same data folder, a store it cannot trust) has said why on the error output.
  for _ in $(seq 100); do
    [ -s "$port_file" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$port_file" ]; then
    echo "run.sh: the local test server did not start (its reason is above), so the game was not started" >&2
    exit 1
  fi
  args+=(--server "http://127.0.0.1:$(cat "$port_file")/")
fi
build/dragontown --assets assets "${args[@]}" "$@"
