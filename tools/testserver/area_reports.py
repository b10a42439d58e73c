"""The period summary: GET /api/reports/summary?from=YYYY-MM-DD&to=YYYY-MM-DD&group=day|week.

Computed from the server's orders (the past orders of the history and the live ones) by the Algeria
calendar (UTC+1), with the figures of the period just before, of the same length. Cancelled orders
count apart; a dish's cost is known when its menu record has a `prepCost` above 0 (its preparation cost,
plus ingredients at a third of the price it sold at), which gives the coverage, profit and margin.
The history's past orders cover the last two weeks or so; "olderOrders", made at each reset unless the
seed gives them, carries the report back to 60 days ago (closed orders only the summary reads). They
also sell a dish taken off the menu since (its category is empty in the summary), and the completed
ones carry "readyAt", the moment the kitchen marked them ready, which gives the preparation time.
"""
import datetime
import random
import re

from core import Reply, Refused, error
from area_queued import NO_PERMISSION, _may
from storemap import iso, now as _now

INVALID_RANGE = "Invalid date range"
DAY = re.compile(r"^\d{4}-\d{2}-\d{2}$")
SOURCES = ("online", "counter", "phone")
TYPES = ("pickup", "delivery")
HISTORY_DAYS = 60
INGREDIENTS = 1 / 3
RETIRED_DISH = {"name": "Pizza quatre saisons", "price": 1200}


def seed(data):
    _mark_ready(data.get("pastOrders", []), random.Random(29))
    if isinstance(data.get("olderOrders"), list):
        return
    rng = random.Random(25)
    dishes = [d for d in data.get("menu", []) if d.get("name")] or [{"name": "Pizza Margherita", "price": 1050}]
    staff = [s.get("name", "") for s in data.get("staff", []) if s.get("name")] or ["Amina Haddad"]
    times = [_local(o) for o in data.get("pastOrders", [])]
    times = [t for t in times if t is not None]
    today = (_now() + datetime.timedelta(hours=1)).date()
    start = min(t.date() for t in times) if times else today
    older = []
    day = start - datetime.timedelta(days=1)
    while (today - day).days < HISTORY_DAYS:
        for _ in range(rng.randint(6, 16)):
            local = datetime.datetime(day.year, day.month, day.day, rng.choice([11, 12, 12, 13, 13, 14, 18, 19, 19,
                                                                              20, 20, 21, 22]), rng.randint(0, 59))
            lines = []
            for _ in range(rng.randint(1, 3)):
                dish = RETIRED_DISH if rng.random() < 0.04 else rng.choice(dishes)
                lines.append({"itemName": dish["name"], "price": int(dish.get("price", 0) or 0),
                              "quantity": rng.randint(1, 3), "customNotes": ""})
            kind = rng.choice(["pickup", "pickup", "delivery"])
            source = rng.choice(["online", "online", "counter", "phone"])
            fee = 200 if kind == "delivery" else 0
            order = {"_id": "o-%016x" % rng.getrandbits(64),
                     "status": "Cancelled" if rng.random() < 0.12 else "Completed",
                     "source": source, "type": kind,
                     "customerPhone": "05%02d %02d %02d %02d" % tuple(rng.randint(0, 99) for _ in range(4)),
                     "createdAt": iso((local - datetime.timedelta(hours=1)).replace(tzinfo=datetime.timezone.utc)),
                     "items": lines, "deliveryFee": fee,
                     "totalPrice": sum(line["price"] * line["quantity"] for line in lines) + fee}
            if source == "counter":
                order["createdBy"] = rng.choice(staff)
            older.append(order)
        day -= datetime.timedelta(days=1)
    _mark_ready(older, rng)
    data["olderOrders"] = older


def _mark_ready(orders, rng):
    """Gives completed orders without one a "readyAt" 6 to 25 minutes after they were taken."""
    for order in orders:
        start = _local({"createdAt": order.get("confirmedAt") or order.get("createdAt")})
        if order.get("status") == "Completed" and not order.get("readyAt") and start is not None:
            ready = start - datetime.timedelta(hours=1) + datetime.timedelta(minutes=rng.randint(6, 25))
            order["readyAt"] = iso(ready.replace(tzinfo=datetime.timezone.utc))


def _day(text):
    if not isinstance(text, str) or not DAY.match(text):
        raise Refused(INVALID_RANGE)
    try:
        return datetime.date.fromisoformat(text)
    except ValueError:
        raise Refused(INVALID_RANGE)


