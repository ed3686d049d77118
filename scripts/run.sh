#!/bin/bash
# The main job: builds the DLL, its import libraries and the demo program (no
# test program) and runs the demo on two simulated cameras (different device
# types and memory layouts). Extra arguments go to the demo; its images land
# in build/demo-output.
set -euo pipefail
# A Wine prefix of its own, so that the camera settings the tests leave in
# the application-data folder do not become the demo's.
ROOT_DIR="$(cd "$(dirname "$0")/.." && pwd)"
export QMC_WINEPREFIX="${QMC_WINEPREFIX:-${QMC_BUILD_DIR:-$ROOT_DIR/build/win32}-demo-wineprefix}"
source "$(dirname "$0")/env.sh"
mkdir -p "$(dirname "$BUILD")"
build QMCamera qmc_import_libraries qmc_demo
QMC_KEEP_PREFIX=1 fresh_wineprefix
trap 'wineserver -k 2>/dev/null || true' EXIT
OUT="$ROOT/build/demo-output"
mkdir -p "$OUT"
export QMCAMERA_SIMULATOR="${QMCAMERA_SIMULATOR:-memory=eeprom1,name=Left;type=300,memory=flash,name=Right}"
cd "$BUILD"
wine "$BUILD/bin/qmc_demo.exe" "Z:${OUT//\//\\}" "$@"
echo "images: $OUT/last.bmp, last.jpg, last.png, last.raw"
