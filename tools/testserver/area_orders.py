"""The live orders: GET /api/orders and the phone confirmation of a website order.

The seeded orders give their times relative to the moment of the reset ({"minutesAgo": n} in place of
a timestamp), so the demo store always looks like a lunch hour under way. The helpers below also
make the orders that the "/_mock/" commands add (area_mock).
"""
import datetime
import random
import secrets

from core import Reply, error
from area_queued import LIVE, NO_PERMISSION, ORDER_NOT_FOUND, _account_name, _may, _next_daily_no
from storemap import iso, now

TIME_FIELDS = ("createdAt", "confirmedAt")


def now_iso():
    return iso(now())


def stamp(order, moment=None):
    """Turns the relative times of one order ({"minutesAgo": n}) into timestamps."""
    moment = moment or now()
    for field in TIME_FIELDS:
        value = order.get(field)
        if isinstance(value, dict) and "minutesAgo" in value:
            order[field] = iso(moment - datetime.timedelta(minutes=float(value["minutesAgo"])))
    return order


def seed(data):
    moment = now()
    for order in data.get("orders", []):
        stamp(order, moment)
    seed_history(data, moment)


def new_order(state, **fields):
    """A new order of the day with the next daily number; `fields` give the rest."""
    moment = now()
    order = {
        "_id": "o-" + secrets.token_hex(8),
        "status": "Pending",
        "createdAt": iso(moment),
        "dailyNo": _next_daily_no(state.data.get("orders", []), moment),
        "deliveryFee": 0,
        "items": [],
    }
    order.update(fields)
    order["totalPrice"] = sum(i["price"] * i["quantity"] for i in order["items"]) + order["deliveryFee"]
    state.data.setdefault("orders", []).append(order)
    return order


def find(state, order_id):
    for order in state.data.get("orders", []):
        if order.get("_id") == order_id:
            return order
    return None


def _created(order):
    return str(order.get("createdAt") or "")


def register(router, server):
    def live(req, state):
        if "status" in req.query:
            return history_page(req, state)
        if not _may(state, req, "orders", "kitchen"):
            return error(403, NO_PERMISSION)
        orders = [o for o in state.data.get("orders", []) if o.get("status") in LIVE]
        return Reply(200, sorted(orders, key=_created, reverse=True))

    def confirm(req, state):
        if not _may(state, req, "orders.update"):
            return error(403, NO_PERMISSION)
        order = find(state, req.params["id"])
        if order is None:
            return error(404, ORDER_NOT_FOUND)
        order["confirmedAt"] = now_iso()
        order["confirmedBy"] = _account_name(state, req)
        return Reply(200, order)

    router.add("GET", "/api/orders", live)
    router.add("PATCH", "/api/orders/(?P<id>[^/]+)/confirm", confirm)
    router.add("POST", "/api/orders/search", search_page)


# History and search ------------------------------------------------------------------------------
#
# GET /api/orders?status=Completed|Cancelled|All[&before=ISO]: pages of 200, newest first, created
# before `before`; "All" is every order. POST /api/orders/search {"q", "status"?, "before"?}: pages
# of 50 whose reference (the last 6 characters of the _id, as the board shows it after "#") ends
# with q (in any case), or whose phone, spaces removed, holds q. A whole id longer than the
# reference finds nothing, as on a store that matches only the reference and the phone.
# The past orders of earlier days live in "pastOrders", made at each reset unless the seed gives
# them as a list, so the history has more than one page without a fixture of hundreds of orders;
# a seed's "pastOrders": {"count": n} asks for n of them instead of PAST_ORDERS.

HISTORY_PAGE = 200
SEARCH_PAGE = 50
REFERENCE = 6
PAST_ORDERS = 260
REPEAT_PHONE = "0661 21 00 00"
STATUSES = ("Pending", "Preparing", "Ready", "Completed", "Cancelled")


def seed_history(data, moment):
    past = data.get("pastOrders")
    if isinstance(past, list):
        for order in past:
            stamp(order, moment)
        return
    count = past.get("count", PAST_ORDERS) if isinstance(past, dict) else PAST_ORDERS
    data["pastOrders"] = make_past_orders(data, moment, count)