def _local(order):
    text = str(order.get("createdAt") or "")
    try:
        moment = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    except ValueError:
        return None
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=datetime.timezone.utc)
    return moment.astimezone(datetime.timezone.utc) + datetime.timedelta(hours=1)


def _orders(state):
    found = []
    for order in (list(state.data.get("olderOrders", [])) + list(state.data.get("pastOrders", []))
                  + list(state.data.get("orders", []))):
        moment = _local(order)
        if moment is not None:
            found.append((moment, order))
    return found


def _within(orders, first, last):
    return [(m, o) for m, o in orders if first <= m.date() <= last]


def _week(day):
    year, week, _ = day.isocalendar()
    return "%04d-W%02d" % (year, week)


def _costs(menu):
    return {d.get("name"): float(d["prepCost"]) for d in menu if d.get("name") and (d.get("prepCost") or 0) > 0}


def _unit_cost(costs, line):
    return costs[line["itemName"]] + float(line.get("price") or 0) * INGREDIENTS


def _figures(orders, costs):
    sold = [o for _, o in orders if o.get("status") != "Cancelled"]
    revenue = sum(float(o.get("totalPrice") or 0) for o in sold)
    lines_revenue = known = cost = 0.0
    for order in sold:
        for line in order.get("items", []):
            value = float(line.get("price") or 0) * float(line.get("quantity") or 0)
            lines_revenue += value
            if line.get("itemName") in costs:
                known += value
                cost += _unit_cost(costs, line) * float(line.get("quantity") or 0)
    profit = known - cost
    return {
        "revenue": round(revenue),
        "orders": len(sold),
        "average": round(revenue / len(sold)) if sold else 0,
        "coverage": round(known / lines_revenue * 100, 1) if lines_revenue else 0,
        "profit": round(profit),
        "margin": round(profit / known * 100, 1) if known else 0,
        "cancelled": sum(1 for _, o in orders if o.get("status") == "Cancelled"),
    }


def _quantities(orders, costs=None):
    found = {}
    for _, order in orders:
        if order.get("status") == "Cancelled":
            continue
        for line in order.get("items", []):
            name = line.get("itemName", "")
            entry = found.setdefault(name, {"quantity": 0, "revenue": 0.0, "cost": 0.0})
            entry["quantity"] += int(line.get("quantity") or 0)
            if costs is not None and name in costs:
                entry["cost"] += _unit_cost(costs, line) * float(line.get("quantity") or 0)
            entry["revenue"] += float(line.get("price") or 0) * float(line.get("quantity") or 0)
    return found


