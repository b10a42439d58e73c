"""The store map and its menu."""
from core import Reply, error
from area_auth import SUSPENDED


def register(router, server):
    def store(req, state):
        if state.data["store"].get("suspended"):
            return error(403, SUSPENDED)
        return Reply(200, state.data["store"])

    def menu(req, state):
        return Reply(200, state.data.get("menu", []))

    router.add("GET", "/api/store", store)
    router.add("GET", "/api/store/menu", menu)
