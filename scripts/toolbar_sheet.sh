#!/usr/bin/env bash
# Every main-toolbar layout as a pupil sees it, one row per layout, and the
# meters' symbols at zoom 1 and magnified: build/shots/toolbars.png.
# scripts/toolbar_sheet.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/shots/toolbars.png}")
mkdir -p "$(dirname "$out")"
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_SANITIZE=ON >/dev/null
cmake --build "$build" -j4 --target test_app
QT_QPA_PLATFORM=offscreen WB_TOOLBAR_SHEET="$out" "$build/tests/test_app" --gtest_filter='ToolbarSheet.*'
echo "$out"
