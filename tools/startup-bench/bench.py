#!/usr/bin/env python3
"""Times the program from its start to the first frame of the sign-in screen (no saved session,
offscreen), side by side with an empty Qt Quick window (an ApplicationWindow holding one Label)
started by the same start-up code, and reports the medians, their ratio and the peak memory.

    tools/startup-bench/bench.py [--build build] [--runs 15]

The first frame is the first "Frame rendered" line of Qt's render-loop log; the peak memory is
the process's VmHWM at that moment, the processor time the sum over its threads until then (on a
busy machine it varies far less than the wall time). Each run has its own empty home and settings, and the store
server address points at a closed loopback port (nothing is sent without a saved session).
Needs a build with tests (the yardstick runs through build/tests/startup_probe). Not a test.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def cpu_ms(pid):
    """Processor time of every thread of the process so far, in ms."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass
    return total / 1e6


def run_once(command):
    home = tempfile.mkdtemp(prefix="zanvo-bench.")
    env = dict(os.environ)
    for name in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(home, name))
    os.chmod(os.path.join(home, "runtime"), 0o700)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
        "QT_QPA_PLATFORM": "offscreen",
        "QT_LOGGING_RULES": "qt.scenegraph.time.renderloop=true",
        "ZANVO_BASE_URL": "http://127.0.0.1:9",
        "ZANVO_NO_UPDATE": "1",
    })
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    elapsed = peak_kb = cpu = None
    try:
        for raw in process.stderr:
            if b"Frame rendered" in raw:
                elapsed = (time.monotonic() - start) * 1000.0
                cpu = cpu_ms(process.pid)
                with open(f"/proc/{process.pid}/status") as status:
                    for line in status:
                        if line.startswith("VmHWM:"):
                            peak_kb = int(line.split()[1])
                break
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, ignore_errors=True)
    if elapsed is None:
        sys.exit(f"no frame from {' '.join(command)}")
    return elapsed, peak_kb, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    program = [os.path.join(args.build, "app", "zanvo-desktop")]
    empty = [os.path.join(args.build, "tests", "startup_probe"), os.path.join(HERE, "EmptyWindow.qml")]
    for command in (program, empty):
        if not os.access(command[0], os.X_OK):
            sys.exit(f"missing {command[0]}: build first")

    results = {"program": [], "empty": []}
    run_once(program)  # warm the file cache
    run_once(empty)
    for _ in range(args.runs):  # alternate, so drifts of the machine hit both alike
        results["program"].append(run_once(program))
        results["empty"].append(run_once(empty))

    medians = {}
    for name, runs in results.items():
        times = [t for t, _, _ in runs]
        peaks = [p for _, p, _ in runs]
        cpus = [c for _, _, c in runs]
        medians[name] = (statistics.median(times), statistics.median(peaks), statistics.median(cpus))
        print(f"{name:8} first frame: median {medians[name][0]:6.1f} ms (min {min(times):.1f}, max {max(times):.1f});"
              f" processor time: median {medians[name][2]:6.1f} ms; peak memory: median {medians[name][1] / 1024:.1f} MiB")
    print(f"ratio    time {medians['program'][0] / medians['empty'][0]:.2f}x,"
          f" processor time {medians['program'][2] / medians['empty'][2]:.2f}x,"
          f" memory {medians['program'][1] / medians['empty'][1]:.2f}x  ({args.runs} runs each)")


if __name__ == "__main__":
    main()
