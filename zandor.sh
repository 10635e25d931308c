#!/usr/bin/env bash
# Zandor's one entry point on Debian 12; see usage below and README.md.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$ROOT"
. tools/wine-env.sh

CACHE=${ZANDOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zandor}
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 nasm wine64 wine64-preloader fonts-wine fonts-liberation2 xvfb xauth x11-apps imagemagick dpkg-dev util-linux
  locales xdotool libstb-dev)
FUZZ_SECONDS=${ZANDOR_FUZZ_SECONDS:-30}

log() { printf 'zandor: %s\n' "$*" >&2; }

usage() {
  cat <<EOF
usage: ./zandor.sh COMMAND

  run      set up, build, and run the program's main job beside the simulated
           game (on DISPLAY when set, else on a private Xvfb, checking that
           its picture build/run/zandor-run.png shows the overlay)
  test     set up, build, and run every test; prints "zandor: N passed, ..."
  setup    install what is missing: Debian packages (sudo apt-get), the locales
           ru_RU, en_US and hi_IN (UTF-8), libjpeg-turbo for MinGW in
           ~/.cache/zandor, the Wine prefix \$TMPDIR/zandor-wine-\$UID
  build    set up and build every preset (native, asan, fuzz, windows)
  release  set up and build build/release/Zandor-<version>.zip
  mutants [NAME...]
           plant each fault of tools/mutants.txt in a copy of the tree and
           run the tests named for it (docs/mutants.md); not part of test
  help     this text (also -h, --help)

Environment:
  ZANDOR_TEST_OWN_DISPLAY=1  test on your own DISPLAY (the tests' keys and
                             clicks then go to your session); without it test
                             always uses a private Xvfb, DISPLAY set or not
  ZANDOR_XVFB_DISPLAY=N      the number of that private Xvfb display
  ZANDOR_FUZZ_SECONDS=S      fuzz each target S seconds (30)
  ZANDOR_RUN_SECONDS=S       how long run lets the game post catches (20)
  ZANDOR_HEADLESS=1          run on a private Xvfb even when DISPLAY is set
  ZANDOR_CACHE=DIR           the cache instead of ~/.cache/zandor
EOF
}

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

setup_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Wine names files with letters outside ASCII only under a Unix locale that
# exists: Russian for the usual runs, English for those under code page 1252,
# Hindi for those under UTF-8 (a locale without an ANSI code page of its own).
setup_locales() {
  local have name
  have=$(locale -a 2>/dev/null)
  for name in ru_RU en_US hi_IN; do
    grep -qix "$name.utf8" <<<"$have" && continue
    log "generating the locale $name.UTF-8"
    as_root localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
  done
}

# apt-get source needs deb-src entries; add them for the suites already configured.
setup_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  log "adding deb-src entries for the configured suites"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -n '/^Types:/,/^$/p' "$f" | grep -q '^Types:.*\bdeb\b' || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" | as_root tee "/etc/apt/sources.list.d/zandor-src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/zandor-src.list >/dev/null
  fi
  as_root apt-get update -qq
}

# libjpeg-turbo has no MinGW package in Debian: build Debian's source once, with
# SIMD, as a static library, and keep it in the cache outside the repository.
# Only what the screenshot's compression needs ends up in Zandor.exe: no
# arithmetic coding nor TurboJPEG API; bit counting by instruction rather
# than a 64 KB table in each C Huffman encoder (the SIMD one keeps its own);
# a section per function, so the program's linker drops the rest; no
# environment variables read (JPEGMEM, JSIMD_FORCE*), which bring in sscanf.
JPEG_MINGW_OPTIONS=(-DCMAKE_BUILD_TYPE=None -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
  -DWITH_ARITH_ENC=OFF -DWITH_ARITH_DEC=OFF -DREQUIRE_SIMD=ON
  "-DCMAKE_C_FLAGS=-O2 -DNDEBUG -DUSE_CLZ_INTRINSIC -DNO_GETENV -ffunction-sections -fdata-sections")

