#!/bin/bash
# Prepares a fresh Debian machine for the cross build: toolchain, Wine, Xvfb,
# fonts, and libjpeg-turbo, libpng and GoogleTest built for i686 Windows.
# clang, lld and llvm make the MSVC-ABI import library and build the test
# client that links it as a Visual Studio project would.
# Idempotent: every step is skipped when its result is already there, the
# libraries are cached by their Debian source version.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DEPS="${QMC_DEPS:-$HOME/.cache/qmcamera-deps}"
TOOLCHAIN="$ROOT/cmake/toolchain-i686-mingw.cmake"
mkdir -p "$DEPS"

log() { echo "[setup] $*"; }

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

PACKAGES=(mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix wine wine32:i386 wine64
          libz-mingw-w64-dev xvfb xauth cmake ninja-build googletest dpkg-dev
          fonts-wqy-microhei fonts-dejavu-core perl locales clang lld llvm)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then log "packages present"; return; fi
    log "installing: ${missing[*]}"
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# deb-src entries that mirror the machine's own Debian sources
enable_sources() {
    local src=/etc/apt/sources.list.d/qmcamera-src.sources
    if [ -f "$src" ]; then return; fi
    log "enabling Debian source entries"
    local tmp; tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        grep -q "debian" "$f" || continue
        awk 'BEGIN{RS="";ORS="\n\n"} /URIs:.*debian/ {gsub(/Types: deb\n/,"Types: deb-src\n"); print}' "$f" >> "$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp.list" || true
        [ -s "$tmp.list" ] && as_root cp "$tmp.list" /etc/apt/sources.list.d/qmcamera-src.list
    fi
    as_root cp "$tmp" "$src"
    as_root apt-get update -qq
}

src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2; exit}'; }

cmake_cross() { # source dir, build dir, extra args...
    local s="$1" b="$2"; shift 2
    cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$DEPS/prefix" "$@" > "$b.log" 2>&1
    cmake --build "$b" >> "$b.log" 2>&1
    cmake --install "$b" >> "$b.log" 2>&1
}

build_source_package() { # source package name, cmake args...
    local pkg="$1"; shift
    local ver; ver="$(src_version "$pkg")"
    [ -n "$ver" ] || { echo "no source version for $pkg" >&2; exit 1; }
    local stamp="$DEPS/stamps/$pkg-$ver"
    if [ -f "$stamp" ]; then log "$pkg $ver cached"; return; fi
    log "building $pkg $ver"
    local work="$DEPS/src/$pkg"
    rm -rf "$work"; mkdir -p "$work"
    (cd "$work" && apt-get source -qq --download-only "$pkg=$ver" >/dev/null && dpkg-source -x ./*.dsc tree >/dev/null)
    cmake_cross "$work/tree" "$work/build" "$@"
    mkdir -p "$DEPS/stamps"; touch "$stamp"
}

build_gtest() {
    local ver; ver="$(dpkg-query -W -f='${Version}' googletest)"
    local stamp="$DEPS/stamps/googletest-$ver"
    if [ -f "$stamp" ]; then log "googletest $ver cached"; return; fi
    log "building googletest $ver"
    rm -rf "$DEPS/src/googletest"; mkdir -p "$DEPS/src"
    cmake_cross /usr/src/googletest "$DEPS/src/googletest" -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=ON
    mkdir -p "$DEPS/stamps"; touch "$stamp"
}

# The Chinese run of the UI tests needs a zh_CN locale on the host; it is
# made into the build (LOCPATH) rather than into the system.
make_locale() {
    local dir="${QMC_LOCALE_DIR:-$ROOT/build/win32/locale}"
    if [ -f "$dir/zh_CN.UTF-8/LC_CTYPE" ]; then log "zh_CN locale present"; return; fi
    log "generating the zh_CN locale into $dir"
    mkdir -p "$dir"
    localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8"
}

install_packages
make_locale
enable_sources
build_source_package libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
build_source_package libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/i686-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include
build_gtest
log "dependencies in $DEPS/prefix"
