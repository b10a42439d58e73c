#!/usr/bin/env python3
"""One run of a screenshot tour script, end to end, checked from its output folder and log.

    check_tour.py --launcher zanvo-tour --runner run-tour.sh --work DIR
                  --script default|kitchen|staff|batch|refused [--account USERNAME]

The default script runs with its offline part (ZANVO_TOUR_OFFLINE) and is checked from its shots,
the PDFs in the run's own home and the server's request log and data at the end. The batch script
is checked from its shots, its log lines and the server's data at the end.

The run gets its own test server (run-tour.sh starts one) and a caller's home with a settings file
of its own, which must come out unchanged: the tour keeps its settings in its output folder.
Exits 0 when every check passed; prints what failed otherwise.
"""
import argparse
import base64
import itertools
import json
import operator
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import zlib

import batchlog

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = os.path.join(HERE, "..", "..", "tools", "testserver", "fixtures", "tour.json")
KITCHEN_SHOTS = ["k1-kitchen-waiting", "k2-new-web-order", "k3-confirmed-elsewhere", "k4-counter-order",
                 "k5-confirmed-here"]
DEFAULT_SHOTS = ["01-login", "02-login-ar", "03-orders", "03b-orders-confirmed", "04-pos", "05-reports",
                 "05b-reports-week", "05c-reports-30d", "05e-reports-30d-full", "05d-reports-30d-ar", "06-staff",
                 "06b-staff-permissions", "06c-staff-permissions-ar", "06d-staff-new", "07-menu", "07b-dish-edit",
                 "07c-dish-edit-ar", "07d-dish-new", "07e-dish-saved", "08-settings", "09-kitchen", "10-orders-dark",
                 "11-pos-dark", "12-reports-dark", "13-orders-ar", "14-pos-ar", "16-settings-ar",
                 "15-customer-display", "15b-customer-display-ar", "21-stock", "22-stock-recipes",
                 "23-stock-history", "24-stock-shopping", "25-reports-profit"]
BATCH_SHOTS = ["b01-pos-delivery-empty", "b02-pos-delivery-filled", "b03-pos-delivery-ar", "b04-pos-cash",
               "b05-pos-cash-ar", "b06-pos-missing", "b07-pos-server-total-toast",
               "b10-board-undo", "b11-board-undo-ar", "b12-board-after-undo", "b13-kitchen-undo-bar",
               "b14-kitchen-undo-bar-ar", "b15-kitchen-after-undo",
               "b20-shopping-list", "b21-receive-form", "b22-receive-form-scrolled", "b23-receive-form-ar",
               "b24-receive-form-dark", "b25-after-receive",
               "b30-history", "b31-history-more", "b32-search-number", "b33-search-number-ar",
               "b34-search-phone", "b35-search-nomatch"]
# Each Arabic or dark shot of the batch script and the English, light shot of the same view.
BATCH_TWINS = [("b03-pos-delivery-ar", "b02-pos-delivery-filled"), ("b05-pos-cash-ar", "b04-pos-cash"),
               ("b11-board-undo-ar", "b10-board-undo"), ("b14-kitchen-undo-bar-ar", "b13-kitchen-undo-bar"),
               ("b23-receive-form-ar", "b22-receive-form-scrolled"),
               ("b24-receive-form-dark", "b22-receive-form-scrolled"), ("b33-search-number-ar", "b32-search-number")]
OFFLINE_SHOTS = ["16-offline-orders", "17-offline-kitchen", "18-offline-pos", "19-syncing", "20-synced"]
SHOT_SIZES = {"15-customer-display": (1280, 720),
              "15b-customer-display-ar": (1280, 720)}
MAIN_WINDOW = (1200, 716)
# Each Arabic or dark shot and the English, light shot of the same view it is compared with.
LANGUAGE_TWINS = [("02-login-ar", "01-login"), ("05d-reports-30d-ar", "05c-reports-30d"),
                  ("06c-staff-permissions-ar", "06b-staff-permissions"), ("07c-dish-edit-ar", "07b-dish-edit"),
                  ("13-orders-ar", "03b-orders-confirmed"), ("14-pos-ar", "04-pos"), ("16-settings-ar", "08-settings"),
                  ("15b-customer-display-ar", "15-customer-display")]
THEME_TWINS = [("10-orders-dark", "03b-orders-confirmed"), ("11-pos-dark", "04-pos"),
               ("12-reports-dark", "05c-reports-30d")]
# The tour's lines that say where in the server's request log it took the server offline and
# brought it back.
SWITCH_LINE = re.compile(r"^\[tour\] server (offline|online) after request (\d+)$")
# What the run puts on the server: the stock import's body and the new dish's sizes.
STOCK_SEED = {
    "ingredients": [
        {"id": "meat", "name": "Viande hachée", "unit": "g", "quantity": 4500, "minQuantity": 2000, "coverDays": 7,
         "cost": 1.4},
        {"id": "bread", "name": "Pain burger", "unit": "pcs", "quantity": 0, "minQuantity": 10, "coverDays": 7,
         "cost": 20},
        {"id": "cheese", "name": "Cheddar", "unit": "g", "quantity": 800, "minQuantity": 300, "coverDays": 7,
         "cost": 1.8},
        {"id": "coca", "name": "Coca 33cl", "unit": "pcs", "quantity": 14, "minQuantity": 12, "coverDays": 7,
         "cost": 60}],
    "recipes": [
        {"key": "item:Burger classique", "lines": [{"ingredientId": "meat", "quantity": 150},
                                                   {"ingredientId": "bread", "quantity": 1}]},
        {"key": "item:Coca 33cl", "lines": [{"ingredientId": "coca", "quantity": 1}]},
        {"key": "extra:Cheddar", "lines": [{"ingredientId": "cheese", "quantity": 20}]}]}
