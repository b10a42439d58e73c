"""Sign-in and the profile: owner and staff sign-in, GET /api/auth/me, the password change."""
import time

from core import Reply, error
from storemap import store_map

SUSPENDED = "This restaurant account is suspended. Contact Zanvo support."
INVALID_DATA = "Invalid data"
WRONG_OWNER = "Invalid phone number or password"
WRONG_STAFF = "Invalid restaurant, username or password"
WRONG_CURRENT = "Current password is incorrect"
SHORT_PASSWORD = "Password must be at least 6 characters"
# A replaced token keeps working this long, so requests already in flight are not refused.
OLD_TOKEN_GRACE_S = 30


def _body(req):
    return req.json if isinstance(req.json, dict) else {}


def _store_for(state, store_id):
    store = state.data["store"]
    return store if store.get("_id") == store_id else None


def _sign_in_answer(state, kind, account):
    token = state.new_token(kind, account["_id"])
    return Reply(200, {"token": token, "store": store_map(state)})


def find_account(state, entry):
    if entry["kind"] == "owner":
        owner = state.data["owner"]
        return owner if owner["_id"] == entry["id"] else None
    for staff in state.data.get("staff", []):
        if staff["_id"] == entry["id"]:
            return staff
    return None


def profile(state, entry):
    account = find_account(state, entry)
    if account is None:
        return None
    store_id = state.data["store"]["_id"]
    if entry["kind"] == "owner":
        return {"role": "owner", "name": account["name"], "permissions": [], "storeId": store_id,
                "phone": account["phone"]}
    # Staff roles the client knows: "cashier", "kitchen", "custom".
    return {"role": account.get("role", "custom"), "name": account["name"], "permissions": list(account.get("permissions", [])),
            "storeId": store_id, "username": account["username"]}


def register(router, server):
    def login(req, state):
        body = _body(req)
        phone = str(body.get("phone", ""))
        password = str(body.get("password", ""))
        if not phone or not password:
            return error(400, INVALID_DATA)
        owner = state.data["owner"]
        if owner["phone"] != phone or owner["password"] != password:
            return error(401, WRONG_OWNER)
        if state.data["store"].get("suspended"):
            return error(403, SUSPENDED)
        return _sign_in_answer(state, "owner", owner)

    def staff_login(req, state):
        body = _body(req)
        code = str(body.get("store", ""))
        username = str(body.get("username", ""))
        password = str(body.get("password", ""))
        store = state.data["store"]
        for staff in state.data.get("staff", []):
            if (store.get("slug") == code and staff["username"] == username
                    and staff["password"] == password and staff.get("active", True)):
                if store.get("suspended"):
                    return error(403, SUSPENDED)
                return _sign_in_answer(state, "staff", staff)
        return error(401, WRONG_STAFF)

    def me(req, state):
        if state.data["store"].get("suspended"):
            return error(403, SUSPENDED)
        answer = profile(state, req.account)
        if answer is None:
            return error(401)
        return Reply(200, answer)

    def password(req, state):
        body = _body(req)
        account = find_account(state, req.account)
        if account is None:
            return error(401)
        if account["password"] != str(body.get("currentPassword", "")):
            return error(401, WRONG_CURRENT)
        new = body.get("newPassword")
        if not isinstance(new, str):
            return error(400, INVALID_DATA)
        if len(new) < 6:
            return error(400, SHORT_PASSWORD)
        account["password"] = new
        # The old token stays valid a short while; the answer carries the new one.
        old = state.tokens.get(req.token)
        if old is not None:
            old["expires"] = time.time() + OLD_TOKEN_GRACE_S
        token = state.new_token(req.account["kind"], account["_id"])
        return Reply(200, {"token": token})

    router.add("POST", "/api/auth/login", login, auth=False)
    router.add("POST", "/api/auth/staff-login", staff_login, auth=False)
    router.add("GET", "/api/auth/me", me)
    router.add("PUT", "/api/auth/password", password)
