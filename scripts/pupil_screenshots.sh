#!/usr/bin/env bash
# Screenshots under Xvfb of what a pupil sees in the running program: the
# designs and xdotool steps written by tests/app/tools/pupil_view_designs.cpp
# (flowchart panels, phototransistor, potentiometer, sign, mechanism
# toolbars and shafts, a turned and dragged resistor, the graph across a
# pause, bubbles, a flowchart without a stop, a burnt LED), each opened in
# the workbench of build/test, worked by its steps and pictured.
#   build/shots/designs/   the designs and their steps
#   build/shots/<shot>.png the screenshots
# scripts/pupil_screenshots.sh [SECONDS] [SHOT...]   (default 6: time to start)
set -euo pipefail
cd "$(dirname "$0")/.."
wait=${1:-6}
shift || true
screenshot=${SCREENSHOT:-/work/shared/tools/screenshot}
shots=$(realpath -m build/shots)
designs="$shots/designs"
test=build/test
[ -n "${NO_BUILD:-}" ] || cmake --build "$test" -j3 --target tools_app workbench
[ -n "${NO_DESIGNS:-}" ] || rm -rf "$designs"
[ -n "${NO_DESIGNS:-}" ] || QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 WB_PUPIL_DESIGNS="$designs" \
  "$test/tests/tools_app" --gtest_filter='PupilView.*'
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
while read -r shot design; do
  if [ $# -gt 0 ]; then
    keep=0
    for s in "$@"; do [ "$s" = "$shot" ] && keep=1; done
    [ $keep = 1 ] || continue
  fi
  rm -rf "${home:?}"/*
  HOME="$home" XDG_CONFIG_HOME="$home" WB_SETTINGS_FILE="$home/varnholt.ini" ASAN_OPTIONS=detect_leaks=0 \
    "$screenshot" "$shots/$shot.png" "$wait" --steps "$designs/$shot.steps" \
    -- "$test/app/workbench" "$designs/$design" || echo "no screenshot of $shot" >&2
done <"$designs/shots.list"
