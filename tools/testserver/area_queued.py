"""The four changes the desktop client queues while offline: counter orders, order status steps,
dish availability and the store's open switch.

A request that carries an "Idempotency-Key" already answered with success gets that stored answer
again and changes nothing, so a change sent twice (an answer lost on the way back, a resend after
signing in again) is applied once. Refused answers are not stored: a retried change is judged anew.
Every answer can be scripted with the /_mock/ commands (fail, drop, delay) like any other path.
"""
import datetime
import secrets

from core import Refused, Reply, error, idempotent
import area_stock
from area_auth import INVALID_DATA
from area_menu import NOT_FOUND as MENU_ITEM_NOT_FOUND
from storemap import ALGERIA, iso, now, store_map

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
    return iso(now())


# Counter orders ---------------------------------------------------------------------------------
# The body: `source` ("counter" or "phone"), `lang`, `items` (each `menuItemId`, `quantity` 1 to 50,
# `sauces` and `extras` as names, `notes`, and `size` for a dish with sizes), the customer's
# `customerName`, `customerPhone`, `pickupTime`, and for a delivery `orderType` "delivery" with
# `address`. The server prices every line from its menu and adds the store's delivery fee.

EMPTY_CART = "Cart is empty"
GONE = "An item in your cart is no longer available"
TOO_MANY_SAUCES = "Too many sauces selected"
NEED_PHONE = "Please enter the customer phone"
NEED_ADDRESS = "Please enter your delivery address"
MAX_QUANTITY = 50
# The labels of the parts of an order line's notes, in the language the order was taken in.
NOTE_LABELS = {
    "ar": ("الحجم", "الصلصات", "الإضافات", "ملاحظة"),
    "en": ("Size", "Sauces", "Extras", "Note"),
    "fr": ("Taille", "Sauces", "Suppléments", "Note"),
}


def _text(body, name):
    value = body.get(name, "")
    if not isinstance(value, str):
        raise Refused(INVALID_DATA)
    return value.strip()


def _names(item, name):
    value = item.get(name, [])
    if not isinstance(value, list) or not all(isinstance(v, str) for v in value):
        raise Refused(INVALID_DATA)
    return value


def _price(value):
    """A menu price: a number, missing counts as 0."""
    return value if isinstance(value, (int, float)) and not isinstance(value, bool) else 0


def _order_line(menu, item, labels):
    """One priced order line from one item of the body."""
    if not isinstance(item, dict) or not isinstance(item.get("menuItemId"), str):
        raise Refused(INVALID_DATA)
    dish = menu.get(item["menuItemId"])
    if dish is None or dish.get("available") is not True:
        raise Refused(GONE)
    members = []
    for member in dish.get("packItems") or []:
        inner = menu.get(member.get("menuItemId"))
        if inner is None or inner.get("available") is not True:
            raise Refused(GONE)
        members.append("%s× %s" % (member.get("quantity", 1), inner.get("name", "")))
    quantity = item.get("quantity")
    if isinstance(quantity, bool) or not isinstance(quantity, int) or not 1 <= quantity <= MAX_QUANTITY:
        raise Refused(INVALID_DATA)
    sauces, extras = _names(item, "sauces"), _names(item, "extras")
    notes = _text(item, "notes")
    sizes = dish.get("sizes") or []
    size = item.get("size")
    if sizes:
        chosen = [s for s in sizes if s.get("name") == size]
        if not chosen:
            raise Refused(INVALID_DATA)
        unit = _price(chosen[0].get("price"))
    elif size is not None:
        raise Refused(INVALID_DATA)
    else:
        unit = _price(dish.get("price"))
    if any(name not in (dish.get("sauces") or []) for name in sauces):
        raise Refused(INVALID_DATA)
    if dish.get("maxSauces") and len(sauces) > dish["maxSauces"]:
        raise Refused(TOO_MANY_SAUCES)
    offered = {extra.get("name"): _price(extra.get("price")) for extra in dish.get("extras") or []}
    if any(name not in offered for name in extras):
        raise Refused(INVALID_DATA)
    unit += sum(offered[name] for name in set(extras))
    parts = []
    if members:
        parts.append(" + ".join(members))
    if sizes:
        parts.append("%s: %s" % (labels[0], size))
    if sauces:
        parts.append("%s: %s" % (labels[1], ", ".join(sauces)))
    if extras:
        parts.append("%s: %s" % (labels[2], ", ".join(extras)))
    if notes:
        parts.append("%s: %s" % (labels[3], notes))
    return {"itemName": dish.get("name", ""), "price": int(round(unit)), "quantity": quantity,
            "customNotes": " | ".join(parts)}


def _algeria_day(stamp):
    try:
        moment = datetime.datetime.fromisoformat(str(stamp).replace("Z", "+00:00"))
    except ValueError:
        return None
    if moment.tzinfo is None:
        return None
    return moment.astimezone(ALGERIA).date()


def _next_daily_no(orders, moment):
    """One more than the highest number of the day (Algeria time) so far."""
    today = moment.astimezone(ALGERIA).date()
    numbers = [o.get("dailyNo") for o in orders if _algeria_day(o.get("createdAt")) == today]
    return max([n for n in numbers if isinstance(n, int) and not isinstance(n, bool)] + [0]) + 1


def _delivery_fee(store):
    fee = _price((store.get("delivery") or {}).get("fee"))
    return max(0, int(fee + 0.5))