NEW_DISH_SIZES = [{"name": "L", "price": 900}, {"name": "XL", "price": 1200}]
PHOTO_MAX_SIDE = 1600
CALLER_SETTINGS = b"[prefs]\nmode=dark\nsound=false\n\n[ui]\nlang=fr\n"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def png_chunks(data):
    """The header fields (width, height, bit depth, colour type, interlace) and the joined image data."""
    pos, idat, head = 8, [], (0, 0, 0, 0, 0)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body[:13])
            head = (width, height, depth, colour, interlace)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    return head, b"".join(idat)


def png_problem(path):
    """None for a valid PNG that is not one flat colour; else what is wrong with it."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG"
    (width, height, _, _, _), idat = png_chunks(data)
    if width < 100 or height < 100:
        return "too small: %dx%d" % (width, height)
    try:
        pixels = zlib.decompress(idat)
    except zlib.error as e:
        return "broken image data: %s" % e
    if len(set(pixels)) < 24:
        return "blank (%d distinct byte values)" % len(set(pixels))
    return None


PNG_CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # grey, RGB, grey + alpha, RGBA


def png_pixels(path):
    """(width, height, bytes per pixel, rows of pixel bytes) of an 8-bit, non-interlaced PNG, its rows
    un-filtered; ValueError for any other file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    (width, height, depth, colour, interlace), idat = png_chunks(data)
    if depth != 8 or colour not in PNG_CHANNELS or interlace:
        raise ValueError("unsupported PNG (depth %d, colour type %d, interlace %d)" % (depth, colour, interlace))
    bpp = PNG_CHANNELS[colour]
    stride = width * bpp
    raw = zlib.decompress(idat)
    if len(raw) < height * (stride + 1):
        raise ValueError("image data too short")
    rows, prev = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], raw[start + 1:start + 1 + stride]
        if kind == 0:  # none
            row = line
        elif kind == 1:  # sub: a running sum per channel
            row = bytearray(stride)
            for c in range(bpp):
                row[c::bpp] = bytes(map(operator.and_, itertools.accumulate(line[c::bpp]), itertools.repeat(255)))
        elif kind == 2:  # up
            row = bytes(map(operator.and_, map(operator.add, line, prev), itertools.repeat(255)))
        elif kind == 3:  # average
            row = bytearray(line)
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:  # Paeth (the first pixel has only the one above)
            row = bytearray(line)
            for i in range(bpp):
                row[i] = (row[i] + prev[i]) & 255
            for i, b, c in zip(range(bpp, stride), prev[bpp:], prev):
                a = row[i - bpp]
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - c - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        else:
            raise ValueError("unknown row filter %d" % kind)
        prev = bytes(row)
        rows.append(prev)
    return width, height, bpp, rows


def mean_luminance(width, height, bpp, rows):
    if bpp < 3:
        return sum(sum(row[0::bpp]) for row in rows) / (width * height)
    weights = (0.299, 0.587, 0.114)
    return sum(w * sum(sum(row[c::bpp]) for row in rows) for c, w in enumerate(weights)) / (width * height)


def changed_share(a, b):
    """The share of pixels that differ between two decoded images (1 when their sizes differ)."""
    (width, height, bpp, rows_a), (_, _, bpp_b, rows_b) = a, b
    if a[:2] != b[:2] or bpp != bpp_b:
        return 1.0
    changed = 0
    for row_a, row_b in zip(rows_a, rows_b):
        if row_a != row_b:
            differs = map(operator.ne, row_a[0::bpp], row_b[0::bpp])
            for c in range(1, bpp):
                differs = map(operator.or_, differs, map(operator.ne, row_a[c::bpp], row_b[c::bpp]))
            changed += sum(differs)
    return changed / (width * height)


# A shot in another language has its layout mirrored and its texts changed: far more than a toast or
# a changed card (under a tenth of the pixels) between two shots of one view in one language.
TWIN_CHANGED = 0.25
# A dark shot's mean luminance stays under this share of its light twin's.
TWIN_DARKER = 0.75


def check_twins(folder, names, darker):
    """Compares each shot with its twin, given as (shot, twin) pairs of names in `folder` (".png" left
    out): with `darker` false each shot must differ from its twin in at least TWIN_CHANGED of its
    pixels (the same view in the other language); with `darker` true its mean luminance must stay
    under TWIN_DARKER of its twin's (the same view in the dark theme). A missing or unreadable shot
    fails the pair."""
    decoded = {}

    def load(name):
        if name not in decoded:
            try:
                decoded[name] = png_pixels(os.path.join(folder, name + ".png"))
            except (OSError, ValueError, zlib.error) as e:
                decoded[name] = None
                failures.append("%s: cannot read the shot: %s" % (name, e))
        return decoded[name]

    for shot, twin in names:
        image, other = load(shot), load(twin)
        if image is None or other is None:
            continue
        if darker:
            dark, light = mean_luminance(*image), mean_luminance(*other)
            check(dark < TWIN_DARKER * light, "%s is not darker than %s (mean luminance %.1f, %.1f)"
                  % (shot, twin, dark, light))
        else:
            share = changed_share(image, other)
            check(share >= TWIN_CHANGED, "%s differs from %s in only %.1f %% of its pixels"
                  % (shot, twin, 100 * share))


