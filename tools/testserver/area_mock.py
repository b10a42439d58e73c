"""Control commands for tests, under "/_mock/" (also served on the always-on control port).

POST /_mock/fail     {"path", "method"?, "status", "message"?, "body"?, "retryAfter"?, "headers"?, "raw"?, "count"?=1}
                     "body": a JSON answer; "raw": a text answer as it is (not JSON)
POST /_mock/delay    {"path"?, "method"?, "ms", "count"?=1}
POST /_mock/delay    {"path"?, "method"?, "hold": true or a name, "count"?=1}   the request waits, before
                     the store acts on it, until /_mock/release (at most HOLD_LIMIT_S)
POST /_mock/drop     {"path"?, "method"?, "count"?=1}   close the connection without an answer
                     {"clear": true} takes back every drop still scripted and lets through at once the
                     resends a dropped request or a lost answer would still swallow (see core)
POST /_mock/late     {"path"?, "method"?, "ms"?, "lose"?, "count"?=1}   the store acts on the request at
                     once and only its answer waits `ms`; with "lose": true the answer never comes (the
                     connection closes after the store acted), as an answer lost on the way back;
                     {"clear": true} takes back every late or lost answer still scripted;
                     with "status" (and "message", "body", "raw", "headers" as for /fail) the store
                     acts and that answer goes back instead of its own
POST /_mock/late     {"path"?, "method"?, "hold": true or a name, "count"?=1}   the store acts at once and
                     the answer waits until /_mock/release (at most HOLD_LIMIT_S, a guard against a hang)
POST /_mock/release  {"hold"?: name}  the held answers (of that name, else all) go out now, also
                     those whose request has not come yet
POST /_mock/offline  {"seconds"?}    refuse connections on the public port, for a time or until /online;
                     answers {"ok": true, "requests": n}: n requests were logged before it
POST /_mock/online   answers as /offline, once the port listens again
POST /_mock/clock    {"now": "2026-12-15T01:30:00.000Z"}  the store's clock reads that time now and
                     runs on from it (opening state, order times, today's reports and stock);
                     {"now": null} goes back to the computer's clock. /reset keeps it.
GET  /_mock/log      every request so far (method, path, query, headers, body, json; time, and for
                     those the store handled acted and answered: when it came, when the store had
                     acted on it and when its answer was sent, in seconds since 1970; cut: the
                     client hung up before the whole answer was sent; a multipart body also as
                     "form" [{name, value}] and "files" [{name, filename, contentType, size, data}])
POST /_mock/log/clear
POST /_mock/reset    {"seed"?}        back to the seed fixture (or the given seed object)
GET  /_mock/state    the whole in-memory data, for assertions
POST /_mock/staff    {"username", "permissions"?, "role"?}  changes a staff account in place; unlike
                     "reset" it keeps every token, so a signed-in client sees it at its next profile read
POST /_mock/store    {key: value, ...}  sets keys of the store map (e.g. {"suspended": true}); a key
                     given null is removed
POST /_mock/update   the update list and files to serve (area_update)
POST /_mock/web      a new website order waiting for its phone call (empty body)
POST /_mock/confirm  the newest website order waiting for its call, confirmed by phone as from another PC
POST /_mock/counter  a new Pending counter order (empty body)
POST /_mock/order    {order}  adds the order, or replaces the one with its "_id"; times may be {"minutesAgo": n}
POST /_mock/status   {"id", "status"}  sets an order's status as another PC would (no step rules);
                     {"statuses": {id: status, ...}} sets several at once, so no poll sees part of them
POST /_mock/price?name=Burger%20classique&price=450[&size=L]
                     the dish of that name priced at `price` whole dinars from now on: its own price
                     and that of its first size (the one its tile shows), or with `size` that size's;
                     the query's fields may also come as a JSON body
"""
import threading

import area_orders
import storemap
from core import HOLD_LIMIT_S, Reply, error


def _script(items, req, extra):
    body = req.json if isinstance(req.json, dict) else {}
    item = {"path": body.get("path"), "method": body.get("method"), "count": int(body.get("count", 1))}
    for key in extra:
        if key in body:
            item[key] = body[key]
    items.append(item)
    return Reply(200, {"ok": True})


