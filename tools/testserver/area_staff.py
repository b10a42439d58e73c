"""Staff accounts, for the owner only: list, create, switch on or off, new password, new
permissions, delete.

The role is the server's: an account whose permissions (normalized) equal a preset's list gets that
preset's name, any other list "custom". User names are kept lower-case and are unique whatever
their letter case. Records are sent without their password.
"""
import re
import secrets

from core import Reply, error
from area_auth import INVALID_DATA, SHORT_PASSWORD
from area_menu import owner_only

REQUIRED = "Name, username, password and role are required"
BAD_USERNAME = "Username must be 3-30 characters: letters, numbers, dot, dash or underscore"
TAKEN = "This username is already taken"
NO_PERMISSION_CHOSEN = "Choose at least one permission"

USERNAME = re.compile(r"^[a-z0-9._-]{3,30}$")
MAX_NAME = 60
MIN_PASSWORD = 6

# Every permission key, in their canonical order, and the keys that count only with one of theirs.
ALL = ["orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos",
       "menu.availability", "store.open", "reports", "stock.view", "stock.manage"]
REQUIRES = {"orders.history": ["orders"], "orders.update": ["orders", "kitchen"],
            "orders.cancel": ["orders"], "stock.manage": ["stock.view"]}
PRESETS = [("cashier", ["orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos"]),
           ("kitchen", ["orders.update", "kitchen"])]


def normalize(keys):
    """Canonical order, no repeats, no unknown key, no key whose requirement is missing."""
    held = set(k for k in keys if isinstance(k, str))
    return [k for k in ALL if k in held and (k not in REQUIRES or any(r in held for r in REQUIRES[k]))]


def role_of(permissions):
    for name, keys in PRESETS:
        if keys == permissions:
            return name
    return "custom"


def public(staff):
    return {key: staff.get(key) for key in ("_id", "name", "username", "role", "active", "permissions")}


def _sign_out(state, staff_id):
    """Ends every session of the staff account."""
    for token, entry in list(state.tokens.items()):
        if entry.get("kind") == "staff" and entry.get("id") == staff_id:
            del state.tokens[token]


def _permissions(value):
    """The normalized list, or None when `value` is not a list of texts."""
    if not isinstance(value, list) or not all(isinstance(k, str) for k in value):
        return None
    return normalize(value)


def register(router, server):
    def staff_list(state):
        return state.data.setdefault("staff", [])

    def find(state, staff_id):
        for staff in staff_list(state):
            if staff["_id"] == staff_id:
                return staff
        return None

    def body_of(req):
        return req.json if isinstance(req.json, dict) else {}

    def list_staff(req, state):
        refused = owner_only(req, state)
        return refused or Reply(200, [public(s) for s in staff_list(state)])

    def create(req, state):
        refused = owner_only(req, state)
        if refused:
            return refused
        body = body_of(req)
        name, username, password = body.get("name"), body.get("username"), body.get("password")
        if not all(isinstance(v, str) and v.strip() for v in (name, username, password)):
            return error(400, REQUIRED)
        name, username = name.strip(), username.strip().lower()
        if len(name) > MAX_NAME:
            return error(400, INVALID_DATA)
        if not USERNAME.match(username):
            return error(400, BAD_USERNAME)
        if len(password) < MIN_PASSWORD:
            return error(400, SHORT_PASSWORD)
        permissions = _permissions(body.get("permissions"))
        if permissions is None:
            return error(400, INVALID_DATA)
        if not permissions:
            return error(400, NO_PERMISSION_CHOSEN)
        if any(s["username"].casefold() == username.casefold() for s in staff_list(state)):
            return error(409, TAKEN)
        staff = {"_id": "s-" + secrets.token_hex(6), "name": name, "username": username, "password": password,
                 "role": role_of(permissions), "active": True, "permissions": permissions}
        staff_list(state).append(staff)
        return Reply(201, public(staff))

    def edit(req, state):
        refused = owner_only(req, state)
        if refused:
            return refused
        staff = find(state, req.params["id"])
        if staff is None:
            return error(404, INVALID_DATA)
        body = body_of(req)
        changed = {}
        if "active" in body:
            if not isinstance(body["active"], bool):
                return error(400, INVALID_DATA)
            changed["active"] = body["active"]
        if "password" in body:
            if not isinstance(body["password"], str):
                return error(400, INVALID_DATA)
            if len(body["password"]) < MIN_PASSWORD:
                return error(400, SHORT_PASSWORD)
            changed["password"] = body["password"]
        if "permissions" in body:
            permissions = _permissions(body["permissions"])
            if permissions is None:
                return error(400, INVALID_DATA)
            if not permissions:
                return error(400, NO_PERMISSION_CHOSEN)
            changed["permissions"] = permissions
            changed["role"] = role_of(permissions)
        if not changed:
            return error(400, INVALID_DATA)
        staff.update(changed)
        if "password" in changed or changed.get("active") is False:
            # A new password or a switched-off account signs the account out everywhere.
            _sign_out(state, staff["_id"])
        return Reply(200, public(staff))

    def remove(req, state):
        refused = owner_only(req, state)
        if refused:
            return refused
        staff = find(state, req.params["id"])
        if staff is None:
            return error(404, INVALID_DATA)
        staff_list(state).remove(staff)
        _sign_out(state, staff["_id"])
        return Reply(200, {"ok": True})

    router.add("GET", "/api/staff", list_staff)
    router.add("POST", "/api/staff", create)
    router.add("PUT", "/api/staff/(?P<id>[^/]+)", edit)
    router.add("DELETE", "/api/staff/(?P<id>[^/]+)", remove)
