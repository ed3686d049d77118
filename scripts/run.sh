#!/bin/bash
# The main job: builds everything and runs the demo program on simulated cameras.
set -euo pipefail
source "$(dirname "$0")/env.sh"
mkdir -p "$(dirname "$BUILD")"
build_all
QMC_KEEP_PREFIX=1 fresh_wineprefix
trap 'wineserver -k 2>/dev/null || true' EXIT
cd "$BUILD"
wine "$BUILD/bin/qmc_demo.exe" "$@"