def register(router, server):
    state = server.state

    def fail(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        if "status" not in body:
            return error(400, "status is required")
        return _script(state.failures, req, ("status", "message", "body", "raw", "retryAfter", "headers"))

    def delay(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        if holds(body):
            return hold(state.delays, body)
        return _script(state.delays, req, ("ms",))

    def drop(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        if body.get("clear") is True:
            with state.lock:
                state.drops.clear()
            return Reply(200, {"ok": True})
        return _script(state.drops, req, ())

    # The answers scripted as held, (name, release) each; a release is set by /_mock/release (and
    # by a reset, so that no answer stays held into the next test).
    held = []

    def holds(body):
        name = body.get("hold")
        return name is True or (isinstance(name, str) and bool(name))

    # Scripts a request (delays) or its answer (lates) to wait for /_mock/release of its name.
    def hold(scripts, body):
        release = threading.Event()
        with state.lock:
            held.append((body.get("hold"), release))
            scripts.append({"path": body.get("path"), "method": body.get("method"),
                            "count": int(body.get("count", 1)), "held": release})
        return Reply(200, {"ok": True})

    def release_held(name=None):
        with state.lock:
            releases = [entry for entry in held if name is None or entry[0] == name]
            held[:] = [entry for entry in held if entry not in releases]
        for _, release in releases:
            release.set()

    def late(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        if body.get("clear") is True:
            with state.lock:
                state.lates.clear()
            return Reply(200, {"ok": True})
        if holds(body):
            return hold(state.lates, body)
        if not body.get("lose") and "ms" not in body and "status" not in body:
            return error(400, "ms, lose or status is required")
        return _script(state.lates, req, ("ms", "lose", "status", "message", "body", "raw", "headers"))

    # How many requests came before the switch: a run tells by it which requests its server saw
    # before going offline and which after coming back.
    def switched():
        with state.lock:
            return Reply(200, {"ok": True, "requests": len(state.log)})

    def offline(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        server.go_offline(body.get("seconds"))
        return switched()

    def online(req, _):
        server.go_online()
        return switched()

    def clock(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        if "now" not in body:
            return error(400, "now is required")
        try:
            storemap.set_clock(body["now"])
        except (TypeError, ValueError):
            return error(400, "now must be an ISO 8601 time with its offset, or null")
        return Reply(200, {"ok": True, "now": storemap.iso(storemap.now())})

    def log(req, _):
        return Reply(200, list(state.log))

    def clear_log(req, _):
        state.log.clear()
        return Reply(200, {"ok": True})

    def release(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        release_held(body.get("hold"))
        return Reply(200, {"ok": True})

    def reset(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        release_held()
        state.reset(body.get("seed"))
        return Reply(200, {"ok": True})

    def dump(req, _):
        return Reply(200, state.data)

    def set_store(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        with state.lock:
            store = state.data["store"]
            for key, value in body.items():
                if value is None:
                    store.pop(key, None)
                else:
                    store[key] = value
        return Reply(200, {"ok": True})

    def set_staff(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        permissions = body.get("permissions")
        if permissions is not None and (not isinstance(permissions, list)
                                        or not all(isinstance(p, str) for p in permissions)):
            return error(400, "permissions must be a list of texts")
        with state.lock:
            for staff in state.data.get("staff", []):
                if staff.get("username") == body.get("username"):
                    if permissions is not None:
                        staff["permissions"] = list(permissions)
                    if isinstance(body.get("role"), str):
                        staff["role"] = body["role"]
                    return Reply(200, dict(staff))
        return error(404, "no staff account has that user name")

    def web_order(req, _):
        with state.lock:
            order = area_orders.new_order(
                state, source="online", type="pickup", customerName="Nadia Bensalem", customerPhone="0661 45 22 10",
                pickupTime="13:15", items=[{"itemName": "Tacos poulet", "price": 900, "quantity": 2,
                                            "customNotes": "Taille: XL | Sauces: Samouraï"},
                                           {"itemName": "Limonade 33cl", "price": 100, "quantity": 2,
                                            "customNotes": ""}])
        return Reply(200, order)

    def confirm_order(req, _):
        with state.lock:
            waiting = [o for o in state.data.get("orders", [])
                       if (o.get("source") or "online") == "online" and o.get("status") == "Pending"
                       and not o.get("confirmedAt")]
            if not waiting:
                return error(404, area_orders.ORDER_NOT_FOUND)
            order = max(waiting, key=lambda o: str(o.get("createdAt") or ""))
            others = [s for s in state.data.get("staff", []) if "orders.update" in s.get("permissions", [])]
            order["confirmedAt"] = area_orders.now_iso()
            order["confirmedBy"] = others[0]["name"] if others else state.data["owner"].get("name", "")
        return Reply(200, order)

    def counter_order(req, _):
        with state.lock:
            order = area_orders.new_order(
                state, source="counter", type="pickup", createdBy="Amina Haddad", confirmedAt=area_orders.now_iso(),
                items=[{"itemName": "Chawarma viande", "price": 550, "quantity": 1, "customNotes": "Sauces: Mayonnaise | Note: Sans oignons"},
                       {"itemName": "Thé à la menthe", "price": 120, "quantity": 1, "customNotes": ""}])
        return Reply(200, order)

    def set_price(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        fields = dict(body, **req.query)
        name, size = fields.get("name"), fields.get("size")
        try:
            price = int(fields.get("price"))
        except (TypeError, ValueError):
            return error(400, "price must be a whole number of dinars")
        with state.lock:
            for dish in state.data.get("menu", []):
                if dish.get("name") != name:
                    continue
                sizes = dish.get("sizes") or []
                if size is None:
                    dish["price"] = price
                    if sizes:
                        sizes[0]["price"] = price
                    return Reply(200, dict(dish))
                for entry in sizes:
                    if entry.get("name") == size:
                        entry["price"] = price
                        return Reply(200, dict(dish))
                return error(404, "the dish has no such size")
        return error(404, "no dish has that name")

    def put_order(req, _):
        body = req.json if isinstance(req.json, dict) else None
        if not body or not body.get("_id"):
            return error(400, "an order with an _id is required")
        order = area_orders.stamp(dict(body))
        with state.lock:
            orders = state.data.setdefault("orders", [])
            for i, old in enumerate(orders):
                if old.get("_id") == order["_id"]:
                    orders[i] = order
                    break
            else:
                orders.append(order)
        return Reply(200, order)

    def set_status(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        several = body.get("statuses")
        changes = several if isinstance(several, dict) else {body.get("id"): body.get("status", "")}
        with state.lock:
            orders = [area_orders.find(state, order_id) for order_id in changes]
            if any(order is None for order in orders) or not orders:
                return error(404, area_orders.ORDER_NOT_FOUND)
            for order, status in zip(orders, changes.values()):
                order["status"] = str(status)
        return Reply(200, orders[0] if len(orders) == 1 else orders)

    router.add("POST", "/_mock/web", web_order, auth=False)
    router.add("POST", "/_mock/confirm", confirm_order, auth=False)
    router.add("POST", "/_mock/counter", counter_order, auth=False)
    router.add("POST", "/_mock/order", put_order, auth=False)
    router.add("POST", "/_mock/price", set_price, auth=False)
    router.add("POST", "/_mock/status", set_status, auth=False)
    router.add("POST", "/_mock/fail", fail, auth=False)
    router.add("POST", "/_mock/delay", delay, auth=False)
    router.add("POST", "/_mock/drop", drop, auth=False)
    router.add("POST", "/_mock/late", late, auth=False)
    router.add("POST", "/_mock/release", release, auth=False)
    router.add("POST", "/_mock/offline", offline, auth=False)
    router.add("POST", "/_mock/online", online, auth=False)
    router.add("POST", "/_mock/clock", clock, auth=False)
    router.add("GET", "/_mock/log", log, auth=False)
    router.add("POST", "/_mock/log/clear", clear_log, auth=False)
    router.add("POST", "/_mock/reset", reset, auth=False)
    router.add("GET", "/_mock/state", dump, auth=False)
    router.add("POST", "/_mock/store", set_store, auth=False)
    router.add("POST", "/_mock/staff", set_staff, auth=False)