def staff_pages(account):
    """The pages the permission model gives a staff account of the seed, in sidebar order."""
    for staff in json.load(open(SEED, encoding="utf-8"))["staff"]:
        if staff["username"] == account:
            can = set(staff["permissions"])
            service = [p for p in ("orders", "pos", "kitchen") if p in can]
            manage = [page for page, key in (("reports", "reports"), ("stock", "stock.view"),
                                             ("menu", "menu.availability")) if key in can]
            return staff, service + manage
    raise SystemExit("no staff account %r in the seed" % account)


def check_staff_states(states, pages):
    """The account signed in, then each of its pages on view in turn (the kitchen as its display)."""
    check(states["staff-00-start"].get("screen") not in ("", "loginScreen", None),
          "staff-00-start: the account is not signed in")
    expected = {}
    for page in pages:
        if page == "kitchen":
            expected["staff-" + page] = {"kitchen": True}
        else:
            expected["staff-" + page] = {"page": page, "kitchen": False}
    check_states(states, expected)


def caller_env(work):
    caller = os.path.join(work, "caller")
    config = os.path.join(caller, "config", "Zanvo")
    os.makedirs(config)
    for name in ("data", "cache", "runtime"):
        os.makedirs(os.path.join(caller, name))
    os.chmod(os.path.join(caller, "runtime"), 0o700)
    settings = os.path.join(config, "Zanvo Desktop.conf")
    with open(settings, "wb") as f:
        f.write(CALLER_SETTINGS)
    env = dict(os.environ)
    for key in list(env):
        if key.startswith("ZANVO_"):
            del env[key]
    env.update(HOME=caller, XDG_CONFIG_HOME=os.path.join(caller, "config"), XDG_DATA_HOME=os.path.join(caller, "data"),
               XDG_CACHE_HOME=os.path.join(caller, "cache"), XDG_RUNTIME_DIR=os.path.join(caller, "runtime"))
    return env, settings


def files_under(folder):
    """Every file under `folder` with its content, by path; {} when there is no such folder."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[path] = f.read()
    return found


def pngs(folder):
    names = [n for n in os.listdir(folder) if n.endswith(".png")]
    return sorted(names, key=lambda n: os.stat(os.path.join(folder, n)).st_mtime_ns)


def check_shots(folder, expected):
    """Every PNG of `folder` valid and not blank; the names exactly `expected`."""
    found = pngs(folder)
    check(sorted(found) == sorted(n + ".png" for n in expected),
          "screenshots: expected %s, found %s" % (expected, found))
    for name in found:
        problem = png_problem(os.path.join(folder, name))
        check(problem is None, "%s: %s" % (name, problem))
    return found


def chimes_between(lines, start, end):
    return sum(1 for line in lines[start:end] if line.startswith("[tour] chime at "))


def index_of(lines, pattern):
    for i, line in enumerate(lines):
        if re.search(pattern, line):
            return i
    failures.append("no log line like %r" % pattern)
    return None


def load_states(folder, names):
    """The program's state the runner wrote beside each shot (`name`.json), by name; a missing or
    unreadable one is a failure and maps to {}."""
    states = {}
    for name in names:
        try:
            with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
                states[name] = json.load(f)
        except (OSError, ValueError) as e:
            failures.append("%s: no state beside the shot: %s" % (name, e))
            states[name] = {}
    return states


def matches(actual, expected):
    """`expected` as a pattern: a dict names the fields that must match (an empty one wants an empty
    dict), a function is a test of the value, anything else must be equal."""
    if callable(expected):
        return expected(actual)
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            return False
        if not expected:
            return actual == {}
        return all(matches(actual.get(key), value) for key, value in expected.items())
    return actual == expected


def check_states(states, expected):
    """Each shot's state against what its step gives, field by field."""
    for name, fields in expected.items():
        state = states.get(name, {})
        for key, value in fields.items():
            check(matches(state.get(key), value), "%s: %s is %s, expected %s"
                  % (name, key, json.dumps(state.get(key)), shown(value)))


def described(doc, test):
    """`test` as a pattern that reads as `doc` in a failure."""
    def pattern(value):
        return test(value)
    pattern.__doc__ = doc
    return pattern


def shown(value):
    return json.dumps(value, default=lambda pattern: "<%s>" % pattern.__doc__)


SOME_ACCOUNT = {"username": described("an account", lambda v: bool(v))}
SOME_DISH = described("a dish of the menu", lambda v: isinstance(v, dict) and bool(v.get("_id"))
                      and v.get("name") != "Pizza tour")