# The cached build is made again when its options change.
setup_libjpeg_mingw() {
  export ZANDOR_JPEG_ROOT="$CACHE/libjpeg-turbo-mingw"
  local stamp="${JPEG_MINGW_OPTIONS[*]}"
  [ -f "$ZANDOR_JPEG_ROOT/lib/libjpeg.a" ] && [ "$(cat "$ZANDOR_JPEG_ROOT/zandor-options" 2>/dev/null)" = "$stamp" ] &&
    return 0
  setup_deb_src
  local work
  work=$(mktemp -d)
  log "building libjpeg-turbo for MinGW-w64 in $work"
  (
    cd "$work"
    apt-get source -qq libjpeg-turbo >/dev/null 2>&1
    local src
    src=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    [ -n "$src" ] || { log "apt-get source libjpeg-turbo failed"; exit 1; }
    rm -rf "$ZANDOR_JPEG_ROOT.tmp"
    cmake -S "$src" -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
      "${JPEG_MINGW_OPTIONS[@]}" -DCMAKE_INSTALL_PREFIX="$ZANDOR_JPEG_ROOT.tmp" >build.log 2>&1 \
      && cmake --build build >>build.log 2>&1 && cmake --install build >>build.log 2>&1 \
      || { tail -n 30 build.log >&2; exit 1; }
  )
  printf '%s\n' "$stamp" >"$ZANDOR_JPEG_ROOT.tmp/zandor-options"
  rm -rf "$ZANDOR_JPEG_ROOT" && mv "$ZANDOR_JPEG_ROOT.tmp" "$ZANDOR_JPEG_ROOT"
  rm -rf "$work"
}

setup() {
  setup_packages
  setup_locales
  setup_libjpeg_mingw
  zandor_wine_prefix
}

build_preset() {
  cmake --preset "$1" >"build/configure-$1.log" 2>&1 || { cat "build/configure-$1.log" >&2; return 1; }
  cmake --build --preset "$1"
}

build_all() {
  mkdir -p build
  for preset in native asan fuzz windows; do
    log "building $preset"
    build_preset "$preset"
  done
}