def _insights(totals, previous, figures):
    """The findings of the period, in the order to show, with tones of every kind ("tip" for a hint)."""
    items, by_source, by_type, categories = (figures["items"], figures["bySource"], figures["byType"],
                                             figures["categories"])
    found = []
    if not totals["orders"]:
        if previous["orders"]:
            found.append({"key": "emptyPrev", "tone": "bad", "vars": {"n": previous["orders"]}})
        else:
            found.append({"key": "empty", "tone": "info"})
        return found
    if not previous["revenue"]:
        found.append({"key": "revenueNew", "tone": "info", "vars": {"money": totals["revenue"]}})
    else:
        change = (totals["revenue"] - previous["revenue"]) / abs(previous["revenue"]) * 100
        if abs(change) < 3:
            found.append({"key": "revenueFlat", "tone": "info", "vars": {"money": previous["revenue"]}})
        else:
            found.append({"key": "revenueUp" if change > 0 else "revenueDown", "tone": "good" if change > 0 else "bad",
                          "vars": {"pct": abs(change), "money": previous["revenue"]}})
    cancelled = figures["cancelled"]
    placed = totals["orders"] + cancelled["orders"]
    if placed and cancelled["orders"] / placed >= 0.1:
        found.append({"key": "cancelHigh", "tone": "bad",
                      "vars": {"n": cancelled["orders"], "pct": cancelled["orders"] / placed * 100,
                               "money": cancelled["revenue"]}})
    hours = figures["hours"]
    pairs = [(hours[h]["orders"] + hours[(h + 1) % 24]["orders"], -h) for h in range(24)]
    busiest, start = max(pairs)
    if busiest:
        found.append({"key": "peak", "tone": "info",
                      "vars": {"from": -start, "to": (-start + 2) % 24, "pct": busiest / totals["orders"] * 100}})
    if items:
        top = items[0]
        dish_revenue = sum(i["revenue"] for i in items)
        found.append({"key": "topItem", "tone": "good",
                      "vars": {"name": top["name"], "n": top["quantity"],
                               "pct": top["revenue"] / dish_revenue * 100 if dish_revenue else 0}})
    if categories and totals["revenue"]:
        found.append({"key": "topCategory", "tone": "info",
                      "vars": {"name": categories[0]["name"], "pct": categories[0]["revenue"] / totals["revenue"] * 100}})
    days = [s for s in figures["series"] if s["revenue"]] if figures["group"] == "day" else []
    if len(figures["series"]) > 1 and days:
        best = max(days, key=lambda s: s["revenue"])
        found.append({"key": "bestDay", "tone": "good", "vars": {"date": best["key"], "money": best["revenue"]}})
    online = next((s for s in by_source if s["source"] == "online"), None)
    if online and online["orders"] and totals["revenue"]:
        found.append({"key": "online", "tone": "info", "vars": {"pct": online["revenue"] / totals["revenue"] * 100}})
    elif not online or not online["orders"]:
        found.append({"key": "onlineNone", "tone": "tip"})
    delivery = next((t for t in by_type if t["type"] == "delivery"), None)
    if delivery and delivery["orders"]:
        found.append({"key": "delivery", "tone": "info",
                      "vars": {"pct": delivery["orders"] / totals["orders"] * 100, "money": delivery["fees"]}})
    if figures["prep"]["orders"]:
        found.append({"key": "prep", "tone": "info", "vars": {"n": figures["prep"]["minutes"]}})
    if figures["byStaff"]:
        top = figures["byStaff"][0]
        found.append({"key": "topStaff", "tone": "good",
                      "vars": {"name": top["name"], "money": top["revenue"], "n": top["orders"]}})
    if 0 < totals["coverage"] < 90:
        found.append({"key": "profitPartial", "tone": "info",
                      "vars": {"money": totals["profit"], "pct": totals["margin"], "pct2": totals["coverage"]}})
    elif totals["coverage"]:
        found.append({"key": "profit", "tone": "good", "vars": {"money": totals["profit"], "pct": totals["margin"]}})
    found.append({"key": "noExpenses", "tone": "tip"})
    return found