DEFAULT_STATES = {
    "01-login": {"screen": "loginScreen", "lang": "en", "theme": "light"},
    "02-login-ar": {"screen": "loginScreen", "lang": "ar"},
    "03-orders": {"screen": "appShell", "page": "orders", "kitchen": False, "lang": "en",
                  "ordersScreen": {"filter": "Active"}},
    "03b-orders-confirmed": {"page": "orders", "lang": "en"},
    "04-pos": {"page": "pos"},
    "05-reports": {"page": "reports", "reportsScreen": {"preset": "today"}},
    "05b-reports-week": {"page": "reports", "reportsScreen": {"preset": "last7"}},
    "05c-reports-30d": {"page": "reports", "reportsScreen": {"preset": "last30"}, "size": list(MAIN_WINDOW)},
    "05e-reports-30d-full": {"page": "reports", "reportsScreen": {"preset": "last30", "hidden": 0}},
    "05d-reports-30d-ar": {"page": "reports", "lang": "ar", "reportsScreen": {"preset": "last30"}},
    "06-staff": {"page": "staff", "lang": "en", "staffScreen": {"editing": None}},
    "06b-staff-permissions": {"page": "staff", "lang": "en", "staffScreen": {"editing": SOME_ACCOUNT}},
    "06c-staff-permissions-ar": {"page": "staff", "lang": "ar", "staffScreen": {"editing": SOME_ACCOUNT}},
    "06d-staff-new": {"page": "staff", "lang": "en", "staffScreen": {"editing": {}}},
    "07-menu": {"page": "menu", "menuScreen": {"editing": None}},
    "07b-dish-edit": {"page": "menu", "lang": "en", "menuScreen": {"editing": SOME_DISH}},
    "07c-dish-edit-ar": {"page": "menu", "lang": "ar", "menuScreen": {"editing": SOME_DISH}},
    "07d-dish-new": {"page": "menu", "lang": "en", "menuScreen": {"editing": {"name": "Pizza tour"}}},
    "07e-dish-saved": {"page": "menu", "menuScreen": {"editing": None}},
    "08-settings": {"page": "settings", "kitchen": False, "toast": False, "popups": []},
    "09-kitchen": {"kitchen": True},
    "10-orders-dark": {"page": "orders", "kitchen": False, "theme": "dark", "lang": "en"},
    "11-pos-dark": {"page": "pos", "theme": "dark"},
    "12-reports-dark": {"page": "reports", "theme": "dark"},
    "13-orders-ar": {"page": "orders", "theme": "light", "lang": "ar"},
    "14-pos-ar": {"page": "pos", "lang": "ar"},
    "16-settings-ar": {"page": "settings", "lang": "ar"},
    "15-customer-display": {"display": True, "lang": "en"},
    "15b-customer-display-ar": {"display": True, "lang": "ar"},
    # Nothing between the tab visits and this shot changes the tab: the last one visited shows.
    "21-stock": {"page": "stock", "stockScreen": {"tab": "history", "historyIngredient": ""}, "popups": []},
    "22-stock-recipes": {"page": "stock", "stockScreen": {"tab": "recipes"}},
    "23-stock-history": {"page": "stock", "stockScreen": {"tab": "history",
                                                           "historyIngredient": described("an ingredient", bool)}},
    "24-stock-shopping": {"page": "stock", "stockScreen": {"tab": "stock"}, "popups": ["shoppingDialog"]},
    "25-reports-profit": {"page": "reports", "reportsScreen": {"preset": "today"}, "popups": []},
    "16-offline-orders": {"page": "orders", "kitchen": False, "offline": True,
                          "queued": described("changes waiting", lambda n: isinstance(n, int) and n >= 2)},
    "17-offline-kitchen": {"kitchen": True, "offline": True},
    "18-offline-pos": {"page": "pos", "kitchen": False, "offline": True},
    "19-syncing": {"page": "orders", "offline": False,
                   "queued": described("changes being sent", lambda n: isinstance(n, int) and n >= 1)},
    "20-synced": {"page": "orders", "offline": False, "queued": 0},
}


SEARCHED = described("a search", bool)
BATCH_STATES = {
    "b01-pos-delivery-empty": {"page": "pos", "posScreen": {"source": "phone", "orderType": "delivery"}},
    "b02-pos-delivery-filled": {"page": "pos", "lang": "en", "posScreen": {"source": "phone",
                                                                         "orderType": "delivery"}},
    "b03-pos-delivery-ar": {"page": "pos", "lang": "ar", "posScreen": {"source": "phone"}},
    "b04-pos-cash": {"page": "pos", "lang": "en", "posScreen": {"source": "counter", "lines": 1}},
    "b05-pos-cash-ar": {"page": "pos", "lang": "ar", "posScreen": {"source": "counter", "lines": 1}},
    "b06-pos-missing": {"page": "pos", "lang": "en", "posScreen": {"lines": 1}},
    "b07-pos-server-total-toast": {"page": "pos", "toast": True},
    "b10-board-undo": {"page": "orders", "kitchen": False, "lang": "en"},
    "b11-board-undo-ar": {"page": "orders", "lang": "ar"},
    "b12-board-after-undo": {"page": "orders", "lang": "en", "ordersScreen": {"filter": "Ready"}},
    "b13-kitchen-undo-bar": {"kitchen": True, "lang": "en"},
    "b14-kitchen-undo-bar-ar": {"kitchen": True, "lang": "ar"},
    "b15-kitchen-after-undo": {"kitchen": True},
    "b20-shopping-list": {"page": "stock", "kitchen": False, "popups": ["shoppingDialog"]},
    "b21-receive-form": {"page": "stock", "popups": ["receiveDialog"]},
    "b22-receive-form-scrolled": {"popups": ["receiveDialog"], "lang": "en"},
    "b23-receive-form-ar": {"popups": ["receiveDialog"], "lang": "ar"},
    "b24-receive-form-dark": {"popups": ["receiveDialog"], "lang": "en", "theme": "dark"},
    "b25-after-receive": {"page": "stock", "theme": "light"},
    "b30-history": {"page": "orders", "ordersScreen": {"filter": "All", "query": ""}},
    "b31-history-more": {"page": "orders", "ordersScreen": {"filter": "All", "query": ""}},
    "b32-search-number": {"page": "orders", "lang": "en", "ordersScreen": {"filter": "All", "query": SEARCHED}},
    "b33-search-number-ar": {"page": "orders", "lang": "ar", "ordersScreen": {"filter": "All", "query": SEARCHED}},
    "b34-search-phone": {"page": "orders", "ordersScreen": {
        "filter": "All", "query": described("the phone", lambda q: isinstance(q, str) and q.replace(" ", "") == "0661210000")}},
    "b35-search-nomatch": {"page": "orders", "ordersScreen": {"filter": "All", "query": "pizza"}},
}


