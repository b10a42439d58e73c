#!/usr/bin/env python3
"""Local store server for tests and the demo run.

Python 3 standard library only, bound to 127.0.0.1. State lives in memory, seeded from a
JSON fixture. Each area of the server is one module in this folder that registers its
routes with the router; control commands for tests live under "/_mock/".

Usage: server.py [--port N] [--seed fixtures/demo-store.json] [--now 2026-12-15T01:30:00.000Z] [--parent PID]
The server ends on its own once the process that started it is gone (--parent names it; else the
parent at start), so a test that crashed or ended without stopping it leaves no server behind.
With --now the store's clock starts at that time (see /_mock/clock), before the seed is read, so
that the seed's times ("minutesAgo", the past orders and stock) fall around it.
Prints "PORT <n>" and then "CONTROL <m>" on standard output once it listens: the public
port, which can be told to go offline, and a control port that only serves "/_mock/".
"""
import argparse
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from core import StoreServer  # noqa: E402
import areas  # noqa: E402
import storemap  # noqa: E402


# How often the server looks whether the process that started it is still there.
PARENT_CHECK_S = 0.2


def end_with_parent(parent):
    """Ends this process as soon as `parent` is no longer its parent (it ended and this process was
    handed to another one)."""
    def watch():
        while os.getppid() == parent:
            time.sleep(PARENT_CHECK_S)
        os._exit(0)

    threading.Thread(target=watch, name="parent-watch", daemon=True).start()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--seed", default=os.path.join(here, "fixtures", "demo-store.json"))
    parser.add_argument("--now", help="the store's clock starts at this ISO 8601 time")
    parser.add_argument("--parent", type=int, help="end when this process (the starter) is gone")
    args = parser.parse_args()
    end_with_parent(args.parent if args.parent else os.getppid())
    if args.now:
        storemap.set_clock(args.now)

    server = StoreServer(args.port, args.seed, areas.ALL)
    print("PORT %d" % server.port, flush=True)
    print("CONTROL %d" % server.control_port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown_all()


if __name__ == "__main__":
    main()
