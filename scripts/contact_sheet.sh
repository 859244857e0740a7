#!/usr/bin/env bash
# Draws the contact sheets for review, under build/:
#   build/picture_contact_sheet.png  every picture source, frame by frame
#   build/part_contact_sheet.png     every component in every allowed
#                                    orientation and state, drawn by the part
#   build/systems_contact_sheet.png  every systems part with its stimulus
#                                    control, in every state
#   build/cursor_contact_sheet.png   every cursor picture of the shared
#                                    cursor table, on a light and a dark mat
#   build/mechanism_icon_sheet.png   every mechanism toolbar button at its
#                                    size and four times, beside its part
#   build/flow_picture_sheet.png     every flowchart element's frames,
#                                    three times their size
# scripts/contact_sheet.sh [PICTURES.png [PARTS.png [SYSTEMS.png]]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
out=$(realpath -m "${1:-build/picture_contact_sheet.png}")
parts=$(realpath -m "${2:-build/part_contact_sheet.png}")
systems=$(realpath -m "${3:-build/systems_contact_sheet.png}")
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_SANITIZE=ON >/dev/null
cmake --build "$build" -j4 --target tools_model test_components tools_components tools_app tools_flowchart
QT_QPA_PLATFORM=offscreen WB_CONTACT_SHEET="$out" "$build/tests/tools_model" \
  --gtest_filter=PictureSheet.*
QT_QPA_PLATFORM=offscreen WB_PART_SHEET="$parts" "$build/tests/test_components" \
  --gtest_filter=DrawContactSheet.*
QT_QPA_PLATFORM=offscreen WB_SYSTEMS_SHEET="$systems" "$build/tests/tools_components" \
  --gtest_filter=SystemsSheet.*
QT_QPA_PLATFORM=offscreen WB_CURSOR_SHEET="$(realpath -m build/cursor_contact_sheet.png)" "$build/tests/tools_app" \
  --gtest_filter=CursorSheet.*
QT_QPA_PLATFORM=offscreen WB_MECH_ICON_SHEET="$(realpath -m build/mechanism_icon_sheet.png)" "$build/tests/tools_app" \
  --gtest_filter=MechanismIconSheet.*
QT_QPA_PLATFORM=offscreen WB_FLOW_SHEET="$(realpath -m build/flow_picture_sheet.png)" "$build/tests/tools_flowchart" \
  --gtest_filter=FlowPictureSheet.*
