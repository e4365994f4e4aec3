#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb, 1920 x 1080) managed by openbox, so that
# windows that size themselves meet a real window manager's frames and configure events, which
# the offscreen platform does not send. Usage: run-under-window-manager.sh program [args...]
set -u
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "needs $tool (tools/install-deps installs it)"; exit 1; }
done
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
wm=
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -f "$display_file"
}
trap finish EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")" QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager has taken the screen once it names its check window on the root.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
"$@"
