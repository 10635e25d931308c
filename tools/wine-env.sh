# Wine environment of the project, sourced by zandor.sh and tools/wine-run.sh.
# One prefix per machine and user, under the temporary folder, made once.

ZANDOR_WINE=${ZANDOR_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
ZANDOR_WINESERVER=${ZANDOR_WINESERVER:-$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)}
export WINEDEBUG=${WINEDEBUG:--all}
# ZANDOR_WINE_DPI=144 gives a prefix of its own whose screen has 144 DPI, for
# testing how the windows scale; Wine uses 96 otherwise.
ZANDOR_WINE_DPI=${ZANDOR_WINE_DPI:-96}
# The Unix locale of the Wine programs decides their ANSI code page: Russian
# gives 1251, the game's; ZANDOR_WINE_LOCALE=en_US.UTF-8 gives 1252 and a
# prefix of its own.
ZANDOR_WINE_LOCALE=${ZANDOR_WINE_LOCALE:-ru_RU.UTF-8}
zandor_prefix_name=zandor-wine-$(id -u)
[ "$ZANDOR_WINE_DPI" = 96 ] || zandor_prefix_name+=-dpi$ZANDOR_WINE_DPI
[ "$ZANDOR_WINE_LOCALE" = ru_RU.UTF-8 ] || zandor_prefix_name+=-${ZANDOR_WINE_LOCALE%%.*}
export WINEPREFIX=${ZANDOR_WINEPREFIX:-${TMPDIR:-/tmp}/$zandor_prefix_name}

# Wine under the prefix's locale.
zandor_wine() {
  env LC_ALL="$ZANDOR_WINE_LOCALE" "$ZANDOR_WINE" "$@"
}

# Without its preloader beside it, Wine reserves its fixed address ranges only
# after the C library has placed its randomized heap; now and then the heap
# covers the page Wine must map at 0x7ffe0000, and the program dies as it
# starts (status 1, no output; "failed to map the shared user data" under
# WINEDEBUG=err+all). tools/wine-start-loop.sh counts such failures.
zandor_wine_check_preloader() {
  local dir
  dir=$(dirname "$(readlink -f "$ZANDOR_WINE")")
  [ -x "$dir/wine64-preloader" ] && return 0
  echo "zandor: $dir/wine64-preloader is missing: install the package wine64-preloader" \
    "(./zandor.sh setup does); without it Wine now and then fails to start a program" >&2
  return 1
}

# Makes the prefix when it is missing. Without a window manager Wine stalls
# for two seconds at every hide of a window unless its X11 driver leaves
# windows unmanaged.
zandor_wine_prefix() {
  zandor_wine_check_preloader || return 1
  [ -f "$WINEPREFIX/.zandor-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.zandor-ready" ]; then
      echo "zandor: creating the Wine prefix $WINEPREFIX" >&2
      zandor_wine wineboot -i >/dev/null 2>&1
      zandor_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
      if [ "$ZANDOR_WINE_DPI" != 96 ]; then
        zandor_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ZANDOR_WINE_DPI" /f >/dev/null 2>&1
      fi
      "$ZANDOR_WINESERVER" -w
      grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" || { echo "zandor: Wine prefix set-up failed" >&2; exit 1; }
      touch "$WINEPREFIX/.zandor-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Starts a persistent wineserver and Wine's own services (explorer, services,
# ...) with their output sent nowhere. Otherwise the first program started in
# a run would start them, and they would hold that program's output pipes open
# long after it ended.
zandor_wine_warm() {
  "$ZANDOR_WINESERVER" -p >/dev/null 2>&1 </dev/null || true
  zandor_wine wineboot >/dev/null 2>&1 </dev/null
}

# True when this prefix's wineserver runs: it works in a folder named after
# the prefix's device and inode.
zandor_wine_server_running() {
  local want p
  want="server-$(printf '%x' "0x$(stat -c %D "$WINEPREFIX")")-$(printf '%x' "$(stat -c %i "$WINEPREFIX")")"
  for p in $(pgrep -u "$(id -u)" wineserver); do
    case "$(readlink "/proc/$p/cwd")" in */"$want") return 0 ;; esac
  done
  return 1
}

zandor_wine_warm_if_cold() {
  zandor_wine_server_running || zandor_wine_warm
}

# Starts a private Xvfb display when none is set; the caller may stop it
# with zandor_stop_display.
zandor_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n=${ZANDOR_XVFB_DISPLAY:-}
  if [ -z "$n" ]; then
    n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  fi
  if [ ! -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    ZANDOR_XVFB_PID=$!
    local i=0
    while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  fi
  export DISPLAY=":$n"
}

zandor_stop_display() {
  if [ -n "${ZANDOR_XVFB_PID:-}" ]; then
    kill "$ZANDOR_XVFB_PID" 2>/dev/null
    wait "$ZANDOR_XVFB_PID" 2>/dev/null
    ZANDOR_XVFB_PID=
  fi
}
