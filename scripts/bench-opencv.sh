#!/bin/bash
# The side-by-side benchmark: installs what it needs (the host's 32-bit
# compiler support and Debian's OpenCV core and imgproc development packages,
# 64-bit and i386), builds the imaging library natively with -m32 and 64-bit,
# and runs both builds. Extra arguments go to the benchmark (a frame width
# limits it to that size).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PACKAGES=(g++-multilib libopencv-core-dev libopencv-imgproc-dev libopencv-core-dev:i386 libopencv-imgproc-dev:i386)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

for bits in 32 64; do
    build="$ROOT/build/native$bits"
    flags=""
    triplet=x86_64-linux-gnu
    if [ "$bits" = 32 ]; then
        flags="-m32"
        triplet=i386-linux-gnu
    fi
    # OpenCV's headers are shared but for its configuration header, which is per architecture.
    cmake -S "$ROOT/bench/native" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMC_ARCH_FLAGS="$flags" \
        -DCMAKE_LIBRARY_PATH="/usr/lib/$triplet" -DCMAKE_INCLUDE_PATH="/usr/include/$triplet" \
        > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
    cmake --build "$build" > "$build.build.log" 2>&1 || { cat "$build.build.log"; exit 1; }
done
status=0
for bits in 32 64; do
    echo "=== $bits-bit build"
    "$ROOT/build/native$bits/bench_side_by_side" "$@" || status=1
done
exit $status
