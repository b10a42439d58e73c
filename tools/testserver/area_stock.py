"""The store's stock: ingredients, recipes, movements and daily use, under /api/stock.

Every write answers with the whole stock summary. The summary's computed fields follow the last
14 days of use: `avgDaily` (use per day), `daysLeft` (-1 without use), `toBuy` (what `coverDays`
days of that use need beyond what is left, a quantity below zero included, whole pieces), `status` ("out" at 0 or less, "low" below
`minQuantity`, else "ok"). Orders take their dishes' recipes out when they start cooking
("Preparing" or later) and put them back when cancelled. For the days before the stock's tracking
began (a stock created or imported lately), the use is what the store's cooked orders of those days
took through today's recipes; it counts in the averages and the daily use, never in the quantities.

The demo store's stock is empty. POST /_mock/stock {"stocked": true}, or "stocked": true in the
seed, fills a stock with recipes, low and out ingredients, six to buy and 30 days of history
(every kind of movement, over 300 rows, among them an order this PC took offline:
OFFLINE_ORDER_ID, once OFFLINE_TEMP_ID); {"id", "quantity"} sets what is left of one ingredient
(an "out" seen at the next poll). The stocked recipes include a line at 0, which takes nothing
out, and an ingredient (Frites) below zero; most dishes have no recipe.
"""
import datetime
import math
import secrets
import urllib.parse

from core import Refused, Reply, error, idempotent
from area_auth import INVALID_DATA
from storemap import ALGERIA, iso, now

NO_PERMISSION = "You do not have permission to do this"
NOT_FOUND = "Ingredient not found"
ALREADY_EXISTS = "This already exists"

UNITS = ("g", "ml", "pcs")
KINDS = ("restock", "waste", "count")
PREFIXES = ("item:", "sauce:", "extra:")
USE_DAYS = 14
COOKED = ("Preparing", "Ready", "Completed")
MAX_NAME = 60
MAX_NOTE = 120
DAY_MS = 24 * 3600 * 1000


def _stock(state):
    return state.data.setdefault("stock", {"ingredients": [], "recipes": {}, "movements": [], "trackingSince": 0})


def _ms(moment):
    return int(moment.timestamp() * 1000)


def _allowed(state, req, key):
    if req.account["kind"] == "owner":
        return True
    for staff in state.data.get("staff", []):
        if staff["_id"] == req.account["id"]:
            return key in (staff.get("permissions") or [])
    return False


def _find(stock, ingredient_id):
    for item in stock["ingredients"]:
        if item["id"] == ingredient_id:
            return item
    raise LookupError(ingredient_id)


def _moment(movement):
    try:
        return datetime.datetime.fromisoformat(movement["createdAt"].replace("Z", "+00:00"))
    except (KeyError, ValueError, AttributeError):
        return None


def _used(stock, ingredient_id, since):
    """Base units taken out by orders (less those put back) since `since`."""
    total = 0.0
    for m in stock["movements"]:
        if m.get("ingredientId") == ingredient_id and m["kind"] in ("order", "cancel"):
            moment = _moment(m)
            if moment is not None and moment >= since:
                total -= m["delta"]
    return total


def _sold_untracked(state, ingredient_id, since):
    """(moment, base units) of what the orders cooked from `since` until the stock's tracking began
    took of an ingredient through today's recipes: the store's sales stand for the use of the days
    before it kept its stock here, so a stock brought in today already knows what it needs."""
    stock = _stock(state)
    if not stock["ingredients"] or _ms(since) >= stock["trackingSince"]:
        return
    data = state.data
    for order in list(data.get("olderOrders", [])) + list(data.get("pastOrders", [])) + list(data.get("orders", [])):
        if order.get("status") not in COOKED:
            continue
        created = _moment({"createdAt": order.get("createdAt", "")})
        if created is None or created < since or _ms(created) >= stock["trackingSince"]:
            continue
        for recipe_line, amount in _order_lines(state, order):
            if recipe_line["ingredientId"] == ingredient_id and amount:
                yield created, amount