def check_confirmed_newer(states, before, after):
    """Of the orders that waited for their call in `before`, only the newest was confirmed on this PC
    by `after`; the older ones still wait. Returns the confirmed order's id."""
    waiting = states.get(before, {}).get("waiting") or []
    if not check(len(waiting) >= 2, "%s: %d order(s) wait for their call, expected two or more"
                 % (before, len(waiting))):
        return None
    later = states.get(after, {})
    check(waiting[0] in (later.get("confirmedHere") or []), "%s: the newest waiting order %s is not confirmed here"
          % (after, waiting[0]))
    check(later.get("waiting") == waiting[1:], "%s: still waiting %s, expected %s"
          % (after, later.get("waiting"), waiting[1:]))
    return waiting[0]


def check_kitchen_states(states):
    check_states(states, {name: {"kitchen": True} for name in KITCHEN_SHOTS})
    k1, k2, k3, k4, k5 = (states.get(name, {}) for name in KITCHEN_SHOTS)
    new = [i for i in k2.get("waiting") or [] if i not in (k1.get("waiting") or [])]
    if check(len(new) == 1, "k2: %d new order(s) waiting for their call, expected 1" % len(new)):
        check(new[0] in (k2.get("inView") or []), "k2: the new website order %s is not in view" % new[0])
        check(new[0] not in (k3.get("waiting") or []) and new[0] in [o["_id"] for o in k3.get("active") or []],
              "k3: the website order %s is not confirmed elsewhere" % new[0])
    counters = [o["_id"] for o in k4.get("active") or [] if o.get("source") == "counter"
                and o["_id"] not in [p["_id"] for p in k3.get("active") or []]]
    check(len(counters) == 1, "k4: %d new counter order(s), expected 1" % len(counters))
    confirmed = check_confirmed_newer(states, "k4-counter-order", "k5-confirmed-here")
    if confirmed is not None:
        check(confirmed in (k5.get("inView") or []), "k5: the order confirmed here %s is not in view" % confirmed)


def check_kitchen(lines, kitchen_only):
    web = index_of(lines, r"^\[tour\] step: mock web$")
    confirm = index_of(lines, r"^\[tour\] step: mock confirm$")
    counter = index_of(lines, r"^\[tour\] step: mock counter$")
    here = index_of(lines, r"^\[tour\] step: confirm o-[0-9a-z-]+ on this PC$")
    role = "kitchen-only account" if kitchen_only else "owner, orders board PC"
    index_of(lines, r"^\[tour\] step: kitchen open \(%s\)$" % re.escape(role))
    index_of(lines, r"^\[tour\] step: queued menuToggle item=m1 available=false$")
    index_of(lines, r"^\[tour\] step: 1 queued change\(s\) after off/on/off$")
    if None in (web, confirm, counter, here):
        return
    check(web < confirm < counter < here, "the steps' lines are out of order")
    expected = [("before web", 0, web, 0),
                ("after web", web, confirm, 0 if kitchen_only else 1),
                ("after confirm", confirm, counter, 1),
                ("after counter", counter, here, 1),
                ("after the confirmation here", here, len(lines), 0)]
    for label, start, end, count in expected:
        found = chimes_between(lines, start, end)
        check(found == count, "%d chime(s) %s, expected %d" % (found, label, count))


def jpeg_size(data):
    """(width, height) from a JPEG's frame header; None when `data` is no JPEG or has no frame."""
    if data[:2] != b"\xff\xd8":
        return None
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            return None
        marker = data[pos + 1]
        if marker == 0xFF:  # fill byte
            pos += 1
            continue
        if marker in (0x01, 0xD8) or 0xD0 <= marker <= 0xD7:  # markers without a length
            pos += 2
            continue
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):  # start of frame
            if pos + 9 > len(data):
                return None
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return width, height
        if marker == 0xDA:  # the scan starts before any frame header
            return None
        pos += 2 + length
    return None


def check_new_dish(requests):
    """One multipart form creating "Pizza tour" with its two sizes and a JPEG photo shrunk for upload."""
    forms = [r for r in requests if r["method"] == "POST" and r["path"] == "/api/store/menu"
             and any(f["name"] == "name" and f["value"] == "Pizza tour" for f in r.get("form") or [])]
    if not check(len(forms) == 1, "%d dish form(s) named Pizza tour, expected 1" % len(forms)):
        return
    fields = {f["name"]: f["value"] for f in forms[0]["form"]}
    try:
        sizes = json.loads(fields.get("sizes", ""))
    except ValueError:
        sizes = fields.get("sizes")
    check(sizes == NEW_DISH_SIZES, "the new dish's sizes: %r, expected %r" % (sizes, NEW_DISH_SIZES))
    photos = [f for f in forms[0].get("files", []) if f["contentType"] == "image/jpeg"]
    if check(len(photos) == 1, "the new dish's form has %d JPEG part(s), expected 1" % len(photos)):
        size = jpeg_size(base64.b64decode(photos[0]["data"]))
        check(size is not None and 0 < min(size) and max(size) <= PHOTO_MAX_SIDE,
              "the new dish's photo: %s, expected a JPEG of at most %d px a side" % (size, PHOTO_MAX_SIDE))


