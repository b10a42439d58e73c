"""Dish create, edit and delete, the web dashboard page: multipart forms with text fields and an optional photo part named "image",
and the photos themselves (uploaded ones, and the fixture's files in fixtures/uploads/), served
without a token.

Form fields, every one a text: `name`, `category`, `price` (whole dinars), `description` (at most
300 characters), `maxSauces` (0 to 30, 0 = no limit), `prepCost`, `available` ("true"/"false"), and
the lists as JSON texts: `sizes` and `extras` ([{"name", "price"}]), `sauces` (["name"]).
A form is checked whole before anything of the dish changes.
"""
import json
import os
import secrets

from core import Refused, Reply, error
from area_auth import SUSPENDED, INVALID_DATA

NO_PERMISSION = "You do not have permission to do this"
NOT_FOUND = "Menu item not found"
TOO_MANY_SIZES = "A dish can have up to 8 sizes"
SIZE_PRICE = "Each size needs a price"
IMAGES_ONLY = "Only image files (jpg, png, webp, gif) are allowed"
TOO_LARGE = "File too large"

MAX_SIZES = 8
MAX_DESCRIPTION = 300
MAX_SAUCES = 30
MAX_PHOTO_BYTES = 5 * 1024 * 1024
PHOTO_TYPES = {"image/jpeg": "jpg", "image/png": "png", "image/webp": "webp", "image/gif": "gif"}
# The web dashboard, where packs are made; here only a page that says so.
DASHBOARD = ("<!doctype html><html><head><meta charset=\"utf-8\"><title>Dashboard</title></head>"
             "<body><h1>Dashboard</h1><p>Packs are made here.</p></body></html>").encode("utf-8")
FIXTURE_UPLOADS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "uploads")


def owner_only(req, state):
    """403 for a suspended store or an account that is not the owner; None when allowed."""
    if state.data["store"].get("suspended"):
        return error(403, SUSPENDED)
    if req.account is None or req.account["kind"] != "owner":
        return error(403, NO_PERMISSION)
    return None


def _number(value, whole=False):
    """A number at least 0 from a text or a JSON number (whole dinars when `whole`), else None."""
    if isinstance(value, bool):
        return None
    if isinstance(value, str):
        try:
            value = float(value.strip())
        except ValueError:
            return None
    if not isinstance(value, (int, float)) or value != value or value < 0 or value == float("inf"):
        return None
    if float(value).is_integer():
        return int(value)
    return None if whole else value


def _checked(number):
    if number is None:
        raise Refused(INVALID_DATA)
    return number


def _json_list(text):
    try:
        value = json.loads(text)
    except ValueError:
        raise Refused(INVALID_DATA)
    if not isinstance(value, list):
        raise Refused(INVALID_DATA)
    return value


def _priced(text):
    """Sizes or extras from their JSON text: rows of `name` and `price` (None when the price is
    missing or not a whole number at least 0)."""
    rows = []
    for entry in _json_list(text):
        if not isinstance(entry, dict) or not isinstance(entry.get("name"), str) or not entry["name"].strip():
            raise Refused(INVALID_DATA)
        rows.append({"name": entry["name"].strip(), "price": _number(entry.get("price"), whole=True)})
    return rows


def _read_form(form):
    """The dish fields a form sets, checked; raises Refused with the store's sentence."""
    fields = {}
    for field in form["fields"]:
        name, value = field["name"], field["value"]
        if name in ("name", "category", "description"):
            fields[name] = value.strip()
        elif name == "price":
            fields[name] = _checked(_number(value, whole=True))
        elif name == "prepCost":
            fields[name] = _checked(_number(value))
        elif name == "maxSauces":
            count = _checked(_number(value, whole=True))
            if count > MAX_SAUCES:
                raise Refused(INVALID_DATA)
            fields[name] = count
        elif name == "available":
            if value not in ("true", "false"):
                raise Refused(INVALID_DATA)
            fields[name] = value == "true"
        elif name == "sizes":
            sizes = _priced(value)
            if len(sizes) > MAX_SIZES:
                raise Refused(TOO_MANY_SIZES)
            if any(size["price"] is None for size in sizes):
                raise Refused(SIZE_PRICE)
            fields[name] = sizes
        elif name == "extras":
            extras = _priced(value)
            if any(extra["price"] is None for extra in extras):
                raise Refused(INVALID_DATA)
            fields[name] = extras
        elif name == "sauces":
            sauces = _json_list(value)
            if not all(isinstance(s, str) and s.strip() for s in sauces):
                raise Refused(INVALID_DATA)
            fields[name] = [s.strip() for s in sauces]
    if "name" in fields and not fields["name"]:
        raise Refused(INVALID_DATA)
    if len(fields.get("description", "")) > MAX_DESCRIPTION:
        raise Refused(INVALID_DATA)
    photo = None
    for upload in form["files"]:
        if upload["name"] != "image":
            continue
        if upload["contentType"] not in PHOTO_TYPES:
            raise Refused(IMAGES_ONLY)
        if len(upload["data"]) > MAX_PHOTO_BYTES:
            raise Refused(TOO_LARGE)
        photo = upload
    return fields, photo