def summary(state):
    stock = _stock(state)
    since = now() - datetime.timedelta(days=USE_DAYS)
    ingredients = []
    for item in stock["ingredients"]:
        untracked = sum(amount for _, amount in _sold_untracked(state, item["id"], since))
        avg = max(_used(stock, item["id"], since) + untracked, 0.0) / USE_DAYS
        quantity = item["quantity"]
        record = dict(item)
        record["avgDaily"] = round(avg, 3)
        record["daysLeft"] = round(max(quantity, 0) / avg, 2) if avg > 0 else -1
        # What brings the ingredient to `coverDays` days of use, a quantity below zero (orders took
        # more than was recorded) included.
        need = max(avg * item["coverDays"] - quantity, 0) if avg > 0 else 0
        # Pieces are bought whole.
        record["toBuy"] = math.ceil(round(need, 3)) if item["unit"] == "pcs" else round(need, 3)
        record["status"] = "out" if quantity <= 0 else "low" if quantity < item["minQuantity"] else "ok"
        ingredients.append(record)
    return {"ingredients": ingredients, "recipes": stock["recipes"], "trackingSince": stock["trackingSince"]}


def _record(stock, item, kind, delta, note="", price=None, order_id=None, moment=None):
    movement = {"createdAt": iso(moment or now()), "ingredientId": item["id"], "name": item["name"],
                "kind": kind, "note": note, "delta": delta, "unit": item["unit"]}
    if price:
        movement["price"] = price
    if order_id:
        movement["orderId"] = order_id
    stock["movements"].append(movement)
    item["quantity"] = round(item["quantity"] + delta, 6)


# Checks ----------------------------------------------------------------------------------------
def _number(value, minimum=0.0, above=False):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or value != value \
            or value in (float("inf"), float("-inf")):
        raise Refused(INVALID_DATA)
    if value < minimum or (above and value <= minimum):
        raise Refused(INVALID_DATA)
    return value


def _text(value, limit, empty=True):
    if value is None:
        value = ""
    if not isinstance(value, str):
        raise Refused(INVALID_DATA)
    value = value.strip()
    if len(value) > limit or (not empty and not value):
        raise Refused(INVALID_DATA)
    return value


def _cover_days(value):
    if value is None:
        return 7
    if isinstance(value, bool) or not isinstance(value, (int, float)) or value != int(value) or not 1 <= value <= 60:
        raise Refused(INVALID_DATA)
    return int(value)


def _body(req):
    body = req.json
    if not isinstance(body, dict):
        raise Refused(INVALID_DATA)
    return body


def _new_ingredient(stock, body):
    name = _text(body.get("name"), MAX_NAME, empty=False)
    if body.get("unit") not in UNITS:
        raise Refused(INVALID_DATA)
    item = {"id": "ing-" + secrets.token_hex(6), "name": name, "unit": body["unit"],
            "quantity": _number(body.get("quantity", 0)), "minQuantity": _number(body.get("minQuantity", 0)),
            "coverDays": _cover_days(body.get("coverDays"))}
    if body.get("cost") is not None:
        item["cost"] = _number(body["cost"])
    return item


def _check_name_free(stock, name, own_id=None):
    for other in stock["ingredients"]:
        if other["id"] != own_id and other["name"].casefold() == name.casefold():
            raise Refused(ALREADY_EXISTS)


def _recipe_lines(stock, lines, ids=None):
    """Recipe lines checked whole; `ids` maps the ids the lines name onto ingredient ids."""
    if not isinstance(lines, list):
        raise Refused(INVALID_DATA)
    known = {item["id"] for item in stock["ingredients"]}
    checked = []
    for line in lines:
        if not isinstance(line, dict) or not isinstance(line.get("ingredientId"), str):
            raise Refused(INVALID_DATA)
        target = ids.get(line["ingredientId"]) if ids is not None else line["ingredientId"]
        if target not in known:
            raise Refused(NOT_FOUND)
        checked.append({"ingredientId": target, "quantity": _number(line.get("quantity"))})
    return checked