def pdfs_under(folder):
    return [os.path.join(root, n) for root, _, names in os.walk(folder) for n in names if n.endswith(".pdf")]


def server_switches(lines):
    """{"offline": n, "online": m} from the tour's lines: the request log's length at each switch."""
    found = {}
    for line in lines:
        match = SWITCH_LINE.match(line)
        if match:
            check(match.group(1) not in found, "the server switched %s twice" % match.group(1))
            found[match.group(1)] = int(match.group(2))
    return found


def check_default(out, caller, lines):
    states = load_states(out, DEFAULT_SHOTS + OFFLINE_SHOTS)
    for name in DEFAULT_SHOTS + OFFLINE_SHOTS:
        path = os.path.join(out, name + ".png")
        if os.path.exists(path):
            size = png_size(path)
            # The full page's shot is as tall as the page's content: its window's height.
            want = SHOT_SIZES.get(name) or tuple(states[name].get("size") or MAIN_WINDOW)
            check(size == want, "%s: %dx%d, expected %dx%d" % ((name,) + tuple(size) + want))
    check(png_size(os.path.join(out, "05e-reports-30d-full.png"))[1] > MAIN_WINDOW[1]
          if os.path.exists(os.path.join(out, "05e-reports-30d-full.png")) else False,
          "05e-reports-30d-full is no taller than the window")
    check_states(states, DEFAULT_STATES)
    check_confirmed_newer(states, "03-orders", "03b-orders-confirmed")
    for shot, twin, page in (("06c-staff-permissions-ar", "06b-staff-permissions", "staffScreen"),
                             ("07c-dish-edit-ar", "07b-dish-edit", "menuScreen")):
        check((states[shot].get(page) or {}).get("editing") == (states[twin].get(page) or {}).get("editing"),
              "%s does not show what %s edits" % (shot, twin))
    check_twins(out, LANGUAGE_TWINS, darker=False)
    check_twins(out, THEME_TWINS, darker=True)
    try:
        with open(os.path.join(out, "requests.json"), encoding="utf-8") as f:
            requests = json.load(f)
        with open(os.path.join(out, "state.json"), encoding="utf-8") as f:
            state = json.load(f)
        orders = state.get("orders", [])
    except (OSError, ValueError) as e:
        failures.append("no request log or server data: %s" % e)
        return
    by_id = {order["_id"]: order for order in orders}

    def sent(method, pattern):
        return [r for r in requests if r["method"] == method and re.fullmatch(pattern, r["path"].split("?")[0])]

    def status_of(request):
        return (request.get("json") or {}).get("status") if isinstance(request.get("json"), dict) else None

    imports = sent("POST", r"/api/stock/import")
    check(len(imports) == 1, "%d stock import(s), expected 1" % len(imports))
    check(all(r.get("json") == STOCK_SEED for r in imports), "the stock import's body is not the seed")
    stocked = [i.get("name") for i in (state.get("stock") or {}).get("ingredients", [])]
    check(stocked == [i["name"] for i in STOCK_SEED["ingredients"]], "the server's stock after the run: %s" % stocked)
    check_new_dish(requests)

    confirms = sent("PATCH", r"/api/orders/[^/]+/confirm")
    check(len(confirms) == 1, "%d confirmation(s), expected 1" % len(confirms))
    confirmed = by_id.get(confirms[0]["path"].split("/")[3]) if confirms else None

    switches = server_switches(lines)
    if not check(set(switches) == {"offline", "online"} and switches["offline"] <= switches["online"],
                 "the tour's lines do not say when it switched the server offline and back: %s" % switches):
        return
    # Requests by their place in the log: before the tour took the server offline, while it was
    # away (none can come, the port is closed) and after it came back.
    for place, request in enumerate(requests):
        request["place"] = place
    before = lambda r: r["place"] < switches["offline"]
    away = lambda r: switches["offline"] <= r["place"] < switches["online"]
    after = lambda r: r["place"] >= switches["online"]
    counters = sent("POST", r"/api/orders/counter")
    statuses = sent("PATCH", r"/api/orders/[^/]+/status")
    online_counters = [r for r in counters if before(r)]
    online_statuses = [r for r in statuses if before(r)]

    def lines(order):
        return [(line.get("itemName"), line.get("quantity", 1)) for line in order.get("items", [])]

    cocas = [o for o in orders if o.get("source") == "counter" and lines(o)
             and all(name == "Coca 33cl" for name, _ in lines(o)) and sum(q for _, q in lines(o)) == 3]
    check(len(online_counters) == 1, "%d counter order(s) before the server went offline, expected 1"
          % len(online_counters))
    if check(len(cocas) == 1, "%d counter order(s) of three Coca 33cl, expected 1" % len(cocas)):
        steps = [status_of(r) for r in online_statuses if r["path"].split("/")[3] == cocas[0]["_id"]]
        check(steps == ["Preparing"], "the Coca order's status steps: %s, expected Preparing" % steps)

    # The offline part: the sale and the folded status change wait in the queue and reach the
    # server once it is back, each once.
    check(not [r for r in counters + statuses if away(r)], "a queued change reached the server while it was offline")
    late_counters = [r for r in counters if after(r)]
    late_statuses = [r for r in statuses if after(r)]
    check(len(late_counters) == 1, "%d counter order(s) after the server came back, expected 1" % len(late_counters))
    late_steps = [(r["path"].split("/")[3], status_of(r)) for r in late_statuses]
    check(len(late_steps) == 1 and late_steps[0][1] == "Ready",
          "status changes after the server came back: %s, expected one to Ready" % late_steps)
    if late_steps:
        moved = by_id.get(late_steps[0][0])
        check(moved is not None and moved.get("status") == "Ready", "the order moved offline is not Ready")

    homes = [os.path.join(out, n) for n in os.listdir(out) if n.startswith("home-")]
    pdfs = [os.path.basename(p) for home in homes for p in pdfs_under(os.path.join(home, "Documents", "Zanvo PDF"))]
    check(any(n.startswith("closing-") for n in pdfs), "no closing PDF in the run's home: %s" % pdfs)
    check(any(n.startswith("receipt-TEST") for n in pdfs), "no test print PDF in the run's home: %s" % pdfs)
    if confirmed is not None:
        number = "receipt-No%s" % confirmed.get("dailyNo")
        check(any(n.startswith(number) for n in pdfs), "no %s PDF in the run's home: %s" % (number, pdfs))
    check(not pdfs_under(caller), "PDFs in the caller's home: %s" % pdfs_under(caller))


