"""The four changes the desktop client queues while offline: counter orders, order status steps,
dish availability and the store's open switch.

A request that carries an "Idempotency-Key" already answered with success gets that stored answer
again and changes nothing, so a change sent twice (an answer lost on the way back, a resend after
signing in again) is applied once. Refused answers are not stored: a retried change is judged anew.
Every answer can be scripted with the /_mock/ commands (fail, drop, delay) like any other path.
"""
import datetime
import secrets

from core import Reply, error

NO_PERMISSION = "You do not have permission to do this"
STEPS = ["Pending", "Preparing", "Ready", "Completed"]
LIVE = ("Pending", "Preparing", "Ready")


def _body(req):
    return req.json if isinstance(req.json, dict) else {}


def _may(state, req, *permissions):
    """The owner may do everything, a staff account what its list holds (any of `permissions`). An empty
    list (an account made before lists existed) passes."""
    if req.account["kind"] == "owner":
        return True
    for staff in state.data.get("staff", []):
        if staff["_id"] == req.account["id"]:
            held = staff.get("permissions", [])
            return not held or any(p in held for p in permissions)
    return False


def _account_name(state, req):
    if req.account["kind"] == "owner":
        return state.data["owner"].get("name", "")
    for staff in state.data.get("staff", []):
        if staff["_id"] == req.account["id"]:
            return staff.get("name", "")
    return ""


def _now_iso():
    return datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")


def idempotent(handler):
    def wrapped(req, state):
        key = req.header("Idempotency-Key")
        if key:
            stored = state.idempotent.get(key)
            if stored is not None:
                return stored
        reply = handler(req, state)
        if key and 200 <= reply.status < 300:
            state.idempotent[key] = reply
        return reply
    return wrapped


def _int(value, default=0):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return default
    return int(value)


def register(router, server):
    def counter_order(req, state):
        if not _may(state, req, "pos"):
            return error(403, NO_PERMISSION)
        body = _body(req)
        items = body.get("items")
        if not isinstance(items, list) or not items:
            return error(400, "The order has no items")
        lines = []
        for item in items:
            if not isinstance(item, dict) or not str(item.get("itemName", "")).strip():
                return error(400, "Every item needs a name")
            quantity = _int(item.get("quantity"), 1)
            if quantity < 1:
                return error(400, "Every item needs a quantity of at least 1")
            lines.append({"itemName": str(item["itemName"]), "price": _int(item.get("price")),
                          "quantity": quantity, "customNotes": str(item.get("customNotes", ""))})
        orders = state.data.setdefault("orders", [])
        order_type = body.get("type") if body.get("type") in ("pickup", "delivery") else "pickup"
        fee = _int(body.get("deliveryFee")) if order_type == "delivery" else 0
        order = {
            "_id": "o-" + secrets.token_hex(8),
            "status": "Pending",
            "source": body.get("source") if body.get("source") in ("counter", "phone") else "counter",
            "type": order_type,
            "customerName": str(body.get("customerName", "")),
            "customerPhone": str(body.get("customerPhone", "")),
            "address": str(body.get("address", "")),
            "createdBy": _account_name(state, req),
            "createdAt": _now_iso(),
            "confirmedAt": _now_iso(),
            "items": lines,
            "deliveryFee": fee,
            "totalPrice": sum(line["price"] * line["quantity"] for line in lines) + fee,
            "dailyNo": len(orders) + 1,
        }
        orders.append(order)
        return Reply(201, order)

    def order_status(req, state):
        status = _body(req).get("status")
        if status not in STEPS and status != "Cancelled":
            return error(400, "Unknown order status")
        needed = ("orders.cancel",) if status == "Cancelled" else ("orders.update", "kitchen")
        if not _may(state, req, *needed):
            return error(403, NO_PERMISSION)
        for order in state.data.setdefault("orders", []):
            if order["_id"] != req.params["id"]:
                continue
            current = order["status"]
            if status == "Cancelled":
                allowed = current in LIVE
            else:
                allowed = current in LIVE and STEPS.index(status) == STEPS.index(current) + 1
            if not allowed:
                return error(400, "This order cannot go from %s to %s" % (current, status))
            order["status"] = status
            return Reply(200, order)
        return error(404, "Order not found")

    def menu_toggle(req, state):
        if not _may(state, req, "menu.availability"):
            return error(403, NO_PERMISSION)
        body = _body(req)
        for dish in state.data.get("menu", []):
            if dish["_id"] != req.params["id"]:
                continue
            if "available" in body:
                if not isinstance(body["available"], bool):
                    return error(400, "available must be true or false")
                dish["available"] = body["available"]
            else:
                dish["available"] = not dish.get("available", True)
            return Reply(200, dish)
        return error(404, "Dish not found")

    def store_open(req, state):
        if not _may(state, req, "store.open"):
            return error(403, NO_PERMISSION)
        is_open = _body(req).get("isOpen")
        if not isinstance(is_open, bool):
            return error(400, "isOpen must be true or false")
        store = state.data["store"]
        store["isOpen"] = is_open
        store["openState"] = {"open": is_open, "reason": "manual"}
        return Reply(200, store)

    router.add("POST", "/api/orders/counter", idempotent(counter_order))
    router.add("PATCH", "/api/orders/(?P<id>[^/]+)/status", idempotent(order_status))
    router.add("PATCH", "/api/store/menu/(?P<id>[^/]+)/toggle", idempotent(menu_toggle))
    router.add("PATCH", "/api/store/open", idempotent(store_open))
