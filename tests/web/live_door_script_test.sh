#!/usr/bin/env bash
# scripts/live-door as a sysop tries it: with --board in front of a board's telnet port (a small
# one that greets and hangs up) and --callers 1, it serves the page beside the gateway on
# 127.0.0.1; a WebSocket through it gets the board's greeting, a second caller at the same time
# the busy line, and the end of the script (SIGTERM, as Ctrl-C cannot reach a job started in the
# background) ends every process it started.
set -euo pipefail
source_dir=$1 build_dir=$2
dir=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }
page() { python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' "$1" 2>/dev/null; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
board_port=$(free_port) port=$(free_port)
socat TCP-LISTEN:"$board_port",bind=127.0.0.1,reuseaddr,fork SYSTEM:'echo hello-board; sleep 3' &
pids+=($!)
LIVE_DOOR_PORT=$port LIVE_DOOR_BUILD=$build_dir "$source_dir/scripts/live-door" --board "127.0.0.1:$board_port" \
  --callers 1 "$build_dir/web" >"$dir/out" 2>&1 &
script=$!
pids+=($script)
for _ in $(seq 100); do
  grep -q "open http" "$dir/out" && page "http://127.0.0.1:$((port + 1))/live.html" >/dev/null && break
  sleep 0.1
done
grep -q "open http://127.0.0.1:$((port + 1))/live.html?ws=ws://127.0.0.1:$port/" "$dir/out" || fail "the script said: $(cat "$dir/out")"
page "http://127.0.0.1:$((port + 1))/live.html" | grep -q "door-terminal" || fail "the page is not served"

# Two callers at once: the first reaches the board, the second gets the busy line.
python3 - "$port" <<'PY' || fail "the calls through the script's gateway went wrong"
import base64, os, socket, sys, time
port = int(sys.argv[1])
def call():
    s = socket.create_connection(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall(f"GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n".encode())
    return s
def received(s, wanted):
    s.settimeout(5)
    got = b""
    end = time.time() + 5
    while wanted not in got and time.time() < end:
        chunk = s.recv(4096)
        if not chunk: break
        got += chunk
    return wanted in got
first = call()
assert received(first, b"hello-board"), "the board's greeting did not come"
second = call()
assert received(second, b"The board's web line is busy."), "the second caller got no busy line"
PY

kill -TERM "$script"
wait "$script" 2>/dev/null || true
sleep 0.3
! pgrep -f "door_gateway --callers 1 127.0.0.1:$port" >/dev/null || fail "the gateway outlived the script"
! pgrep -f "http.server --bind 127.0.0.1 --directory $build_dir/web $((port + 1))" >/dev/null || fail "the page's server outlived the script"
echo "scripts/live-door puts the gateway in front of the board, and its end ends all it started"