def pos_line(lines, tag):
    """The fields of the point of sale's status line of that tag, or None (a failure noted)."""
    pattern = (r"^\[tour\] pos %s: lines=(?P<lines>\d+) lastQty=(?P<lastQty>\S+) cash='(?P<cash>[^']*)' "
               r"total=(?P<total>\S+) canCreate=(?P<canCreate>yes|no)$" % re.escape(tag))
    for line in lines:
        found = re.match(pattern, line)
        if found:
            return found.groupdict()
    failures.append("no point of sale line %r" % tag)
    return None


def check_pos_line(log, tag, **expected):
    fields = pos_line(log, tag)
    if fields is not None:
        for key, value in expected.items():
            check(fields[key] == value, "pos %s: %s=%s, expected %s" % (tag, key, fields[key], value))


def check_batch_pos(log, state):
    check_pos_line(log, "delivery, empty fields", lines="1", lastQty="2", canCreate="no")
    check_pos_line(log, "delivery, filled", lines="1", lastQty="2", canCreate="yes")
    created = index_of(log, r"^\[tour\] created phone delivery \S+ fee=\S* total=\S* address=(kept|missing)$")
    if created is not None:
        found = re.match(r"^\[tour\] created phone delivery (\S+) fee=(\S*) total=(\S*) address=(\S+)$",
                         log[created])
        fee = float(found.group(2)) if re.fullmatch(r"[0-9.]+", found.group(2)) else 0
        check(fee > 0, "the phone delivery's fee is %r, expected above 0" % found.group(2))
        check(found.group(4) == "kept", "the phone delivery's address is missing")
    for tag, cash in (("before typing", ""), ("after typing 5 into Received", "5"), ("after typing 500", "500")):
        check_pos_line(log, tag, lines="1", lastQty="1", cash=cash)
    check_pos_line(log, "cash 50", cash="50", canCreate="yes")
    check_pos_line(log, "after Ctrl+Enter", lines="0", lastQty="-", canCreate="no")
    check_pos_line(log, "cash 1000, preview 400", lines="1", cash="1000", total="400", canCreate="yes")

    # On the server: the delivery with its fee and address, and the burger of the last sale priced at
    # 450 (the price when it arrived), with the menu back at 400.
    orders = state.get("orders", [])
    deliveries = [o for o in orders if o.get("source") == "phone" and o.get("type") == "delivery"
                  and o.get("address") == "12 rue des Oliviers, S\u00e9tif"]
    if check(len(deliveries) == 1, "%d phone deliveries to the tour's address, expected 1" % len(deliveries)):
        check(deliveries[0].get("deliveryFee", 0) > 0 and deliveries[0].get("totalPrice") == 800
              + deliveries[0]["deliveryFee"], "the phone delivery on the server: fee %s, total %s"
              % (deliveries[0].get("deliveryFee"), deliveries[0].get("totalPrice")))
    repriced = [o for o in orders if o.get("source") == "counter"
                and [(i.get("itemName"), i.get("quantity")) for i in o.get("items", [])] == [("Burger classique", 1)]]
    if check(len(repriced) == 1, "%d counter orders of one burger, expected 1" % len(repriced)):
        check(repriced[0].get("totalPrice") == 450, "the re-priced burger's order came back at %s, expected 450"
              % repriced[0].get("totalPrice"))
    burgers = [d.get("price") for d in state.get("menu", []) if d.get("name") == "Burger classique"]
    check(burgers == [400], "the burger's price at the end: %s, expected 400" % burgers)


def check_batch_board(lines, requests):
    def at(pattern):
        return index_of(lines, pattern)

    board = at(r"^\[tour\] board advance o-\S+ Ready -> Completed$")
    for pattern in (r"^\[tour\] board before undo: \(not in the live list\)$",
                    r"^\[tour\] board right after undo: Ready$",
                    r"^\[tour\] board 7 s after undo \(server list\): Ready$",
                    r"^\[tour\] kitchen advance o-\S+ Pending -> Preparing$",
                    r"^\[tour\] kitchen after undo: Pending$"):
        at(pattern)
    back = at(r"^\[tour\] step: o-\S+ Preparing -> Pending \(undo\)$")
    counter = at(r"^\[tour\] step: mock counter \(a new order: one chime expected\)$")
    end = at(r"^\[tour\] step: end of chime check$")
    if None not in (board, back, counter, end) and check(board < back < counter < end,
                                                         "the board's lines are out of order"):
        check(chimes_between(lines, back, counter) == 0,
              "%d chime(s) after the step back to Pending" % chimes_between(lines, back, counter))
        check(chimes_between(lines, counter, end) == 1,
              "%d chime(s) after the new counter order, expected 1" % chimes_between(lines, counter, end))
    empty = [r["path"] for r in requests if r["path"].startswith("/api/orders//")]
    check(not empty, "status changes sent without an order id: %s" % empty)