PASSED=0
FAILED=0
SKIPPED=0
# Runs one ctest preset once and adds its cases to the totals, read from
# ctest's own JUnit report: a case passed when ctest ran it and it passed,
# skipped when it said so itself (GTEST_SKIP), failed otherwise. No report at
# all counts as one failure.
count_ctest() {
  local report="$ROOT/build/ctest-$1.xml"
  rm -f "$report"
  ctest --preset "$1" --output-junit "$report" "${@:2}" || true
  if [ ! -s "$report" ]; then
    log "ctest --preset $1 wrote no report"
    FAILED=$((FAILED + 1))
    return 0
  fi
  local counts
  counts=$(tr -d '\n\t' <"$report" | grep -oE '<testcase [^>]*>(<skipped message="[^"]*")?' | awk '
    /status="run"/ { passed++; next }
    /status="notrun"/ && /<skipped message="SKIP_/ { skipped++; next }
    /status="disabled"/ { skipped++; next }
    { failed++ }
    END { printf "%d %d %d", passed, failed, skipped }')
  local passed failed skipped
  read -r passed failed skipped <<<"$counts"
  log "$1: $passed passed, $failed failed, $skipped skipped"
  PASSED=$((PASSED + passed))
  FAILED=$((FAILED + failed))
  SKIPPED=$((SKIPPED + skipped))
}

# Runs one libFuzzer target for FUZZ_SECONDS on its own corpus; one case.
fuzz_target() {
  local name=$1 what=$2
  local dir=build/fuzz/corpus-$name
  mkdir -p "$dir"
  log "fuzzing $what for $FUZZ_SECONDS s"
  if "build/fuzz/fuzz/$name" -max_total_time="$FUZZ_SECONDS" -max_len=512 -print_final_stats=1 \
    "$dir" >"build/fuzz/$name.log" 2>&1; then
    grep -E 'stat::number_of_executed_units|Done' "build/fuzz/$name.log" | tail -n 2
    PASSED=$((PASSED + 1))
  else
    tail -n 60 "build/fuzz/$name.log"
    FAILED=$((FAILED + 1))
  fi
}

run_fuzz() {
  fuzz_target fish_table_fuzzer "the catch table"
  fuzz_target feed_schedule_fuzzer "the feed's counting over schedules"
  fuzz_target journal_schedule_fuzzer "the journal's writers over schedules"
}

# Runs a command in the 144 DPI Wine prefix of the scaling test.
in_dpi144_prefix() {
  (
    unset ZANDOR_WINEPREFIX
    export ZANDOR_WINE_DPI=144
    . tools/wine-env.sh
    "$@"
  )
}

# Runs a command in the Wine prefix whose ANSI code page is 1252.
in_cp1252_prefix() {
  (
    unset ZANDOR_WINEPREFIX
    export ZANDOR_WINE_LOCALE=en_US.UTF-8
    . tools/wine-env.sh
    "$@"
  )
}

# Runs a command in the Wine prefix whose ANSI code page is UTF-8 (65001).
in_utf8_prefix() {
  (
    unset ZANDOR_WINEPREFIX
    export ZANDOR_WINE_LOCALE=hi_IN.UTF-8
    . tools/wine-env.sh
    "$@"
  )
}

stop_wine() {
  "$ZANDOR_WINESERVER" -k 2>/dev/null || true
  in_dpi144_prefix eval '"$ZANDOR_WINESERVER" -k 2>/dev/null' || true
  in_cp1252_prefix eval '"$ZANDOR_WINESERVER" -k 2>/dev/null' || true
  in_utf8_prefix eval '"$ZANDOR_WINESERVER" -k 2>/dev/null' || true
}

# The tests send real keys and clicks (xdotool, SendInput) to their display:
# never to the developer's own unless asked for. Every test program takes its
# display from DISPLAY, so the tests get a private Xvfb by that variable
# alone; tools/check-test-display.sh checks it before any test runs, and
# again as a case of the windows preset, in the tests' own environment.
test_display() {
  export ZANDOR_CALLER_DISPLAY=${DISPLAY:-}
  if [ "${ZANDOR_TEST_OWN_DISPLAY:-}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
    log "ZANDOR_TEST_OWN_DISPLAY=1: the tests use your display $DISPLAY; do not touch it meanwhile"
    return 0
  fi
  unset DISPLAY
  zandor_display
  tools/check-test-display.sh >&2
}

cmd_test() {
  setup
  trap 'stop_wine; zandor_stop_display' EXIT
  test_display
  build_all
  zandor_wine_warm
  in_dpi144_prefix eval 'zandor_wine_prefix && zandor_wine_warm'
  in_cp1252_prefix eval 'zandor_wine_prefix && zandor_wine_warm'
  in_utf8_prefix eval 'zandor_wine_prefix && zandor_wine_warm'
  count_ctest native
  count_ctest asan
  run_fuzz
  count_ctest windows
  echo
  echo "zandor: $PASSED passed, $FAILED failed, $SKIPPED skipped"
  [ "$FAILED" -eq 0 ]
}

# The overlay's background (overlay/OverlayWindow.cpp, RGB(225, 222, 189)).
OVERLAY_COLOUR='#E1DEBD'

# Says "The overlay is showing." only when the picture shows it: most of the
# overlay's screen rectangle (written by ZandorDemo beside the picture) must
# lie in the picture and have the overlay's background colour. A visible
# window alone proves nothing: another window may cover it, or the picture
# may be cut elsewhere.
check_overlay_in_picture() {
  local png=$1 place=$2 x y w h pw ph found
  read -r x y w h 2>/dev/null <"$place" || true
  if [ -z "${h:-}" ]; then
    echo "The overlay is not showing: the demo found it hidden."
    return 1
  fi
  read -r pw ph < <(identify -format '%w %h\n' "$png")
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$pw" ] || [ $((y + h)) -gt "$ph" ]; then
    echo "The overlay is not in the picture: it is at ${w}x${h}+$x+$y, the picture ${pw}x${ph}."
    return 1
  fi
  found=$(convert "$png" -crop "${w}x${h}+$x+$y" +repage txt:- | grep -ci "$OVERLAY_COLOUR" || true)
  if [ $((found * 10)) -lt $((w * h * 6)) ]; then
    echo "The overlay is not in the picture: $found of $((w * h)) pixels at ${w}x${h}+$x+$y have its colour $OVERLAY_COLOUR."
    return 1
  fi
  echo "The overlay is showing: $found of $((w * h)) pixels at ${w}x${h}+$x+$y in the picture have its colour."
}

cmd_run() {
  setup
  mkdir -p build
  build_preset native
  build_preset windows

  echo "The sample feed through the catch table:"
  for mode in MK MB KB; do
    echo "== $mode =="
    build/native/cli/zandor-stats --mode "$mode" --fish "Карпа" --nick "Крючок" samples/feed.txt
  done

  # Zandor keeps key.ini beside itself: give it a folder of its own.
  local dir=build/run
  mkdir -p "$dir"
  cp build/windows/app/Zandor.exe build/windows/tapline/Tapline.dll "$dir/"
  local game=build/windows/simgame/SimGame.exe

  if [ -n "${DISPLAY:-}" ] && [ -z "${ZANDOR_HEADLESS:-}" ]; then
    echo "Starting the simulated game and Zandor on $DISPLAY; close Zandor to end."
    echo "In the game: middle click records a click point (NumPad 1-3 held: its slot), F6-F8 click them;"
    echo "Win+Up anywhere saves a screenshot of the window in front."
    zandor_wine_warm
    tools/wine-run.sh "$game" --random &
    local game_pid=$!
    tools/wine-run.sh "$dir/Zandor.exe"
    tools/wine-run.sh build/windows/demo/ZandorDemo.exe --close
    wait "$game_pid" || true
    "$ZANDOR_WINESERVER" -k 2>/dev/null || true
    return 0
  fi

  zandor_display
  trap '"$ZANDOR_WINESERVER" -k 2>/dev/null; zandor_stop_display' EXIT
  zandor_wine_warm
  # A first run places the overlay and the main window beside the game's feed,
  # as a player would, so the screenshot shows both; later runs keep key.ini.
  rm -f "$dir/zandor-winup.jpg"
  [ -f "$dir/key.ini" ] || printf '[WinPos]\r\nX=400\r\nY=20\r\n[WinPosMain]\r\nX=480\r\nY=150\r\n' >"$dir/key.ini"
  echo "No display: running on a private Xvfb ($DISPLAY) for ${ZANDOR_RUN_SECONDS:-20} s."
  tools/wine-run.sh "$game" --random >/dev/null 2>&1 &
  local game_pid=$!
  # Zandor starts once the game is up, so its windows open in front of it.
  tools/wine-run.sh build/windows/demo/ZandorDemo.exe --wait-game
  tools/wine-run.sh "$dir/Zandor.exe" >/dev/null 2>&1 &
  local zandor_pid=$!
  # The demo holds everything as it is until the picture is taken.
  rm -f "$dir/zandor-run.png" "$dir/zandor-run.png.ready" "$dir/zandor-run.png.overlay"
  tools/wine-run.sh build/windows/demo/ZandorDemo.exe "${ZANDOR_RUN_SECONDS:-20}" --picture 'build\run\zandor-run.png' &
  local demo_pid=$!
  while [ ! -e "$dir/zandor-run.png.ready" ] && kill -0 "$demo_pid" 2>/dev/null; do sleep 0.1; done
  # Wine without a window manager keeps the overlay topmost in the windows'
  # own order, yet its X window may lie below the game's once the demo has
  # brought the game to the front (seen in about one fresh run in three);
  # Windows keeps a topmost window above. Raise it in X so the picture shows
  # what Windows would; a hidden overlay has no X window to raise.
  local overlay_x
  for overlay_x in $(xdotool search --onlyvisible --name '^Ulov$' 2>/dev/null || true); do
    xdotool windowraise "$overlay_x"
  done
  # The game sits at the top left of the larger private screen, the whole
  # table to its right.
  import -window root -crop 1370x740+0+0 +repage "$dir/zandor-run.png"
  wait "$demo_pid" || true
  echo "Screenshot: $dir/zandor-run.png"
  local shown=0
  check_overlay_in_picture "$dir/zandor-run.png" "$dir/zandor-run.png.overlay" || shown=$?
  tools/wine-run.sh build/windows/demo/ZandorDemo.exe --close
  wait "$zandor_pid" "$game_pid" || true
  return "$shown"
}

# The archive a player unzips, made by the windows preset's release target.
cmd_release() {
  setup
  mkdir -p build/release
  build_preset windows
  local zip
  zip=$(ls build/windows/release/Zandor-*.zip)
  cp "$zip" build/release/
  echo "build/release/$(basename "$zip"):"
  (cd build/windows/release/stage && ls -l Zandor.exe Tapline.dll Zandor.txt | awk '{printf "  %-12s %8d bytes\n", $9, $5}')
  echo
  echo "What the bytes of the two binaries are, from their linker maps:"
  tools/binary-sizes.py build/windows/app/Zandor.map build/windows/tapline/Tapline.map
}

# The faults of tools/mutants.txt, each planted in a copy of the committed
# tree and run against the tests named for it (docs/mutants.md).
cmd_mutants() {
  setup
  zandor_display
  trap '"$ZANDOR_WINESERVER" -k 2>/dev/null; zandor_stop_display' EXIT
  zandor_wine_warm
  tools/mutants.py "$@"
}

case "${1:-}" in
  run) cmd_run ;;
  test) cmd_test ;;
  setup) setup ;;
  build) setup && build_all ;;
  release) cmd_release ;;
  mutants) shift && cmd_mutants "$@" ;;
  help | -h | --help) usage ;;
  *) usage >&2; exit 2 ;;
esac