def _key(value):
    if not isinstance(value, str) or not value.startswith(PREFIXES) or len(value) <= len(value.split(":")[0]) + 1:
        raise Refused(INVALID_DATA)
    return value


# Orders ----------------------------------------------------------------------------------------
def _order_lines(state, order):
    stock = _stock(state)
    for line in order.get("items") or []:
        for recipe_line in stock["recipes"].get("item:" + str(line.get("itemName", ""))) or []:
            yield recipe_line, recipe_line["quantity"] * (line.get("quantity") or 1)


def on_status(state, order, status):
    """Takes an order's recipes out when it starts cooking, and puts them back when it is cancelled.
    Orders created before the stock's tracking began take nothing."""
    stock = _stock(state)
    taken = state.extra.setdefault("stockTaken", set())
    created = _moment({"createdAt": order.get("createdAt", "")})
    if created is None or _ms(created) < stock["trackingSince"] or not stock["ingredients"]:
        return
    order_id = order.get("_id")
    if status in ("Preparing", "Ready", "Completed") and order_id not in taken:
        kind, sign = "order", -1
        taken.add(order_id)
    elif status == "Cancelled" and order_id in taken:
        kind, sign = "cancel", 1
        taken.discard(order_id)
    else:
        return
    for recipe_line, amount in list(_order_lines(state, order)):
        if not amount:
            continue
        try:
            item = _find(stock, recipe_line["ingredientId"])
        except LookupError:
            continue
        _record(stock, item, kind, sign * amount, order_id=order_id)


# The stocked demo ---------------------------------------------------------------------------------
def stocked(state):
    state.data["stock"] = stocked_stock()


def seed(data):
    """A seed with "stocked": true (the batch tour's) starts with the stocked demo's stock."""
    if data.get("stocked") is True:
        data["stock"] = stocked_stock()


def stocked_stock():
    """A stock with recipes, low and out ingredients, six to buy and 30 days of history."""
    moment = now()
    stock = {"ingredients": [], "recipes": {}, "movements": [], "trackingSince": _ms(moment) - 30 * DAY_MS}
    rows = [  # id, name, unit, quantity now, minQuantity, coverDays, cost per base unit, use per day
        ("ing-flour", "Farine", "g", 5000, 4000, 7, 0.09, 900),
        ("ing-cheese", "Mozzarella", "g", 1200, 3000, 7, 1.2, 600),
        ("ing-tomato", "Sauce tomate", "ml", 0, 2000, 7, 0.25, 500),
        ("ing-chicken", "Poulet", "g", 2500, 2000, 5, 0.8, 700),
        ("ing-bread", "Pain tacos", "pcs", 14, 20, 3, 25, 12),
        ("ing-fries", "Frites", "g", -300, 4000, 7, 0.15, 1100),
        ("ing-oil", "Huile", "ml", 9000, 2000, 14, 0.3, 200),
        ("ing-harissa", "Harissa", "g", 600, 300, 10, 0.5, 40),
    ]
    for ingredient_id, name, unit, quantity, minimum, cover, cost, per_day in rows:
        item = {"id": ingredient_id, "name": name, "unit": unit, "quantity": 0, "minQuantity": minimum,
                "coverDays": cover, "cost": cost}
        stock["ingredients"].append(item)
        _stocked_history(stock, item, quantity, per_day, moment)
    stock["recipes"] = {
        "item:Pizza Margherita": [{"ingredientId": "ing-flour", "quantity": 250},
                                  {"ingredientId": "ing-cheese", "quantity": 120},
                                  {"ingredientId": "ing-tomato", "quantity": 80}],
        "item:Tacos poulet": [{"ingredientId": "ing-bread", "quantity": 1},
                              {"ingredientId": "ing-chicken", "quantity": 150},
                              {"ingredientId": "ing-fries", "quantity": 100}],
        "sauce:Harissa": [{"ingredientId": "ing-harissa", "quantity": 15}],
    }
    _seed_recipe_cases(stock)
    return stock


