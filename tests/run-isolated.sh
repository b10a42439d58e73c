#!/usr/bin/env bash
# Runs one test with its own empty home, settings and data folders, headless. The test runs in a
# process group of its own; whatever it started and left running (a server, a helper program, also
# after a crash of the test) is stopped when it ends, so nothing holds the test's output open.
# Exits with the test's exit code.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/zanvo-test.XXXXXX")
mkdir -p "$dir/config" "$dir/data" "$dir/cache" "$dir/runtime"
chmod 700 "$dir/runtime"
test_pid=
stop_left() {
    [ -n "$test_pid" ] && kill -TERM -- "-$test_pid" 2>/dev/null
    rm -rf "$dir"
}
trap stop_left EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Job control puts the test into a process group of its own, led by the test.
set -m
HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@" &
test_pid=$!
set +m
wait "$test_pid"
