#!/usr/bin/env bash
# Builds an optimised workbench and makes a Debian package of it in
# build/release; install it with `apt install ./build/release/marrowgate_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWB_TESTS=OFF -DWB_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target workbench
(cd "$build" && cpack -G DEB)