def _seed_recipe_cases(stock):
    """Recipes the recipes tab must show as they are: a line at 0 (a garnish not weighed yet) and an
    extra that the menu sells at two prices (Fromage: 100 DA on the pizza, 150 DA on the tacos)."""
    stock["recipes"]["item:Burger classique"] = [{"ingredientId": "ing-bread", "quantity": 1},
                                                 {"ingredientId": "ing-harissa", "quantity": 0}]
    stock["recipes"]["extra:Fromage"] = [{"ingredientId": "ing-cheese", "quantity": 40}]


# The stocked demo's history -------------------------------------------------------------------
# A counter order of the demo that this PC took while offline, as the temporary id it had then:
# a test or the tour puts the pair into the PC's order aliases, and the history names the order
# by its "L-" number.
OFFLINE_ORDER_ID = "o-6f2a9b1e4c7d0a0c"
OFFLINE_TEMP_ID = "local-5e1c0a7d9b3f2e48"
OFFLINE_ORDER_TAKES = {"ing-flour": 250, "ing-cheese": 120, "ing-tomato": 80}
SUPPLIER_NOTE = "Livraison Benali"


def _history_order_id(day):
    return "o-6e41b9d2c8%04x%06x" % (day, 0xa1b2c3 + day * 40993)


def _stocked_history(stock, item, quantity, per_day, moment):
    """30 days of one ingredient's movements, ending at `quantity`: the starting count, the orders
    of every day, a cancelled order put back, weekly deliveries (most with their price, the first
    with the supplier's note), a loss and an evening count, and the order this PC took offline."""
    def at(days, hours):
        return moment - datetime.timedelta(days=days, hours=hours)

    cost = item["cost"]
    rows = []  # kind, delta, note, price, order id, moment
    for day in range(29, -1, -1):
        rows.append(("order", -per_day, "", None, _history_order_id(day), at(day, 2)))
    portion = max(round(per_day / 10), 1)
    rows.append(("order", -portion, "", None, "o-6e41b9d2c8ffff0c1a9e", at(5, 4)))
    rows.append(("cancel", portion, "", None, "o-6e41b9d2c8ffff0c1a9e", at(5, 3)))
    for week, day in enumerate((28, 21, 14, 7)):
        amount = per_day * 7
        price = round(cost * amount) if week != 2 else None
        rows.append(("restock", amount, SUPPLIER_NOTE if week == 0 else "", price, None, at(day, 9)))
    rows.append(("waste", -portion, "Périmé", None, None, at(10, 1)))
    rows.append(("count", -portion, "Inventaire du soir", None, None, at(3, 0.5)))
    if item["id"] in OFFLINE_ORDER_TAKES:
        rows.append(("order", -OFFLINE_ORDER_TAKES[item["id"]], "", None, OFFLINE_ORDER_ID, at(0, 1)))
    start = quantity - sum(row[1] for row in rows)
    _record(stock, item, "count", start, note="start", moment=moment - datetime.timedelta(days=30))
    for kind, delta, note, price, order_id, when in sorted(rows, key=lambda row: row[5]):
        _record(stock, item, kind, delta, note, price, order_id, when)