def summary(state, first, last, group):
    everything = _orders(state)
    length = (last - first).days + 1
    before_last = first - datetime.timedelta(days=1)
    before_first = before_last - datetime.timedelta(days=length - 1)
    now_orders = _within(everything, first, last)
    before_orders = _within(everything, before_first, before_last)
    menu = state.data.get("menu", [])
    costs = _costs(menu)
    categories = {d.get("name"): d.get("category", "") for d in menu}
    packs = {d.get("name") for d in menu if d.get("packItems")}

    now = _figures(now_orders, costs)
    before = _figures(before_orders, costs)
    sold = [(m, o) for m, o in now_orders if o.get("status") != "Cancelled"]
    cancelled = [o for _, o in now_orders if o.get("status") == "Cancelled"]

    first_seen = {}
    for moment, order in sorted(everything, key=lambda pair: pair[0]):
        phone = "".join(str(order.get("customerPhone") or "").split())
        if phone and order.get("status") != "Cancelled":
            first_seen.setdefault(phone, moment.date())
    phones = {"".join(str(o.get("customerPhone") or "").split()) for _, o in sold} - {""}
    new = sum(1 for p in phones if first_seen.get(p, first) >= first)

    series = {}
    day = first
    while day <= last:
        key = day.isoformat() if group == "day" else _week(day)
        series.setdefault(key, {"key": key, "revenue": 0, "orders": 0})
        day += datetime.timedelta(days=1)
    hours = [{"hour": h, "orders": 0, "revenue": 0} for h in range(24)]
    weekdays = {n: {"weekday": n, "revenue": 0, "days": 0} for n in range(1, 8)}
    day = first
    while day <= last:
        weekdays[day.isoweekday()]["days"] += 1
        day += datetime.timedelta(days=1)
    for moment, order in sold:
        value = float(order.get("totalPrice") or 0)
        key = moment.date().isoformat() if group == "day" else _week(moment.date())
        series[key]["revenue"] += value
        series[key]["orders"] += 1
        hours[moment.hour]["orders"] += 1
        hours[moment.hour]["revenue"] += value
        weekdays[moment.date().isoweekday()]["revenue"] += value

    quantities = _quantities(now_orders, costs)
    previous_quantities = _quantities(before_orders)
    items = []
    for name, entry in quantities.items():
        price_known = name in costs and entry["revenue"]
        item = {
            "name": name,
            "quantity": entry["quantity"],
            "revenue": round(entry["revenue"]),
            "margin": round((entry["revenue"] - entry["cost"]) / entry["revenue"] * 100, 1)
            if price_known else None,
        }
        earlier = previous_quantities.get(name, {}).get("quantity", 0)
        if earlier:
            item["previousQuantity"] = earlier
        items.append(item)
    items.sort(key=lambda i: (-i["revenue"], i["name"]))
    by_category = {}
    for item in items:
        name = "Packs" if item["name"] in packs else categories.get(item["name"], "")
        entry = by_category.setdefault(name, {"name": name, "revenue": 0, "quantity": 0})
        entry["revenue"] += item["revenue"]
        entry["quantity"] += item["quantity"]

    def split(field, keys):
        rows = []
        for key in keys:
            chosen = [o for _, o in sold if o.get(field) == key]
            rows.append({field: key, "orders": len(chosen),
                         "revenue": round(sum(float(o.get("totalPrice") or 0) for o in chosen))})
        return rows

    by_source = split("source", SOURCES)
    by_type = split("type", TYPES)
    for row in by_type:
        row["fees"] = round(sum(float(o.get("deliveryFee") or 0) for _, o in sold if o.get("type") == row["type"]))
    staff = {}
    for _, order in sold:
        if order.get("source") == "counter" and order.get("createdBy"):
            entry = staff.setdefault(order["createdBy"], {"name": order["createdBy"], "revenue": 0, "orders": 0})
            entry["revenue"] += round(float(order.get("totalPrice") or 0))
            entry["orders"] += 1
    waits = []
    for moment, order in sold:
        ready = _local({"createdAt": order.get("readyAt")}) if order.get("readyAt") else None
        started = _local({"createdAt": order.get("confirmedAt")}) if order.get("confirmedAt") else moment
        if ready is not None and started is not None and ready >= started:
            waits.append((ready - started).total_seconds() / 60)
    prep = {"orders": len(waits), "minutes": round(sum(waits) / len(waits)) if waits else 0}
    statuses = {}
    for _, order in now_orders:
        statuses[order.get("status", "")] = statuses.get(order.get("status", ""), 0) + 1

    totals = {k: now[k] for k in ("revenue", "orders", "average", "coverage", "profit", "margin")}
    previous = {"from": before_first.isoformat(), "to": before_last.isoformat()}
    previous.update({k: before[k] for k in ("revenue", "orders", "average", "cancelled", "coverage", "profit")})
    figures = {
        "group": group,
        "cancelled": {"orders": len(cancelled),
                      "revenue": round(sum(float(o.get("totalPrice") or 0) for o in cancelled))},
        "series": [dict(s, revenue=round(s["revenue"])) for s in series.values()],
        "hours": [dict(h, revenue=round(h["revenue"])) for h in hours],
        "items": items,
        "categories": sorted(by_category.values(), key=lambda c: -c["revenue"]),
        "bySource": by_source,
        "byType": by_type,
        "prep": prep,
        "byStaff": sorted(staff.values(), key=lambda s: -s["revenue"]),
    }
    return {
        "from": first.isoformat(),
        "to": last.isoformat(),
        "group": group,
        "totals": totals,
        "previous": previous,
        "customers": {"total": len(phones), "new": new, "returning": len(phones) - new},
        "cancelled": figures["cancelled"],
        "insights": _insights(totals, previous, figures),
        "series": figures["series"],
        "hours": figures["hours"],
        "weekdays": [dict(w, revenue=round(w["revenue"])) for w in weekdays.values()],
        "items": items,
        "categories": figures["categories"],
        "bySource": by_source,
        "byType": by_type,
        "prep": prep,
        "byStaff": figures["byStaff"],
        "byStatus": [{"status": k, "orders": v} for k, v in sorted(statuses.items())],
    }


def register(router, server):
    def get_summary(req, state):
        if not _may(state, req, "reports"):
            return error(403, NO_PERMISSION)
        try:
            first = _day(req.query.get("from", ""))
            last = _day(req.query.get("to", ""))
            group = req.query.get("group", "day")
            if group not in ("day", "week") or first > last:
                raise Refused(INVALID_RANGE)
        except Refused as refusal:
            return error(400, refusal.message)
        with state.lock:
            return Reply(200, summary(state, first, last, group))

    router.add("GET", "/api/reports/summary", get_summary)
