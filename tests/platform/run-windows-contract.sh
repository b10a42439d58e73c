#!/bin/sh
# Cross-builds the Windows side of the platform layer and its contract test with mingw-w64 and
# runs the test under Wine in a fresh prefix, headless and bounded in time.
# Usage: run-windows-contract.sh SOURCE_DIR BUILD_DIR FIXTURE_DIR
# Exit 77 (skipped) when the cross compiler or Wine is missing, unless CI is "true".
set -u
src=$1
build=$2
fixture=$3

missing=""
for tool in x86_64-w64-mingw32-g++-posix wine timeout; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "Missing:$missing (scripts/setup installs them)"
    [ "${CI:-}" = "true" ] && exit 1
    exit 77
fi

mkdir -p "$build" || exit 1
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
# shellcheck disable=SC2086
timeout -k 10 300 cmake -S "$src/tests/platform/windows" -B "$build" $generator \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DZANVO_FIXTURE_DIR="$fixture" >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; echo "The Windows cross build could not be configured"; exit 1; }
timeout -k 10 300 cmake --build "$build" \
    || { echo "The Windows cross build failed"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zanvo-wine.XXXXXX")
cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# A fresh prefix and an empty home; no display, no debug output, and no offer to install Mono or
# Gecko into the new prefix.
mkdir "$work/home"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

# Making a prefix is Wine's own start-up, not the code under test, and on a busy machine it has
# been seen to fail once in a while ("could not load kernel32.dll" right after the prefix was
# made). A failed prefix is thrown away and made once more from nothing; its log is printed, so
# that the failure stays seen.
boot=1
for attempt in 1 2; do
    timeout -k 10 180 wine wineboot --init >"$work/boot.log" 2>&1
    boot=$?
    [ "$boot" -eq 0 ] && break
    cat "$work/boot.log"
    echo "Wine could not make its prefix (exit $boot, attempt $attempt)"
    wineserver -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
done
[ "$boot" -eq 0 ] || exit 1

timeout -k 10 240 wine "$build/tst_platform_contract.exe"
status=$?
[ "$status" -eq 124 ] && echo "The Windows contract test did not finish in 240 s"
exit "$status"
