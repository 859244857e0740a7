#!/usr/bin/env bash
# Writes the fuzz seeds that the tests build (part trees, designs of every
# class, flowcharts, movies) into tests/fuzz/corpus/, for committing after
# a change of the records; the corpus tests read them back.
# scripts/write_seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_SANITIZE=ON >/dev/null
tools=(tools_model tools_components tools_mechanics tools_flowchart tools_movieplayer)
cmake --build "$build" -j4 --target "${tools[@]}"
for t in "${tools[@]}"; do
  QT_QPA_PLATFORM=offscreen "$build/tests/$t" --gtest_filter='*Write*'
done
