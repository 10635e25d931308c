#!/usr/bin/env bash
# Starts Wine many times in the project's prefix and counts the starts that
# died before Wine could run anything: whether Wine itself starts reliably on
# this machine.
#   tools/wine-start-loop.sh [COUNT] [--no-preloader]
# Each start asks for a program that does not exist, so a healthy start ends
# at once with Wine's "cannot find" status (53); a start that died while Wine
# mapped its fixed address ranges ends with status 1 and no output.
# --no-preloader starts the loader without its preloader (as before the
# package wine64-preloader was installed), to show what it prevents: about 4
# failed starts in 30,000 were measured that way, 0 with the preloader.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

count=1000
for arg in "$@"; do
  case "$arg" in
    --no-preloader) export WINELOADERNOEXEC=1 ;;
    [0-9]*) count=$arg ;;
    *) echo "usage: $0 [COUNT] [--no-preloader]" >&2; exit 2 ;;
  esac
done

zandor_wine_prefix
zandor_wine_warm_if_cold

out=$(mktemp)
trap 'rm -f "$out"' EXIT
failed=0
started=$(date +%s)
for ((i = 1; i <= count; i++)); do
  status=0
  "$ZANDOR_WINE" 'C:\zandor-no-such-program.exe' >"$out" 2>&1 || status=$?
  if [ "$status" != 53 ]; then
    failed=$((failed + 1))
    printf 'start %d: status %d, output: %s\n' "$i" "$status" "$(head -c 200 "$out" | tr '\n' ' ')"
  fi
  if ((i % 1000 == 0)); then printf '%d starts, %d failed\n' "$i" "$failed" >&2; fi
done
printf 'zandor: %d of %d Wine starts failed in %d s\n' "$failed" "$count" "$(($(date +%s) - started))"
[ "$failed" -eq 0 ]
