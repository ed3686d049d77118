#!/bin/bash
# The benchmarks under Wine: builds (as the test command does), then runs the
# colour pipeline benchmark, the mono pipeline benchmark and the frame-path
# benchmark. Arguments go to the
# frame-path benchmark (a rate in MB/s, --process).
set -euo pipefail
source "$(dirname "$0")/env.sh"
mkdir -p "$(dirname "$BUILD")"
build_all
fresh_wineprefix
trap 'wineserver -k 2>/dev/null || true' EXIT
status=0
wine "$BUILD/bin/bench_BayerColorBench.exe" || status=1
wine "$BUILD/bin/bench_MonoBench.exe" || status=1
wine "$BUILD/bin/bench_FramePathBench.exe" "$@" || status=1
exit $status
