# Shared by the run commands: where the build, the Wine prefix and the display live.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# QMC_BUILD_DIR lets several builds of one tree run side by side; each gets
# its own Wine prefix.
BUILD="${QMC_BUILD_DIR:-$ROOT/build/win32}"
export WINEPREFIX="${QMC_WINEPREFIX:-$BUILD-wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG="${QMC_LANG:-en_US.UTF-8}"

# Sets up the machine, configures, and builds the given targets (all when none
# is given).
build() {
    QMC_LOCALE_DIR="$BUILD/locale" "$ROOT/scripts/setup.sh"
    cmake --preset win32 -B "$BUILD" > "$BUILD.configure.log" 2>&1 || { cat "$BUILD.configure.log"; return 1; }
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$BUILD" "${targets[@]}" -- -k 0
}

build_all() { build; }

# A Wine prefix made fresh for this run, with its server kept up while we
# work. QMC_KEEP_PREFIX=1 reuses one that exists (for quick local reruns).
fresh_wineprefix() {
    # The server and Wine's services start here, with their output in a log:
    # started by a test instead, they would hold ctest's pipes open.
    if [ "${QMC_KEEP_PREFIX:-0}" = 1 ] && [ -f "$WINEPREFIX/system.reg" ]; then
        wineserver -p > /dev/null 2>&1 < /dev/null || true
        wineboot > "$BUILD.wineboot.log" 2>&1 < /dev/null
        no_crash_dialog
        return
    fi
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver -p > /dev/null 2>&1 < /dev/null
    wineboot -i > "$BUILD.wineboot.log" 2>&1 < /dev/null
    # The test display has no window manager: Wine would wait 2 s for every
    # managed window that closes. Unmanaged windows close at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >> "$BUILD.wineboot.log" 2>&1 < /dev/null
    no_crash_dialog
}

# A program that crashes gets its backtrace in its output and ends: Wine's
# crash dialog would wait on the test display for a click until the suite's
# time limit.
no_crash_dialog() {
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >> "$BUILD.wineboot.log" 2>&1 < /dev/null
}

# The depth-16 display tests run in a copy of the prefix: one Wine server
# keeps one desktop on whichever X server showed it first, so a second
# display needs a server of its own. Made after fresh_wineprefix.
second_wineprefix() {
    export QMC_WINEPREFIX16="$WINEPREFIX-depth16"
    if [ "${QMC_KEEP_PREFIX:-0}" != 1 ] || [ ! -f "$QMC_WINEPREFIX16/system.reg" ]; then
        WINEPREFIX="$QMC_WINEPREFIX16" wineserver -k 2>/dev/null || true
        rm -rf "$QMC_WINEPREFIX16"
        # The registry reaches its files when the server goes.
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        cp -a "$WINEPREFIX" "$QMC_WINEPREFIX16"
    fi
    # Both servers and their services start here, not from a test (see
    # fresh_wineprefix).
    local prefix
    for prefix in "$WINEPREFIX" "$QMC_WINEPREFIX16"; do
        WINEPREFIX="$prefix" wineserver -p > /dev/null 2>&1 < /dev/null || true
        WINEPREFIX="$prefix" wineboot > "$BUILD.wineboot.log" 2>&1 < /dev/null
        WINEPREFIX="$prefix" no_crash_dialog
    done
}

# One X server for every suite that needs a display, and a second one at
# depth 16 (named in QMC_DISPLAY16) for the display tests that run again on
# a 16-bit desktop.
free_display() {
    local n=$1
    while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    echo "$n"
}

start_display() {
    local n
    n=$(free_display 99)
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp > "$BUILD.xvfb.log" 2>&1 < /dev/null &
    XVFB_PID=$!
    export DISPLAY=":$n"
    sleep 1
    n=$(free_display $((n + 1)))
    Xvfb ":$n" -screen 0 1280x1024x16 -nolisten tcp > "$BUILD.xvfb16.log" 2>&1 < /dev/null &
    XVFB16_PID=$!
    export QMC_DISPLAY16=":$n"
    sleep 1
}

# Starts the desktop process of each prefix before CTest, on its display, and
# keeps it in use for the whole run (see tests/runner/DesktopHolder.c): a
# desktop process started from a suite would hold the suite's output pipes
# until it ended. Made after start_display and second_wineprefix.
hold_desktops() {
    local holder="$BUILD/bin/qmc_desktop_holder.exe" log i
    for i in 24 16; do
        log="$BUILD.desktop$i.log"
        if [ $i = 24 ]; then
            wine "$holder" > "$log" 2>&1 < /dev/null &
        else
            DISPLAY="$QMC_DISPLAY16" WINEPREFIX="$QMC_WINEPREFIX16" wine "$holder" > "$log" 2>&1 < /dev/null &
        fi
        local waited=0
        until grep -q "desktop ready" "$log" 2>/dev/null; do
            [ $waited -lt 60 ] || { echo "the depth-$i desktop did not start:"; cat "$log"; return 1; }
            sleep 0.5
            waited=$((waited + 1))
        done
    done
}

stop_display() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "${XVFB16_PID:-}" ] && kill "$XVFB16_PID" 2>/dev/null
    true
}
