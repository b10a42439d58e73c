#!/bin/sh
# Runs one test with its own empty home, settings and data folders, headless.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/zanvo-test.XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM
mkdir -p "$dir/config" "$dir/data" "$dir/cache" "$dir/runtime"
chmod 700 "$dir/runtime"
HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@"
