"""Control commands for tests, under "/_mock/" (also served on the always-on control port).

POST /_mock/fail     {"path", "method"?, "status", "message"?, "body"?, "retryAfter"?, "headers"?, "raw"?, "count"?=1}
                     "body": a JSON answer; "raw": a text answer as it is (not JSON)
POST /_mock/delay    {"path"?, "method"?, "ms", "count"?=1}
POST /_mock/drop     {"path"?, "method"?, "count"?=1}   close the connection without an answer
POST /_mock/offline  {"seconds"?}    refuse connections on the public port, for a time or until /online
POST /_mock/online
GET  /_mock/log      every request so far (method, path, query, headers, body, json; cut: the
                     client hung up before the whole answer was sent; a multipart body also as
                     "form" [{name, value}] and "files" [{name, filename, contentType, size, data}])
POST /_mock/log/clear
POST /_mock/reset    {"seed"?}        back to the seed fixture (or the given seed object)
GET  /_mock/state    the whole in-memory data, for assertions
POST /_mock/store    {key: value, ...}  sets keys of the store map (e.g. {"suspended": true}); a key
                     given null is removed
POST /_mock/update   the update list and files to serve (area_update)
"""
from core import Reply, error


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
        return _script(state.delays, req, ("ms",))

    def drop(req, _):
        return _script(state.drops, req, ())

    def offline(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        server.go_offline(body.get("seconds"))
        return Reply(200, {"ok": True})

    def online(req, _):
        server.go_online()
        return Reply(200, {"ok": True})

    def log(req, _):
        return Reply(200, list(state.log))

    def clear_log(req, _):
        state.log.clear()
        return Reply(200, {"ok": True})

    def reset(req, _):
        body = req.json if isinstance(req.json, dict) else {}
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

    router.add("POST", "/_mock/fail", fail, auth=False)
    router.add("POST", "/_mock/delay", delay, auth=False)
    router.add("POST", "/_mock/drop", drop, auth=False)
    router.add("POST", "/_mock/offline", offline, auth=False)
    router.add("POST", "/_mock/online", online, auth=False)
    router.add("GET", "/_mock/log", log, auth=False)
    router.add("POST", "/_mock/log/clear", clear_log, auth=False)
    router.add("POST", "/_mock/reset", reset, auth=False)
    router.add("GET", "/_mock/state", dump, auth=False)
    router.add("POST", "/_mock/store", set_store, auth=False)
