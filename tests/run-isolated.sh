#!/usr/bin/env bash
# Runs one test with its own empty home, settings and data folders, headless. The test runs in a
# process group of its own; whatever it started and left running (a server, a helper program, also
# after a crash of the test) is stopped when it ends, so nothing holds the test's output open.
# A test that crashes leaves its core dump in cores/ under the working folder and the backtrace of
# every thread in its output (with gdb installed). Where the system hands core dumps to a program
# of its own (a core_pattern starting with "|"), or where ZANVO_TEST_GDB=1, the test runs under gdb
# instead, which prints the same backtrace when the test receives a crashing signal.
# Exits with the test's exit code.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/zanvo-test.XXXXXX")
mkdir -p "$dir/config" "$dir/data" "$dir/cache" "$dir/runtime"
chmod 700 "$dir/runtime"
test_pid=
group=
stop_left() {
    [ -n "$group" ] && kill -TERM -- "-$group" 2>/dev/null
    [ -n "$test_pid" ] && kill -TERM -- "-$test_pid" 2>/dev/null
    rm -rf "$dir"
}
trap stop_left EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# This wrapper prints the backtrace; Qt Test's own (gdb attached from its signal handler) would
# print a second one.
export QTEST_DISABLE_STACK_DUMP=1

have_gdb=
command -v gdb >/dev/null 2>&1 && have_gdb=1
pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo core)
under_gdb=
if [ -n "$have_gdb" ]; then
    if [ "${ZANVO_TEST_GDB:-0}" = 1 ] || [ "${pattern:0:1}" = "|" ] || ! ulimit -c unlimited 2>/dev/null; then
        under_gdb=1
    fi
else
    ulimit -c unlimited 2>/dev/null
fi

if [ -n "$under_gdb" ]; then
    # gdb starts the test in a process group of its own: the script writes its id down so that
    # group is stopped too. Only the crashing signals stop the test; the rest pass as without gdb.
    cat >"$dir/run.gdb" <<EOF
set pagination off
set confirm off
set print thread-events off
set print inferior-events off
handle all nostop noprint pass
handle SIGSEGV SIGBUS SIGILL SIGFPE SIGABRT SIGSYS stop print
starti
python open("$dir/test.pid", "w").write(str(gdb.selected_inferior().pid))
continue
if !\$_isvoid(\$_exitcode)
  quit \$_exitcode
end
if !\$_isvoid(\$_exitsignal)
  quit 128 + \$_exitsignal
end
set \$crash_signal = \$_siginfo.si_signo
echo \n=== run-isolated.sh: the test crashed; backtrace of every thread ===\n
thread apply all bt
echo === end of backtrace ===\n
kill
quit 128 + \$crash_signal
EOF
fi

touch "$dir/started"
# Job control puts the test into a process group of its own, led by the test.
set -m
if [ -n "$under_gdb" ]; then
    HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
    XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    gdb -q -nx -batch -x "$dir/run.gdb" --args "$@" </dev/null &
else
    HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
    XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@" &
fi
test_pid=$!
set +m
if [ -n "$under_gdb" ]; then
    # The group is stopped when the test ends, whatever way it ends: learn it as soon as gdb knows it.
    for _ in $(seq 600); do
        [ -s "$dir/test.pid" ] && { group=$(cat "$dir/test.pid"); break; }
        kill -0 "$test_pid" 2>/dev/null || break
        sleep 0.1
    done
fi
wait "$test_pid"
rc=$?

# A crash by a signal that dumps core (QUIT ILL TRAP ABRT BUS FPE SEGV XCPU XFSZ SYS): find the
# test's core where the kernel's core_pattern puts it (relative to the test's working folder, which
# is ours), keep it in cores/ and print the backtrace of every thread.
if [ -z "$under_gdb" ] && [ "$rc" -gt 128 ]; then
    case $((rc - 128)) in
    3 | 4 | 5 | 6 | 7 | 8 | 11 | 24 | 25 | 31)
        glob=${pattern//%p/$test_pid}
        glob=${glob//%%/$'\001'}
        glob=$(printf '%s' "$glob" | sed 's/%./*/g')
        glob=${glob//$'\001'/%}
        if [ "$(cat /proc/sys/kernel/core_uses_pid 2>/dev/null)" = 1 ] && [[ $pattern != *%p* ]]; then
            glob="$glob.$test_pid"
        fi
        core=
        # The kernel may still be writing it while the shell sees the test end.
        for _ in $(seq 50); do
            for f in $glob; do
                [ -f "$f" ] && [ "$f" -nt "$dir/started" ] && core=$f
            done
            [ -n "$core" ] && break
            sleep 0.2
        done
        echo
        echo "=== run-isolated.sh: the test crashed with signal $((rc - 128)) ==="
        if [ -z "$core" ]; then
            echo "no core dump found (core_pattern: $pattern, looked for: $glob)"
        else
            mkdir -p cores
            kept="cores/$(basename "$1")-$test_pid.core"
            mv -f "$core" "$kept" 2>/dev/null || kept=$core
            echo "core dump: $(realpath "$kept")"
            if [ -n "$have_gdb" ]; then
                echo "=== backtrace of every thread ==="
                gdb -q -nx -batch -ex 'set pagination off' -ex 'thread apply all bt' "$1" "$kept" </dev/null 2>&1 |
                    grep -v -e "^warning: Section \`.reg-xstate/" -e "^warning: Can't open file /memfd:" 
                echo "=== end of backtrace ==="
            else
                echo "gdb is not installed: no backtrace (gdb $1 $(realpath "$kept"))"
            fi
        fi
        ;;
    esac
fi
exit "$rc"
