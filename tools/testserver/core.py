"""The server core: HTTP handling, routing, state, the request log and scripted failures."""
import base64
import copy
import email.parser
import email.policy
import json
import re
import secrets
import socket
import threading
import time
import traceback
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


SERVER_ERROR = "Server error, please try again"
# The longest a scripted held answer waits for its release (see area_mock): only a hang ends it.
HOLD_LIMIT_S = 120


class Reply:
    """One answer: status, JSON payload (or raw bytes) and extra headers."""

    def __init__(self, status=200, body=None, headers=None, raw=None, content_type="application/json",
                 stream=None):
        self.status = status
        self.body = body
        self.headers = headers or {}
        self.raw = raw
        self.content_type = content_type
        # (chunk, count): the chunk sent count times without a Content-Length, the end of the
        # answer marked by closing the connection; the log entry counts the bytes "sent".
        self.stream = stream

    def payload(self):
        if self.raw is not None:
            return self.raw
        if self.body is None:
            return b""
        return json.dumps(self.body, ensure_ascii=False).encode("utf-8")


class Refused(Exception):
    """A request the store refuses, with the sentence it answers; handlers turn it into error(400, ...)."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


def error(status, message=None, headers=None):
    """A refusal. `message` is one of the store's sentences (the client's error table knows each one);
    without one the answer is an empty JSON object and the client shows its generic server error."""
    return Reply(status, {"message": message} if message is not None else {}, headers)


def idempotent(handler):
    """A write that is safe to repeat: a request whose "Idempotency-Key" already got a success gets
    that stored answer again and changes nothing, so a write sent twice (an answer lost on the way
    back, a save pressed again) is applied once. Refused answers are not stored: a retry is judged anew."""
    def wrapped(req, state):
        key = req.header("Idempotency-Key")
        if key:
            stored = state.idempotent.get(key)
            if stored is not None:
                return stored
        reply = handler(req, state)
        if key and 200 <= reply.status < 300:
            state.idempotent[key] = reply
        return reply
    return wrapped


class Request:
    def __init__(self, method, target, headers, body):
        self.method = method
        parts = urllib.parse.urlsplit(target)
        self.path = parts.path
        self.query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
        self.raw_query = parts.query
        self.headers = headers
        self.body = body
        self.params = {}
        self.account = None
        self.token = None
        self._json = None
        self._json_read = False
        self._form = None
        self._form_read = False

    def header(self, name, default=None):
        for key, value in self.headers:
            if key.lower() == name.lower():
                return value
        return default

    @property
    def json(self):
        if not self._json_read:
            self._json_read = True
            try:
                self._json = json.loads(self.body.decode("utf-8")) if self.body else None
            except (ValueError, UnicodeDecodeError):
                self._json = None
        return self._json

    @property
    def form(self):
        """A multipart/form-data body as {"fields": [{"name", "value"}], "files": [{"name", "filename",
        "contentType", "data" (bytes)}]}, parts in the order they arrived; None for any other body."""
        if not self._form_read:
            self._form_read = True
            self._form = parse_multipart(self.header("Content-Type", ""), self.body)
        return self._form

    def log_entry(self):
        try:
            text = self.body.decode("utf-8")
        except UnicodeDecodeError:
            text = None
        entry = {
            "method": self.method,
            "path": self.path,
            "query": self.raw_query,
            "headers": [[k, v] for k, v in self.headers],
            "body": text,
            "bodySize": len(self.body),
            "time": time.time(),
        }
        if self.json is not None:
            entry["json"] = self.json
        if self.form is not None:
            entry["form"] = self.form["fields"]
            entry["files"] = [{"name": f["name"], "filename": f["filename"], "contentType": f["contentType"],
                               "size": len(f["data"]), "data": base64.b64encode(f["data"]).decode("ascii")}
                              for f in self.form["files"]]
        return entry


def parse_multipart(content_type, body):
    """Parses a multipart/form-data body with the standard email parser; None when it is not one."""
    if not content_type.lower().startswith("multipart/form-data"):
        return None
    head = ("Content-Type: %s\r\nMIME-Version: 1.0\r\n\r\n" % content_type).encode("latin-1", "replace")
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
    if not message.is_multipart():
        return None
    fields, files = [], []
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        data = part.get_payload(decode=True) or b""
        filename = part.get_filename()
        if filename is None:
            fields.append({"name": name, "value": data.decode("utf-8", "replace")})
        else:
            files.append({"name": name, "filename": filename, "contentType": part.get_content_type(), "data": data})
    return {"fields": fields, "files": files}


class Router:
    def __init__(self):
        self.routes = []

    def add(self, method, pattern, handler, auth=True):
        """auth: the route needs a known bearer token (401 otherwise)."""
        self.routes.append((method, re.compile("^" + pattern + "$"), handler, auth))

    def match(self, method, path):
        allowed = False
        for m, regex, handler, auth in self.routes:
            found = regex.match(path)
            if found:
                if m == method:
                    return handler, found.groupdict(), auth
                allowed = True
        return None, None, allowed


class State:
    """Everything the server holds, guarded by one lock."""

    def __init__(self, seed_path, seeders=()):
        self.lock = threading.RLock()
        self.seed_path = seed_path
        self.seeders = list(seeders)   # functions of the areas that finish the seeded data at each reset
        self.base_url = None           # "http://127.0.0.1:<public port>", once listening
        self.reset()

    def reset(self, seed=None):
        with self.lock:
            if seed is None:
                with open(self.seed_path, encoding="utf-8") as f:
                    seed = json.load(f)
            self.seed = copy.deepcopy(seed)
            self.data = copy.deepcopy(seed)
            self.tokens = {}           # token -> {"kind": "owner"/"staff", "id": ..., "expires": t or None}
            self.log = []
            self.failures = []         # scripted failures, see area_mock
            self.delays = []
            self.drops = []
            self.lates = []            # the store acts at once, the answer comes late or never
            self.idempotent = {}       # Idempotency-Key -> Reply
            self.extra = {}            # free room for areas
            for seeder in self.seeders:
                seeder(self.data)

    def new_token(self, kind, account_id):
        token = secrets.token_hex(24)
        self.tokens[token] = {"kind": kind, "id": account_id, "expires": None}
        return token

    def account_for(self, token):
        entry = self.tokens.get(token)
        if entry is None:
            return None
        if entry["expires"] is not None and time.time() > entry["expires"]:
            del self.tokens[token]
            return None
        return entry


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZanvoTestServer/1.0"

    def log_message(self, fmt, *args):  # quiet
        pass

    def _handle(self):
        app = self.server.app
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        req = Request(self.command, self.path, list(self.headers.items()), body)
        control = req.path.startswith("/_mock/")
        self.log_entry = None
        if not control:
            self.log_entry = req.log_entry()
            with app.state.lock:
                app.state.log.append(self.log_entry)
        action = None if control else app.take_script(req)
        if action is not None:
            kind, value = action
            if kind == "drop":
                return self._hang_up()
            if kind == "delay":
                if value.get("held") is not None:
                    value["held"].wait(HOLD_LIMIT_S)
                else:
                    time.sleep(value["ms"] / 1000.0)
                action = app.take_failure(req)
            elif kind == "fail":
                return self._send(value)
        if action is not None:
            return self._send(action[1])
        reply = app.dispatch(req)
        self._stamp("acted")
        late = None if control else app.take_late(req)
        if late is not None:
            if late.get("lose"):
                app.drop_resends(req)
                return self._hang_up()
            if late.get("held") is not None:
                late["held"].wait(HOLD_LIMIT_S)
            else:
                time.sleep(float(late.get("ms", 0)) / 1000.0)
            if "status" in late:  # the store acted, and another answer went back
                reply = app.scripted_reply(late)
        self._send(reply)

    def _stamp(self, name):
        """The request log's entry gets the moment the store acted on it, or its answer was sent."""
        if self.log_entry is not None:
            with self.server.app.state.lock:
                self.log_entry[name] = time.time()

    def _hang_up(self):
        """Closes the connection without an answer."""
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _send(self, reply):
        self._stamp("answered")
        try:
            self._write(reply)
        except (BrokenPipeError, ConnectionResetError):  # the client went away: nothing to answer
            self.close_connection = True

    def _write_stream(self, reply):
        chunk, count = reply.stream
        self.close_connection = True
        self.send_response(reply.status)
        self.send_header("Content-Type", reply.content_type)
        self.send_header("Connection", "close")
        self.end_headers()
        sent = 0
        try:
            for _ in range(count):
                self.wfile.write(chunk)
                sent += len(chunk)
        except (BrokenPipeError, ConnectionResetError):
            if self.log_entry is not None:
                with self.server.app.state.lock:
                    self.log_entry["cut"] = True
        if self.log_entry is not None:
            with self.server.app.state.lock:
                self.log_entry["sent"] = sent

    def _write(self, reply):
        if reply.stream is not None:
            return self._write_stream(reply)
        data = reply.payload()
        self.send_response(reply.status)
        if data or reply.raw is not None:
            self.send_header("Content-Type", reply.content_type)
        self.send_header("Content-Length", str(len(data)))
        for key, value in reply.headers.items():
            self.send_header(key, str(value))
        self.end_headers()
        if self.command == "HEAD":
            return
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            # The client hung up before the whole answer was sent: marked in the request log.
            self.close_connection = True
            if self.log_entry is not None:
                with self.server.app.state.lock:
                    self.log_entry["cut"] = True

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_HEAD = _handle


