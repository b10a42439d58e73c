"""The live orders: GET /api/orders and the phone confirmation of a website order.

The seeded orders give their times relative to the moment of the reset ({"minutesAgo": n} in place of
a timestamp), so the demo store always looks like a lunch hour under way. The helpers below also
make the orders that the "/_mock/" commands add (area_mock).
"""
import datetime
import secrets

from core import Reply, error
from area_queued import NO_PERMISSION, _account_name, _may

LIVE = ("Pending", "Preparing", "Ready")
TIME_FIELDS = ("createdAt", "confirmedAt")


def iso(moment):
    return moment.astimezone(datetime.timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")


def now_iso():
    return iso(datetime.datetime.now(datetime.timezone.utc))


def stamp(order, now=None):
    """Turns the relative times of one order ({"minutesAgo": n}) into timestamps."""
    now = now or datetime.datetime.now(datetime.timezone.utc)
    for field in TIME_FIELDS:
        value = order.get(field)
        if isinstance(value, dict) and "minutesAgo" in value:
            order[field] = iso(now - datetime.timedelta(minutes=float(value["minutesAgo"])))
    return order


def seed(data):
    now = datetime.datetime.now(datetime.timezone.utc)
    for order in data.get("orders", []):
        stamp(order, now)


def next_daily_no(state):
    numbers = [o.get("dailyNo") for o in state.data.get("orders", [])]
    return max([n for n in numbers if isinstance(n, int)] + [0]) + 1


def new_order(state, **fields):
    """A new order of the day with the next daily number; `fields` give the rest."""
    order = {
        "_id": "o-" + secrets.token_hex(8),
        "status": "Pending",
        "createdAt": now_iso(),
        "dailyNo": next_daily_no(state),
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
            return error(404, "Order not found")
        order["confirmedAt"] = now_iso()
        order["confirmedBy"] = _account_name(state, req)
        return Reply(200, order)

    router.add("GET", "/api/orders", live)
    router.add("PATCH", "/api/orders/(?P<id>[^/]+)/confirm", confirm)