def new_counter_order(state, req):
    """The order a counter order's body makes; raises Refused with the store's sentence."""
    body = _body(req)
    items = body.get("items")
    if not isinstance(items, list):
        raise Refused(INVALID_DATA)
    if not items:
        raise Refused(EMPTY_CART)
    source = body.get("source", "counter")
    if source not in ("counter", "phone"):
        raise Refused(INVALID_DATA)
    labels = NOTE_LABELS.get(body.get("lang"), NOTE_LABELS["ar"])
    menu = {dish.get("_id"): dish for dish in state.data.get("menu", [])}
    lines = [_order_line(menu, item, labels) for item in items]
    delivery = body.get("orderType") == "delivery"
    if body.get("orderType", "pickup") not in ("pickup", "delivery"):
        raise Refused(INVALID_DATA)
    customer_phone = _text(body, "customerPhone")
    address = _text(body, "address") if delivery else ""
    if delivery and not customer_phone:
        raise Refused(NEED_PHONE)
    if delivery and not 5 <= len(address) <= 200:
        raise Refused(NEED_ADDRESS)
    fee = _delivery_fee(state.data["store"]) if delivery else 0
    moment = now()
    orders = state.data.setdefault("orders", [])
    return {
        "_id": "o-" + secrets.token_hex(8),
        "status": "Pending",
        "source": source,
        "type": "delivery" if delivery else "pickup",
        "customerName": _text(body, "customerName"),
        "customerPhone": customer_phone,
        "address": address,
        "pickupTime": _text(body, "pickupTime"),
        "createdBy": _account_name(state, req),
        "createdAt": iso(moment),
        "items": lines,
        "deliveryFee": fee,
        "totalPrice": sum(line["price"] * line["quantity"] for line in lines) + fee,
        "dailyNo": _next_daily_no(orders, moment),
    }


# Status steps -----------------------------------------------------------------------------------
INVALID_STATUS = "Invalid status"
ORDER_NOT_FOUND = "Order not found"
CANCELLED = "This order is cancelled"
CONFIRM_FIRST = "Confirm the order by phone first"


def check_step(order, status):
    """Raises Refused unless the store lets `order` go to `status`. Allowed: forward by one or
    more steps from a live status, back by one step (an undo; "Completed" back to "Ready"), the status
    it has already, and "Cancelled" from any live status. A website order that waits for its phone
    call leaves "Pending" only to be cancelled."""
    current = order.get("status")
    if current == "Cancelled":
        raise Refused(CANCELLED)
    if status == current:
        return
    if status == "Cancelled":
        if current not in LIVE:
            raise Refused(INVALID_STATUS)
        return
    if current == "Pending" and (order.get("source") or "online") == "online" and not order.get("confirmedAt"):
        raise Refused(CONFIRM_FIRST)
    if current not in STEPS:
        raise Refused(INVALID_STATUS)
    step = STEPS.index(status) - STEPS.index(current)
    if not ((step > 0 and current in LIVE) or step == -1):
        raise Refused(INVALID_STATUS)


def register(router, server):
    def counter_order(req, state):
        if not _may(state, req, "pos"):
            return error(403, NO_PERMISSION)
        try:
            order = new_counter_order(state, req)
        except Refused as refusal:
            return error(400, refusal.message)
        state.data.setdefault("orders", []).append(order)
        return Reply(201, order)

    def order_status(req, state):
        status = _body(req).get("status")
        if status not in STEPS and status != "Cancelled":
            return error(400, INVALID_STATUS)
        needed = "orders.cancel" if status == "Cancelled" else "orders.update"
        if not _may(state, req, needed):
            return error(403, NO_PERMISSION)
        for order in state.data.setdefault("orders", []):
            if order["_id"] != req.params["id"]:
                continue
            try:
                check_step(order, status)
            except Refused as refusal:
                return error(400, refusal.message)
            order["status"] = status
            area_stock.on_status(state, order, status)
            return Reply(200, order)
        return error(404, ORDER_NOT_FOUND)

    def menu_toggle(req, state):
        if not _may(state, req, "menu.availability"):
            return error(403, NO_PERMISSION)
        body = _body(req)
        for dish in state.data.get("menu", []):
            if dish["_id"] != req.params["id"]:
                continue
            if "available" in body:
                if not isinstance(body["available"], bool):
                    return error(400, INVALID_DATA)
                dish["available"] = body["available"]
            else:  # a toggle without a value flips; a dish without `available` is not available
                dish["available"] = dish.get("available") is not True
            return Reply(200, dish)
        return error(404, MENU_ITEM_NOT_FOUND)

    def store_open(req, state):
        if not _may(state, req, "store.open"):
            return error(403, NO_PERMISSION)
        is_open = _body(req).get("isOpen")
        if not isinstance(is_open, bool):
            return error(400, INVALID_DATA)
        state.data["store"]["isOpen"] = is_open
        return Reply(200, store_map(state))

    router.add("POST", "/api/orders/counter", idempotent(counter_order))
    router.add("PATCH", "/api/orders/(?P<id>[^/]+)/status", idempotent(order_status))
    router.add("PATCH", "/api/store/menu/(?P<id>[^/]+)/toggle", idempotent(menu_toggle))
    router.add("PATCH", "/api/store/open", idempotent(store_open))
