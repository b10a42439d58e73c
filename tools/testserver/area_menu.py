"""Dish create and edit: multipart forms with text fields and an optional JPEG named "image"."""
import json
import secrets

from core import Reply, error
from area_auth import SUSPENDED

NO_PERMISSION = "You do not have permission to do this"
LIST_FIELDS = ("sizes", "sauces", "extras")


def owner_only(req, state):
    """403 for a suspended store or an account that is not the owner; None when allowed."""
    if state.data["store"].get("suspended"):
        return error(403, SUSPENDED)
    if req.account is None or req.account["kind"] != "owner":
        return error(403, NO_PERMISSION)
    return None


def _apply_form(dish, form, state):
    for field in form["fields"]:
        name, value = field["name"], field["value"]
        if name in LIST_FIELDS:
            try:
                dish[name] = json.loads(value)
            except ValueError:
                return error(400, "%s must be a JSON list" % name)
        elif name == "price":
            try:
                dish[name] = int(float(value))
            except ValueError:
                return error(400, "price must be a number")
        elif name == "available":
            dish[name] = value == "true"
        else:
            dish[name] = value
    for upload in form["files"]:
        if upload["name"] != "image":
            continue
        if upload["contentType"] not in ("image/jpeg", "image/png", "image/webp", "image/gif"):
            return error(400, "Only image files (jpg, png, webp, gif) are allowed")
        path = "/uploads/dish-%s-%s.jpg" % (dish["_id"], secrets.token_hex(4))
        state.extra.setdefault("uploads", {})[path] = upload["data"]
        dish["image"] = path
    return None


def register(router, server):
    def refuse_form(req, state):
        """The owner's multipart form, or the answer that refuses the request."""
        refused = owner_only(req, state)
        if refused:
            return refused
        if req.form is None:
            return error(400, "Expected a multipart form")
        return None

    def create(req, state):
        refused = refuse_form(req, state)
        if refused:
            return refused
        dish = {"_id": "m-" + secrets.token_hex(4), "name": "", "category": "", "price": 0, "available": True,
                "sizes": [], "sauces": [], "extras": [], "image": ""}
        refused = _apply_form(dish, req.form, state)
        if refused:
            return refused
        if not dish["name"]:
            return error(400, "name is required")
        state.data.setdefault("menu", []).append(dish)
        return Reply(201, dish)

    def edit(req, state):
        refused = refuse_form(req, state)
        if refused:
            return refused
        for dish in state.data.get("menu", []):
            if dish["_id"] == req.params["id"]:
                refused = _apply_form(dish, req.form, state)
                return refused or Reply(200, dish)
        return error(404, "Dish not found")

    def image(req, state):
        data = state.extra.get("uploads", {}).get(req.path)
        if data is None:
            return error(404, "Not found")
        return Reply(200, raw=data, content_type="image/jpeg")

    router.add("POST", "/api/store/menu", create)
    router.add("PUT", "/api/store/menu/(?P<id>[^/]+)", edit)
    router.add("GET", "/uploads/[^/]+", image, auth=False)
