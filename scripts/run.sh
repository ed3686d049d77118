#!/bin/bash
# The main job: builds everything and runs the demo program on simulated cameras.
set -euo pipefail
source "$(dirname "$0")/env.sh"
mkdir -p "$(dirname "$BUILD")"
build_all
[ -f "$WINEPREFIX/system.reg" ] || fresh_wineprefix
cd "$BUILD"
wine "$BUILD/bin/qmc_demo.exe" "$@"
