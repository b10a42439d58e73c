"""The store map and its menu."""
from core import Reply, error
from area_auth import SUSPENDED
from storemap import store_map


def menu_order(dish):
    """The menu's order: by category, then by name, letter case aside."""
    return (str(dish.get("category") or "").casefold(), str(dish.get("name") or "").casefold())


def register(router, server):
    def store(req, state):
        if state.data["store"].get("suspended"):
            return error(403, SUSPENDED)
        return Reply(200, store_map(state))

    def menu(req, state):
        return Reply(200, sorted(state.data.get("menu", []), key=menu_order))

    router.add("GET", "/api/store", store)
    router.add("GET", "/api/store/menu", menu)
