#!/usr/bin/env bash
# Unzips the release archive as a player would, into a fresh folder whose
# name has a space and Cyrillic letters, and starts Zandor from there in a
# fresh Wine prefix: zandor_e2e_tests' ReleaseTest checks it.
#   release-test.sh ARCHIVE E2E_TESTS_EXE
set -euo pipefail
archive=$1
tests=$2
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)
root=$(mktemp -d)
export ZANDOR_WINEPREFIX="$root/wine"
cleanup() {
  (. "$tools/wine-env.sh" && "$ZANDOR_WINESERVER" -k 2>/dev/null) || true
  rm -rf "$root"
}
trap cleanup EXIT

folder="$root/Мои игры/Zandor 1"
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$archive")
ZANDOR_E2E_UNZIPPED="$folder" "$tools/wine-run.sh" "$tests" --gtest_filter='ReleaseTest.*'
