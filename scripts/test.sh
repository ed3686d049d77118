#!/bin/bash
# Runs every test: sets up a fresh machine, builds, and runs all suites under
# Wine (display suites under Xvfb). Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/env.sh"
mkdir -p "$(dirname "$BUILD")"
build_all
fresh_wineprefix
second_wineprefix
start_display
trap 'stop_display; wineserver -k 2>/dev/null || true; WINEPREFIX="$QMC_WINEPREFIX16" wineserver -k 2>/dev/null || true' EXIT
hold_desktops
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
