#!/usr/bin/env python3
"""Writes the signed update list of a program folder.

Usage: sign-update-list.py --key PRIVATE.pem --version 1.2.3 --dir FOLDER [--app zanvo-desktop] > zanvo-update.json

Every file below FOLDER becomes an entry (path with "/", SHA-256, size), except the list itself,
the staging folder "_update" and kept previous copies ("*.old"). The manifest is signed with the
P-256 private key through the openssl command; the signature is stored as r then s, 32 bytes each.
The release key's private half is never part of the source tree.
"""
import argparse
import base64
import hashlib
import json
import os
import subprocess
import sys

LIST_NAME = "zanvo-update.json"


def entries(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        rel_root = os.path.relpath(root, folder)
        if rel_root == ".":
            dirs[:] = [d for d in dirs if d != "_update"]
        for name in files:
            path = name if rel_root == "." else os.path.join(rel_root, name).replace(os.sep, "/")
            if path == LIST_NAME or path.endswith(".old"):
                continue
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            found.append({"path": path, "sha256": hashlib.sha256(data).hexdigest(), "size": len(data)})
    found.sort(key=lambda e: e["path"])
    return found


def der_integers(der):
    """The two integers of a DER ECDSA signature (SEQUENCE of INTEGER r, INTEGER s)."""
    def length(data, i):
        first = data[i]
        if first < 0x80:
            return first, i + 1
        count = first & 0x7F
        return int.from_bytes(data[i + 1:i + 1 + count], "big"), i + 1 + count

    if der[0] != 0x30:
        raise ValueError("not a DER sequence")
    _, i = length(der, 1)
    values = []
    for _ in range(2):
        if der[i] != 0x02:
            raise ValueError("not a DER integer")
        size, i = length(der, i + 1)
        values.append(int.from_bytes(der[i:i + size], "big"))
        i += size
    return values


def sign(manifest, key):
    der = subprocess.run(["openssl", "dgst", "-sha256", "-sign", key], input=manifest,
                         stdout=subprocess.PIPE, check=True).stdout
    r, s = der_integers(der)
    return r.to_bytes(32, "big") + s.to_bytes(32, "big")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--key", required=True, help="P-256 private key (PEM)")
    parser.add_argument("--version", required=True)
    parser.add_argument("--dir", required=True, help="the program folder to list")
    parser.add_argument("--app", default="zanvo-desktop")
    args = parser.parse_args()

    manifest = json.dumps({"app": args.app, "version": args.version, "files": entries(args.dir)},
                          separators=(",", ":")).encode("utf-8")
    signed = {"manifest": base64.b64encode(manifest).decode("ascii"),
              "signature": base64.b64encode(sign(manifest, args.key)).decode("ascii")}
    json.dump(signed, sys.stdout)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