def _fixture_photo(name):
    """The bytes of a file of fixtures/uploads/ whose name is exactly `name`, else None. The name
    is only compared with the folder's listing, never joined into a path."""
    try:
        listed = os.listdir(FIXTURE_UPLOADS)
    except OSError:
        return None
    if name not in listed:
        return None
    with open(os.path.join(FIXTURE_UPLOADS, name), "rb") as f:
        return f.read()


def register(router, server):
    def apply_form(req, state, dish):
        """Checks the owner's form and applies it to `dish`; the refusal, or None."""
        refused = owner_only(req, state)
        if refused:
            return refused
        if req.form is None:
            return error(400, INVALID_DATA)
        try:
            fields, photo = _read_form(req.form)
        except Refused as refusal:
            return error(400, refusal.message)
        if not fields.get("name", dish.get("name")):
            return error(400, INVALID_DATA)
        dish.update(fields)
        if photo is not None:
            path = "/uploads/dish-%s-%s.%s" % (dish["_id"], secrets.token_hex(4), PHOTO_TYPES[photo["contentType"]])
            state.extra.setdefault("uploads", {})[path] = (photo["data"], photo["contentType"])
            dish["imageUrl"] = path
        return None

    def create(req, state):
        dish = {"_id": "m-" + secrets.token_hex(4), "name": "", "category": "", "price": 0, "available": False,
                "imageUrl": "", "sizes": [], "sauces": [], "maxSauces": 0, "extras": [], "description": "",
                "prepCost": 0}
        refused = apply_form(req, state, dish)
        if refused:
            return refused
        state.data.setdefault("menu", []).append(dish)
        return Reply(201, dish)

    def edit(req, state):
        for dish in state.data.get("menu", []):
            if dish["_id"] == req.params["id"]:
                changed = dict(dish)
                refused = apply_form(req, state, changed)
                if refused:
                    return refused
                dish.clear()
                dish.update(changed)
                return Reply(200, dish)
        refused = owner_only(req, state)
        return refused or error(404, NOT_FOUND)

    def remove(req, state):
        refused = owner_only(req, state)
        if refused:
            return refused
        menu = state.data.get("menu", [])
        for index, dish in enumerate(menu):
            if dish["_id"] == req.params["id"]:
                del menu[index]
                return Reply(200, {"ok": True})
        return error(404, NOT_FOUND)

    def dashboard(req, state):
        return Reply(200, raw=DASHBOARD, content_type="text/html; charset=utf-8")

    def photo(req, state):
        uploaded = state.extra.get("uploads", {}).get(req.path)
        if uploaded is not None:
            return Reply(200, raw=uploaded[0], content_type=uploaded[1])
        name = req.path.rsplit("/", 1)[-1]
        data = _fixture_photo(name)
        if data is None:
            return error(404)
        kind = {"png": "image/png", "jpg": "image/jpeg", "webp": "image/webp", "gif": "image/gif"}
        return Reply(200, raw=data, content_type=kind.get(name.rsplit(".", 1)[-1], "application/octet-stream"))

    router.add("POST", "/api/store/menu", create)
    router.add("PUT", "/api/store/menu/(?P<id>[^/]+)", edit)
    router.add("DELETE", "/api/store/menu/(?P<id>[^/]+)", remove)
    router.add("GET", "/uploads/[^/]+", photo, auth=False)
    router.add("GET", "/dashboard.html", dashboard, auth=False)
