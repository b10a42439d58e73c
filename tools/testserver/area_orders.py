"""The live orders: GET /api/orders and the phone confirmation of a website order.

The seeded orders give their times relative to the moment of the reset ({"minutesAgo": n} in place of
a timestamp), so the demo store always looks like a lunch hour under way. The helpers below also
make the orders that the "/_mock/" commands add (area_mock).
"""
import datetime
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