class _HTTPServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.open_connections = set()
        self.connections_lock = threading.Lock()

    def process_request(self, request, client_address):
        with self.connections_lock:
            self.open_connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.connections_lock:
            self.open_connections.discard(request)
        super().shutdown_request(request)

    def drop_connections(self):
        """Cuts every open connection, as a lost network would."""
        with self.connections_lock:
            connections = list(self.open_connections)
        for conn in connections:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class StoreServer:
    """The public server on `port` (which can go offline) and an always-on control port."""

    def __init__(self, port, seed_path, areas):
        self.state = State(seed_path, [area.seed for area in areas if hasattr(area, "seed")])
        self.router = Router()
        for area in areas:
            area.register(self.router, self)
        self.httpd = self._listen(port)
        self.port = self.httpd.server_address[1]
        self.state.base_url = "http://127.0.0.1:%d" % self.port
        self.control = self._listen(0)
        self.control_port = self.control.server_address[1]
        self._online = threading.Event()
        self._online.set()
        # Set while the public port listens; cleared while it is closed.
        self._listening = threading.Event()
        self._listening.set()
        self._stopping = False
        self._offline_timer = None

    def _listen(self, port):
        httpd = _HTTPServer(("127.0.0.1", port), Handler)
        httpd.app = self
        return httpd

    # Scripted answers ---------------------------------------------------------------------
    def _take(self, items, req):
        for item in items:
            if item["path"] is not None and item["path"] != req.path:
                continue
            if item.get("method") and item["method"] != req.method:
                continue
            item["count"] -= 1
            if item["count"] <= 0:
                items.remove(item)
            return item
        return None

    # A client's network stack resends a request on its own when the connection closed before
    # any answer, so one dropped request is several connections in a row: each drop also
    # swallows the automatic resends that follow within a short window.
    RESEND_WINDOW_S = 1.0

    def _take_drop(self, req):
        now = time.monotonic()
        drops = self.state.drops
        for item in list(drops):
            if item.get("until") is not None and now > item["until"] and item["count"] <= 0:
                drops.remove(item)
        for item in drops:
            if item["path"] is not None and item["path"] != req.path:
                continue
            if item.get("method") and item["method"] != req.method:
                continue
            if item.get("until") is not None and now <= item["until"]:
                return item
            if item["count"] <= 0:
                continue
            item["count"] -= 1
            item["until"] = now + self.RESEND_WINDOW_S
            return item
        return None

    def drop_resends(self, req):
        """The client's own resends of a request whose answer was lost are lost too."""
        with self.state.lock:
            self.state.drops.append({"path": req.path, "method": req.method, "count": 0,
                                     "until": time.monotonic() + self.RESEND_WINDOW_S})

    def take_late(self, req):
        """The scripted late answer of `req` (see area_mock), after the store has acted on it."""
        with self.state.lock:
            return self._take(self.state.lates, req)

    def take_failure(self, req):
        with self.state.lock:
            item = self._take(self.state.failures, req)
        if item is None:
            return None
        return ("fail", self.scripted_reply(item))

    @staticmethod
    def scripted_reply(item):
        """A scripted answer: its status with its raw text (sent as HTML), with its JSON body, with
        the store's refusal of its message, or with nothing."""
        headers = dict(item.get("headers") or {})
        if item.get("retryAfter") is not None:
            headers["Retry-After"] = item["retryAfter"]
        if "raw" in item:
            return Reply(item["status"], headers=headers, raw=str(item["raw"]).encode("utf-8"),
                         content_type="text/html")
        if "body" in item:
            return Reply(item["status"], item["body"], headers)
        if item.get("message") is not None:
            return error(item["status"], item["message"], headers)
        return Reply(item["status"], None, headers)

    def take_script(self, req):
        with self.state.lock:
            drop = self._take_drop(req)
            if drop is not None:
                return ("drop", None)
            delay = self._take(self.state.delays, req)
        if delay is not None:
            return ("delay", delay)
        return self.take_failure(req)

    # Dispatch ---------------------------------------------------------------------------------
    def dispatch(self, req):
        handler, params, auth = self.router.match(req.method, req.path)
        if handler is None:
            if auth:  # the path exists with another method
                return error(405)
            return error(404)
        req.params = params
        with self.state.lock:
            if auth:
                header = req.header("Authorization", "")
                token = header[7:] if header.startswith("Bearer ") else ""
                account = self.state.account_for(token)
                if account is None:
                    return error(401)
                req.token = token
                req.account = account
            try:
                reply = handler(req, self.state)
                # The answer as it stands now: it is written after the lock is let go, and an
                # answer kept for an "Idempotency-Key" must not follow later changes of the record.
                reply.body = copy.deepcopy(reply.body)
                return reply
            except Exception:  # a bug in the test server shows as a 500, its trace on standard error
                traceback.print_exc()
                return error(500, SERVER_ERROR)

    # Offline and life cycle ----------------------------------------------------------------
    def go_offline(self, seconds=None):
        """Refuse connections on the public port, for `seconds` or until go_online."""
        self._online.clear()
        self._listening.clear()
        # Synchronous, so that once the command has answered no new connection is accepted.
        # (Handlers run on their own threads, never on the thread that serves the loop.)
        self.httpd.shutdown()
        self.httpd.drop_connections()
        if self._offline_timer:
            self._offline_timer.cancel()
            self._offline_timer = None
        if seconds:
            self._offline_timer = threading.Timer(seconds, self.go_online)
            self._offline_timer.daemon = True
            self._offline_timer.start()

    def go_online(self):
        # Returns once the port listens again, so a request sent after the command is answered.
        self._online.set()
        self._listening.wait(5)

    def serve_forever(self):
        threading.Thread(target=self.control.serve_forever, daemon=True).start()
        while not self._stopping:
            self.httpd.serve_forever(poll_interval=0.05)
            if self._stopping:
                break
            self.httpd.server_close()
            self._online.wait()
            if self._stopping:
                break
            self.httpd = self._listen(self.port)
            self._listening.set()

    def shutdown_all(self):
        self._stopping = True
        self._online.set()
        self._listening.set()
        try:
            self.httpd.server_close()
            self.control.server_close()
        except OSError:
            pass
