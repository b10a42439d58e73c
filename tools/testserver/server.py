#!/usr/bin/env python3
"""Local store server for tests and the demo run.

Python 3 standard library only, bound to 127.0.0.1. State lives in memory, seeded from a
JSON fixture. Each area of the server is one module in this folder that registers its
routes with the router; control commands for tests live under "/_mock/".

Usage: server.py [--port N] [--seed fixtures/demo-store.json] [--now 2026-12-15T01:30:00.000Z]
With --now the store's clock starts at that time (see /_mock/clock), before the seed is read, so
that the seed's times ("minutesAgo", the past orders and stock) fall around it.
Prints "PORT <n>" and then "CONTROL <m>" on standard output once it listens: the public
port, which can be told to go offline, and a control port that only serves "/_mock/".
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from core import StoreServer  # noqa: E402
import areas  # noqa: E402
import storemap  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--seed", default=os.path.join(here, "fixtures", "demo-store.json"))
    parser.add_argument("--now", help="the store's clock starts at this ISO 8601 time")
    args = parser.parse_args()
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
