#!/usr/bin/env bash
# Runs a Windows program under Wine: the project's prefix, code page 1251
# (the game's; see ZANDOR_WINE_LOCALE), and an X display (a private Xvfb when none is set).
# CTest uses it as the emulator of the windows preset.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  # A lone run (ctest outside zandor.sh) gets a display that outlives it,
  # shared by the next runs.
  ZANDOR_XVFB_DISPLAY=${ZANDOR_XVFB_DISPLAY:-89}
  zandor_display
fi
zandor_wine_prefix
zandor_wine_warm_if_cold
exec env LC_ALL="$ZANDOR_WINE_LOCALE" "$ZANDOR_WINE" "$@"