def make_past_orders(data, moment, count=PAST_ORDERS):
    """`count` orders of the last weeks, all closed, the same every reset but for their times;
    every ninth has the phone REPEAT_PHONE."""
    rng = random.Random(18)
    dishes = [d for d in data.get("menu", []) if d.get("name")] or [{"name": "Pizza Margherita", "price": 1050}]
    names = ["Yasmine Boudiaf", "Karim Mansouri", "Nadia Bensalem", "Walid Cherif", "Sara Kaci", "Ilyes Amrani",
             "Meriem Haddad", ""]
    staff = [s.get("name", "") for s in data.get("staff", []) if s.get("name")] or ["Amina Haddad"]
    moment = moment - datetime.timedelta(hours=20)
    orders = []
    for n in range(count):
        moment -= datetime.timedelta(minutes=rng.randint(25, 150))
        source = rng.choice(["online", "online", "counter", "phone"])
        kind = rng.choice(["pickup", "pickup", "delivery"])
        lines = []
        for _ in range(rng.randint(1, 3)):
            dish = rng.choice(dishes)
            lines.append({"itemName": dish["name"], "price": int(dish.get("price", 0) or 0),
                          "quantity": rng.randint(1, 3), "customNotes": ""})
        fee = 200 if kind == "delivery" else 0
        order = {
            "_id": "o-%016x" % rng.getrandbits(64),
            "status": "Cancelled" if rng.random() < 0.15 else "Completed",
            "source": source,
            "type": kind,
            "customerName": rng.choice(names),
            "customerPhone": REPEAT_PHONE if n % 9 == 4 else "05%02d %02d %02d %02d" % tuple(
                rng.randint(0, 99) for _ in range(4)),
            "address": "Cité %d logements, Oran" % rng.randint(100, 900) if kind == "delivery" else "",
            "createdAt": iso(moment),
            "items": lines,
            "deliveryFee": fee,
            "totalPrice": sum(line["price"] * line["quantity"] for line in lines) + fee,
        }
        if source == "online":
            order["confirmedAt"] = iso(moment + datetime.timedelta(minutes=2))
            order["confirmedBy"] = rng.choice(staff)
        else:
            order["createdBy"] = rng.choice(staff)
        orders.append(order)
    # The number of the day, counted from each day's first order (Algeria time, UTC+1).
    by_day = {}
    for order in sorted(orders, key=_created):
        day = (datetime.datetime.fromisoformat(order["createdAt"].replace("Z", "+00:00"))
               + datetime.timedelta(hours=1)).date()
        by_day[day] = by_day.get(day, 0) + 1
        order["dailyNo"] = by_day[day]
    return orders


def _every_order(state):
    return list(state.data.get("pastOrders", [])) + list(state.data.get("orders", []))


def _page(orders, status, before, size):
    if status and status != "All":
        orders = [o for o in orders if o.get("status") == status]
    if before:
        orders = [o for o in orders if _created(o) < before]
    return sorted(orders, key=_created, reverse=True)[:size]


def history_page(req, state):
    if not _may(state, req, "orders.history"):
        return error(403, NO_PERMISSION)
    status = req.query.get("status", "")
    if status != "All" and status not in STATUSES:
        return error(400, "Invalid status")
    return Reply(200, _page(_every_order(state), status, req.query.get("before", ""), HISTORY_PAGE))


def search_page(req, state):
    if not _may(state, req, "orders.history"):
        return error(403, NO_PERMISSION)
    body = req.json if isinstance(req.json, dict) else {}
    query = "".join(str(body.get("q", "")).split()).lower()
    status = body.get("status") or ""
    if status and status != "All" and status not in STATUSES:
        return error(400, "Invalid status")
    if not query:
        return Reply(200, [])

    def matches(order):
        phone = "".join(str(order.get("customerPhone", "")).split()).lower()
        reference = str(order.get("_id", ""))[-REFERENCE:].lower()
        return reference.endswith(query) or query in phone

    found = [o for o in _every_order(state) if matches(o)]
    return Reply(200, _page(found, status, str(body.get("before", "") or ""), SEARCH_PAGE))
