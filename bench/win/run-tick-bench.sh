#!/usr/bin/env bash
# The feed watcher's unchanged tick under Wine, with the simulated game behind
# 40 other top-level windows, each figure beside a bare loop of the platform
# calls such a tick makes:
#  1. TickBench.exe times 1,000 real ticks and 1,000 bare loops in one process;
#  2. the share of one core that Zandor.exe (statistics on, feed unchanged)
#     and TickBench.exe --bare-loop use over a minute each, taking turns of
#     ten seconds, and the wineserver's share over the same turns, read from
#     /proc.
# Builds nothing: run `cmake --build --preset windows` first.
#
#   bench/win/run-tick-bench.sh [BUILD_DIR]   (default build/windows)
#
# A Wine prefix of its own (ZANDOR_WINEPREFIX, default
# $TMPDIR/zandor-wine-bench) and a private Xvfb keep other runs on the machine
# out of the figures and undisturbed; ZANDOR_XVFB_DISPLAY=N names that
# display (started when missing) where the free ones from :90 up belong to
# others. ZANDOR_BENCH_SECONDS shortens the minute for a trial.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
seconds=${ZANDOR_BENCH_SECONDS:-60}
turns=6

export ZANDOR_WINEPREFIX=${ZANDOR_WINEPREFIX:-${TMPDIR:-/tmp}/zandor-wine-bench}
unset DISPLAY
. "$root/tools/wine-env.sh"
zandor_display
zandor_wine_prefix
zandor_wine_warm

work=$(mktemp -d "${TMPDIR:-/tmp}/zandor-tickbench.XXXXXX")
cleanup() {
  # Everything in this prefix was started by this script.
  "$ZANDOR_WINESERVER" -k >/dev/null 2>&1 || true
  zandor_stop_display
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/app/Zandor.exe" "$build/tapline/Tapline.dll" "$build/bench/win/TickBench.exe" "$work/"
simgame="Z:${build//\//\\}\\simgame\\SimGame.exe"

# Windows programs run from the work folder, so key.ini lands there.
wine_in_work() { (cd "$work" && exec "$root/tools/wine-run.sh" "$@"); }
bench() { wine_in_work "$work/TickBench.exe" "$@"; }

# The process of a program started from the work folder.
pid_of() {
  local pid i
  for i in $(seq 100); do
    pid=$(pgrep -u "$(id -u)" -f "^$work/$1" | head -n 1) && { echo "$pid"; return; }
    sleep 0.1
  done
  echo "run-tick-bench: no process for $1" >&2
  return 1
}

server_pid() {
  local pid
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    if tr '\0' '\n' <"/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return
    fi
  done
  echo "run-tick-bench: no wineserver for $WINEPREFIX" >&2
  return 1
}

# utime + stime in clock ticks, read after the command name, which may hold spaces.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# One turn of $seconds / $turns: process $2 (named $1) ticks alone while $3 is
# stopped; adds the CPU time of $2 and of the wineserver, and the time passed.
declare -A process_ticks server_ticks nanoseconds
take_turn() {
  local t0 p0 s0
  kill -STOP "$3"
  t0=$(date +%s%N) p0=$(cpu_ticks "$2") s0=$(cpu_ticks "$server")
  sleep $((seconds / turns))
  process_ticks[$1]=$((${process_ticks[$1]:-0} + $(cpu_ticks "$2") - p0))
  server_ticks[$1]=$((${server_ticks[$1]:-0} + $(cpu_ticks "$server") - s0))
  nanoseconds[$1]=$((${nanoseconds[$1]:-0} + $(date +%s%N) - t0))
  kill -CONT "$3"
}

# "PROCESS SERVER": shares of one core in percent over the turns of $1.
shares() {
  awk -v hz="$(getconf CLK_TCK)" -v ns="${nanoseconds[$1]}" -v p="${process_ticks[$1]}" \
    -v s="${server_ticks[$1]}" 'BEGIN { t = ns / 1e9 * hz; printf "%.2f %.2f\n", 100 * p / t, 100 * s / t }'
}

echo "== 1. one unchanged tick, in process (1,000 each, interleaved)"
bench "$simgame"

echo
echo "== 2. share of one core over ${seconds} s each, game behind 40 decoys, feed unchanged"
bench --start-game "$simgame"
wine_in_work "$work/Zandor.exe" >/dev/null 2>&1 &
bench --stats-on
zandor=$(pid_of Zandor.exe)
wine_in_work "$work/TickBench.exe" --bare-loop >"$work/bare-loop.log" 2>&1 &
bare=$(pid_of "TickBench.exe --bare-loop")
server=$(server_pid)
sleep 2  # past start-up

# Both run side by side and take turns, the other one stopped, so that the
# machine's background load falls on both alike; both walks pass the windows
# of both programs.
for ((turn = 0; turn < turns; turn++)); do
  take_turn zandor "$zandor" "$bare"
  take_turn bare "$bare" "$zandor"
done
bench --close bare-loop
bench --close zandor
bench --close game
cat "$work/bare-loop.log"

read -r zandor_cpu zandor_server <<<"$(shares zandor)"
read -r bare_cpu bare_server <<<"$(shares bare)"
awk -v zc="$zandor_cpu" -v zs="$zandor_server" -v bc="$bare_cpu" -v bs="$bare_server" 'BEGIN {
  printf "%-28s %10s %12s %10s\n", "% of one core", "process", "wineserver", "together"
  printf "%-28s %10.2f %12.2f %10.2f\n", "Zandor.exe, statistics on", zc, zs, zc + zs
  printf "%-28s %10.2f %12.2f %10.2f\n", "bare loop", bc, bs, bc + bs
  printf "%-28s %10.3f %12.3f %10.3f\n", "Zandor.exe / bare loop", zc / bc, zs / bs, (zc + zs) / (bc + bs)
}'