def check_batch(out, lines):
    tour = [line for line in lines if line.startswith("[tour] ")]
    try:
        with open(os.path.join(out, "requests.json"), encoding="utf-8") as f:
            requests = json.load(f)
        with open(os.path.join(out, "state.json"), encoding="utf-8") as f:
            state = json.load(f)
    except (OSError, ValueError) as e:
        failures.append("no request log or server data: %s" % e)
        requests, state = [], {}
    states = load_states(out, BATCH_SHOTS)
    check_states(states, BATCH_STATES)
    check((states["b33-search-number-ar"].get("ordersScreen") or {}).get("query")
          == (states["b32-search-number"].get("ordersScreen") or {}).get("query"), "b33 does not show the search of b32")
    check_batch_pos(tour, state)
    check_batch_board(tour, requests)
    check_twins(out, BATCH_TWINS, darker=False)
    for problem in batchlog.stock_problems(tour, batchlog.restocked(requests)) + batchlog.history_problems(tour):
        failures.append(problem)


def run_group(command, env, timeout):
    """Runs `command` in a process group of its own and returns (exit code, output). Past `timeout`
    seconds the whole group (the runner, its test server and the program) is stopped, so that none
    of it outlives the check or holds its output open; the exit code is then None."""
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        output, _ = proc.communicate(timeout=timeout)
        return proc.returncode, output
    except subprocess.TimeoutExpired:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                proc.wait(timeout=10)
                break
            except subprocess.TimeoutExpired:
                continue
        try:
            os.killpg(proc.pid, signal.SIGKILL)  # what the runner's own clean-up left
        except ProcessLookupError:
            pass
        output, _ = proc.communicate()
        return None, output
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def run(args):
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env, settings = caller_env(work)
    out = os.path.join(work, "out")

    caller_before = files_under(os.path.join(work, "caller"))
    if args.script == "refused":
        # No ZANVO_BASE_URL: the program's store server is the real one, which the tour refuses. The
        # QML engine's import trace shows whether the main window (and the session it restores) loaded.
        env.update(ZANVO_TOUR_KITCHEN="1", QT_QPA_PLATFORM="offscreen", QML_IMPORT_TRACE="1")
        code, output = run_group([args.launcher, out], env, args.timeout)
        log = output.decode("utf-8", "replace")
        check(code is not None, "the refused run did not end within %g s" % args.timeout)
        check(code == 2, "exit code %s, expected 2" % code)
        check(re.search(r"^\[tour\] refused: ", log, re.M) is not None, "no refusal line")
        check(re.search(r"^\[tour\] step", log, re.M) is None, "a step ran")
        check("addImportPath" not in log, "the main window loaded before the refusal")
        # Refused before the program loads: no setting, token, queue or shot is written anywhere.
        written = [os.path.relpath(p, out) for p in files_under(out)]
        check(not written, "a refused run wrote %s" % written)
        check(files_under(os.path.join(work, "caller")) == caller_before, "a refused run changed the caller's home")
    else:
        expected = KITCHEN_SHOTS
        if args.script == "default":
            expected = DEFAULT_SHOTS + OFFLINE_SHOTS
            env["ZANVO_TOUR_OFFLINE"] = "1"
        elif args.script == "batch":
            expected = BATCH_SHOTS
        pages = []
        if args.account:
            staff, pages = staff_pages(args.account)
            env["ZANVO_TOUR_STAFF"] = staff["username"] + ":" + staff["password"]
            if args.script == "staff":
                expected = ["staff-00-start"] + ["staff-" + p for p in pages]
        code, output = run_group([args.runner, args.launcher, args.script, out], env, args.timeout)
        sys.stdout.write(output.decode("utf-8", "replace"))
        if not check(code is not None, "the run did not end within %g s: stopped with its server" % args.timeout):
            try:
                with open(os.path.join(out, "tour.log"), encoding="utf-8", errors="replace") as f:
                    sys.stdout.write("".join(line for line in f if line.startswith("[tour] ")))
            except OSError:
                pass
            return
        check(code == 0, "exit code %d" % code)
        with open(os.path.join(out, "tour.log"), encoding="utf-8", errors="replace") as f:
            lines = [line.rstrip("\n") for line in f]
        found = check_shots(out, expected)
        if args.script == "default":
            check_default(out, os.path.join(work, "caller"), lines)
        elif args.script == "staff":
            check(found == [n + ".png" for n in expected], "screenshots out of order: %s" % found)
            check_staff_states(load_states(out, expected), pages)
        elif args.script == "batch":
            check_batch(out, lines)
        else:
            check_kitchen(lines, kitchen_only=bool(args.account))
            check_kitchen_states(load_states(out, KITCHEN_SHOTS))

    with open(settings, "rb") as f:
        check(f.read() == CALLER_SETTINGS, "the caller's settings file changed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--script", required=True, choices=["default", "kitchen", "staff", "batch", "refused"])
    parser.add_argument("--account", help="staff user name of the seed (kitchen script: sign in as it)")
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()
    run(args)
    for failure in failures:
        print("FAIL: " + failure)
    print("tour check: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
