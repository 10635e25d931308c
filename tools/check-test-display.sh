#!/usr/bin/env bash
# Checks that the tests' display is a private Xvfb, never the display of the
# developer who started ./zandor.sh test (ZANDOR_CALLER_DISPLAY): the tests
# send real keys and clicks to it. Run by zandor.sh before any test and by
# ctest as env.PrivateDisplay, in the environment every test gets.
# Exit 0: private; 1: not; 77: the developer asked for their own display.
set -euo pipefail
if [ "${ZANDOR_TEST_OWN_DISPLAY:-}" = 1 ]; then
  echo "ZANDOR_TEST_OWN_DISPLAY=1: the tests use ${DISPLAY:-no display} as asked"
  exit 77
fi
fail() { echo "check-test-display: $*" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  # tools/wine-run.sh then starts an Xvfb of its own.
  echo "no DISPLAY: every Wine run starts a private Xvfb"
  exit 0
fi
# The number of a display ":N" or ":N.S"; a host part means another machine's
# server or a forwarded one, never an Xvfb of ours.
case "$DISPLAY" in
  :*) ;;
  *) fail "DISPLAY=$DISPLAY is not a local display" ;;
esac
number() { local d=${1#*:}; echo "${d%%.*}"; }
n=$(number "$DISPLAY")
if [ -n "${ZANDOR_CALLER_DISPLAY:-}" ] && [ "$n" = "$(number "$ZANDOR_CALLER_DISPLAY")" ]; then
  fail "the tests would use DISPLAY=$DISPLAY, the display of the caller ($ZANDOR_CALLER_DISPLAY)"
fi
# The X server of display N holds its pid in /tmp/.XN-lock.
pid=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null) || fail "no /tmp/.X$n-lock: no X server of ours on $DISPLAY"
server=$(cat "/proc/$pid/comm" 2>/dev/null) || fail "the server of $DISPLAY (pid $pid) is not running"
[ "$server" = Xvfb ] || fail "$DISPLAY is served by $server (pid $pid), not by a private Xvfb"
echo "the tests use DISPLAY=$DISPLAY, a private Xvfb (pid $pid); the caller's display: ${ZANDOR_CALLER_DISPLAY:-none}"