# Routes ----------------------------------------------------------------------------------------
def register(router, server):
    def guarded(key, write):
        def wrap(handler):
            def run(req, state):
                if not _allowed(state, req, key):
                    return error(403, NO_PERMISSION)
                try:
                    result = handler(req, state)
                except Refused as refusal:
                    status = 409 if refusal.message == ALREADY_EXISTS else 400
                    return error(status, refusal.message)
                except LookupError:
                    return error(404, NOT_FOUND)
                return result if result is not None else Reply(200, summary(state))
            return run
        return wrap

    view, manage = guarded("stock.view", False), guarded("stock.manage", True)

    @view
    def get_stock(req, state):
        return None

    @manage
    def import_stock(req, state):
        stock = _stock(state)
        if stock["ingredients"]:
            return error(409, ALREADY_EXISTS)
        body = _body(req)
        entries, recipes = body.get("ingredients"), body.get("recipes", [])
        if not isinstance(entries, list) or not entries or not isinstance(recipes, list):
            raise Refused(INVALID_DATA)
        staged = {"ingredients": [], "recipes": {}, "movements": [], "trackingSince": stock["trackingSince"]}
        ids = {}
        for entry in entries:
            if not isinstance(entry, dict) or not isinstance(entry.get("id"), str) or entry["id"] in ids:
                raise Refused(INVALID_DATA)
            item = _new_ingredient(staged, entry)
            _check_name_free(staged, item["name"])
            ids[entry["id"]] = item["id"]
            staged["ingredients"].append(item)
        for recipe in recipes:
            if not isinstance(recipe, dict):
                raise Refused(INVALID_DATA)
            key = _key(recipe.get("key"))
            lines = _recipe_lines(staged, recipe.get("lines"), ids)
            if lines:
                staged["recipes"][key] = lines
        if not staged["trackingSince"]:
            staged["trackingSince"] = _ms(now())
        for item in staged["ingredients"]:
            quantity, item["quantity"] = item["quantity"], 0
            _record(staged, item, "count", quantity, note="start")
        state.data["stock"] = staged
        return None

    @manage
    def add_ingredient(req, state):
        stock = _stock(state)
        item = _new_ingredient(stock, _body(req))
        _check_name_free(stock, item["name"])
        quantity, item["quantity"] = item["quantity"], 0
        stock["ingredients"].append(item)
        if not stock["trackingSince"]:
            stock["trackingSince"] = _ms(now())
        _record(stock, item, "count", quantity, note="start")
        return None

    @manage
    def update_ingredient(req, state):
        stock = _stock(state)
        item = _find(stock, urllib.parse.unquote(req.params["id"]))
        body = _body(req)
        name = _text(body.get("name"), MAX_NAME, empty=False)
        minimum = _number(body.get("minQuantity", item["minQuantity"]))
        cover = _cover_days(body.get("coverDays", item["coverDays"]))
        cost = _number(body["cost"]) if body.get("cost") is not None else None
        _check_name_free(stock, name, item["id"])
        item.update({"name": name, "minQuantity": minimum, "coverDays": cover})
        if cost is not None:
            item["cost"] = cost
        return None

    @manage
    def remove_ingredient(req, state):
        stock = _stock(state)
        item = _find(stock, urllib.parse.unquote(req.params["id"]))
        stock["ingredients"].remove(item)
        stock["movements"] = [m for m in stock["movements"] if m.get("ingredientId") != item["id"]]
        for key in list(stock["recipes"]):
            lines = [line for line in stock["recipes"][key] if line["ingredientId"] != item["id"]]
            if lines:
                stock["recipes"][key] = lines
            else:
                del stock["recipes"][key]
        return None

    @manage
    def move(req, state):
        stock = _stock(state)
        item = _find(stock, urllib.parse.unquote(req.params["id"]))
        body = _body(req)
        kind = body.get("kind")
        if kind not in KINDS:
            raise Refused(INVALID_DATA)
        quantity = _number(body.get("quantity"), above=kind != "count")
        note = _text(body.get("note"), MAX_NOTE)
        price = None
        if kind == "restock" and body.get("price") is not None:
            price = _number(body["price"])
        if kind == "restock":
            _record(stock, item, "restock", quantity, note, price)
            if price:
                item["cost"] = price / quantity
        elif kind == "waste":
            _record(stock, item, "waste", -quantity, note)
        else:
            _record(stock, item, "count", quantity - item["quantity"], note)
        return None

    @manage
    def restock(req, state):
        stock = _stock(state)
        body = _body(req)
        lines = body.get("lines")
        note = _text(body.get("note"), MAX_NOTE)
        if not isinstance(lines, list) or not lines:
            raise Refused(INVALID_DATA)
        checked = []  # every line first, then the movements, or nothing
        for line in lines:
            if not isinstance(line, dict) or not isinstance(line.get("ingredientId"), str):
                raise Refused(INVALID_DATA)
            item = _find(stock, line["ingredientId"])
            quantity = _number(line.get("quantity"), above=True)
            price = _number(line["price"]) if line.get("price") is not None else None
            checked.append((item, quantity, price))
        for item, quantity, price in checked:
            _record(stock, item, "restock", quantity, note, price)
            if price:
                item["cost"] = price / quantity
        return None

    @manage
    def set_recipe(req, state):
        stock = _stock(state)
        body = _body(req)
        key = _key(body.get("key"))
        lines = _recipe_lines(stock, body.get("lines"))
        if lines:
            stock["recipes"][key] = lines
        else:
            stock["recipes"].pop(key, None)
        return None

    def _query_int(req, name, low, high):
        try:
            value = int(req.query.get(name, ""))
        except (ValueError, TypeError):
            raise Refused(INVALID_DATA)
        if not low <= value <= high:
            raise Refused(INVALID_DATA)
        return value

    @view
    def movements(req, state):
        stock = _stock(state)
        limit = _query_int(req, "limit", 1, 1000)
        ingredient = req.query.get("ingredient", "")
        kind = req.query.get("kind", "")
        rows = [m for m in stock["movements"]
                if (not ingredient or m.get("ingredientId") == ingredient) and (not kind or m["kind"] == kind)]
        rows.sort(key=lambda m: m["createdAt"], reverse=True)
        answer = [{k: v for k, v in m.items() if k != "ingredientId"} for m in rows[:limit]]
        return Reply(200, answer)

    @view
    def usage(req, state):
        stock = _stock(state)
        item = _find(stock, req.query.get("ingredient", ""))
        days = _query_int(req, "days", 1, 365)
        today = now().astimezone(ALGERIA).date()
        used = {}
        for m in stock["movements"]:
            if m.get("ingredientId") == item["id"] and m["kind"] in ("order", "cancel"):
                moment = _moment(m)
                if moment is not None:
                    day = moment.astimezone(ALGERIA).date()
                    used[day] = used.get(day, 0) - m["delta"]
        first = datetime.datetime.combine(today - datetime.timedelta(days=days - 1), datetime.time(), ALGERIA)
        for moment, amount in _sold_untracked(state, item["id"], first):
            day = moment.astimezone(ALGERIA).date()
            used[day] = used.get(day, 0) + amount
        rows = []
        for offset in range(days - 1, -1, -1):
            day = today - datetime.timedelta(days=offset)
            rows.append({"day": day.isoformat(), "used": round(max(used.get(day, 0), 0), 3)})
        return Reply(200, rows)

    def mock_stock(req, state):
        body = req.json or {}
        if body.get("stocked"):
            stocked(state)
        if "id" in body:
            _find(_stock(state), body["id"])["quantity"] = body.get("quantity", 0)
        return Reply(200, summary(state))

    router.add("GET", "/api/stock", get_stock)
    router.add("POST", "/api/stock/import", import_stock)
    # Every change of the stock is safe to repeat with its "Idempotency-Key".
    router.add("POST", "/api/stock/ingredients", idempotent(add_ingredient))
    router.add("PUT", "/api/stock/ingredients/(?P<id>[^/]+)", idempotent(update_ingredient))
    router.add("DELETE", "/api/stock/ingredients/(?P<id>[^/]+)", idempotent(remove_ingredient))
    router.add("POST", "/api/stock/ingredients/(?P<id>[^/]+)/movements", idempotent(move))
    router.add("POST", "/api/stock/restock", idempotent(restock))
    router.add("PUT", "/api/stock/recipes", idempotent(set_recipe))
    router.add("GET", "/api/stock/movements", movements)
    router.add("GET", "/api/stock/usage", usage)
    router.add("POST", "/_mock/stock", mock_stock, auth=False)
