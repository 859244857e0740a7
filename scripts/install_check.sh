#!/usr/bin/env bash
# Installs a built tree into a staging prefix and starts the installed
# program offscreen on an example activity from its installed Books
# folder, the staged share folder standing for the system's data folder;
# fails unless everything is where it belongs, the design window paints
# and the program left no file associations of its own in the user's data
# folder (the installed ones serve).  Usage: scripts/install_check.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: scripts/install_check.sh BUILD_DIR}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null
for f in bin/marrowgate share/applications/marrowgate-workbench.desktop \
         share/icons/hicolor/scalable/apps/marrowgate-workbench.svg \
         share/mime/packages/marrowgate-workbench.xml; do
  [ -e "$stage/usr/$f" ] || { echo "install_check: $f was not installed" >&2; exit 1; }
done
activity=$(find "$stage/usr/share/marrowgate/Books" -name '*.zrn' | sort | head -n 1)
[ -n "$activity" ] || { echo "install_check: no example activity was installed" >&2; exit 1; }
[ -d "$stage/usr/share/marrowgate/Blocks" ] || { echo "install_check: no Blocks folder was installed" >&2; exit 1; }
mkdir -p -m 700 "$stage/home/runtime"
# The program ends after its first paint; a message box (a file it could
# not open) would wait for ever instead, so the limit ends it with a failure.
out=$(env -u WB_INSTANCE_NAME QT_QPA_PLATFORM=offscreen WB_EXIT_AFTER_FIRST_PAINT=1 \
      HOME="$stage/home" XDG_RUNTIME_DIR="$stage/home/runtime" \
      XDG_CONFIG_HOME="$stage/home/config" XDG_DATA_HOME="$stage/home/data" XDG_DATA_DIRS="$stage/usr/share" \
      WB_SETTINGS_FILE="$stage/home/settings.ini" ASAN_OPTIONS=detect_leaks=0 \
      timeout 300 "$stage/usr/bin/marrowgate" "$activity")
case "$out" in
  *first-paint*) echo "install_check: the installed program opened $(basename "$activity")" ;;
  *) echo "install_check: the installed program did not show $activity" >&2; exit 1 ;;
esac
for f in applications/marrowgate.desktop mime/packages/marrowgate.xml; do
  [ ! -e "$stage/home/data/$f" ] || { echo "install_check: the installed program wrote $f for the user" >&2; exit 1; }
done
