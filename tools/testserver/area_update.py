"""The signed update list and its files, as a test hands them in.

POST /_mock/update {"list": text or null, "files": {"<name>": "<base64 bytes>"}, "stream": bytes}
    replaces the served list (null: none) and the served files; with "stream" the list is that
    many bytes of white space instead, sent without a Content-Length (64 KiB at a time)
GET /api/desktop/update          the list handed in, else 404 (the demo store has none)
GET /api/desktop/files/<name>    the bytes handed in under that name (files are named by their
                                 SHA-256), else 404
"""
import base64
import binascii

from core import Reply, error


def _update(state):
    return state.extra.setdefault("update", {"list": None, "files": {}})


def register(router, server):
    state = server.state

    def hand_in(req, _):
        body = req.json if isinstance(req.json, dict) else {}
        listed = body.get("list")
        if listed is not None and not isinstance(listed, str):
            return error(400, "list must be text or null")
        stream = body.get("stream")
        if stream is not None and (not isinstance(stream, int) or isinstance(stream, bool) or stream < 0):
            return error(400, "stream must be a byte count")
        files = {}
        for name, data in (body.get("files") or {}).items():
            try:
                files[name] = base64.b64decode(data, validate=True)
            except (binascii.Error, TypeError):
                return error(400, "files must hold base64 text")
        with state.lock:
            update = _update(state)
            update["list"] = listed
            update["files"] = files
            update["stream"] = stream
        return Reply(200, {"ok": True})

    def update_list(req, state):
        stream = _update(state).get("stream")
        if stream is not None:
            chunk = b" " * 65536
            return Reply(200, stream=(chunk, stream // len(chunk)), content_type="application/json")
        listed = _update(state)["list"]
        if listed is None:
            return error(404)
        return Reply(200, raw=listed.encode("utf-8"))

    def update_file(req, state):
        data = _update(state)["files"].get(req.params["name"])
        if data is None:
            return error(404)
        return Reply(200, raw=data, content_type="application/octet-stream")

    router.add("POST", "/_mock/update", hand_in, auth=False)
    router.add("GET", "/api/desktop/update", update_list, auth=False)
    router.add("GET", "/api/desktop/files/(?P<name>[^/]+)", update_file, auth=False)
