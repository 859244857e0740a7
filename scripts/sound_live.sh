#!/usr/bin/env bash
# Runs bench_sound_live (the running program playing a 200-part design's
# loudspeaker) in the real main window under a private X server, beside a
# private sound server whose default output is a null sink that plays in
# real time, so Qt Multimedia's sink behaves as on a sound card.  Without
# pulseaudio installed (apt-get install pulseaudio) the program has no
# output and runs silent; the design-side counters still hold.
#   scripts/sound_live.sh [BUILD_DIR] [benchmark arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/rel}
[ $# -gt 0 ] && shift
bench="$build/bench/bench_sound_live"
[ -x "$bench" ] || { echo "build $bench first (cmake -DWB_BENCH=ON)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)" >&2; exit 2; }

run=$(mktemp -d "${TMPDIR:-/tmp}/sound_live.XXXXXX")
chmod 700 "$run"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$run"
}
trap cleanup EXIT

n=$((90 + RANDOM % 400)); while [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)

if command -v pulseaudio >/dev/null; then
  XDG_RUNTIME_DIR="$run" HOME="$run" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --system=no \
    -L "module-null-sink sink_name=nullout" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$run/native" >"$run/pulse.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -S "$run/native" ] && break; sleep 0.1; done
  export PULSE_SERVER="unix:$run/native"
else
  echo "no pulseaudio: the program has no sound output and runs silent" >&2
fi
sleep 0.5
DISPLAY=":$n" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$run" "$bench" "$@"
