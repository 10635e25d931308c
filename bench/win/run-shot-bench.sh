#!/usr/bin/env bash
# The screenshot's figures: the saving natively beside libjpeg-turbo's own
# compression to memory and stb_image_write, then under Wine on a 1920 x 1080
# screen of its own the capture beside a bare BitBlt and Win+Up to the save
# dialog.
# Builds nothing: run `cmake --build --preset native` and
# `cmake --build --preset windows` first.
#
#   bench/win/run-shot-bench.sh [NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]]
#
# A Wine prefix of its own (ZANDOR_WINEPREFIX, default $TMPDIR/zandor-wine-shotbench)
# and a private Xvfb of 1920 x 1080 keep other runs out of the figures.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
native=$(cd "${1:-$root/build/native}" && pwd)
build=$(cd "${2:-$root/build/windows}" && pwd)

echo "== JPEG encoding, native"
"$native/bench/zandor_jpeg_bench"
echo

n=120
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
export DISPLAY=":$n"

export ZANDOR_WINEPREFIX=${ZANDOR_WINEPREFIX:-${TMPDIR:-/tmp}/zandor-wine-shotbench}
. "$root/tools/wine-env.sh"
zandor_wine_prefix
zandor_wine_warm

work=$(mktemp -d "${TMPDIR:-/tmp}/zandor-shotbench.XXXXXX")
cleanup() {
  # Everything in this prefix was started by this script.
  "$ZANDOR_WINESERVER" -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/app/Zandor.exe" "$build/tapline/Tapline.dll" "$build/bench/win/ShotBench.exe" "$work/"
(cd "$work" && "$root/tools/wine-run.sh" "$work/ShotBench.exe" "Z:${work//\//\\}\\Zandor.exe")
