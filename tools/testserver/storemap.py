"""The store map as the server answers it: the stored store plus the fields it works out on each answer.

- `openState`: from the open switch `isOpen` and the opening hours `hours` ({"opens": "HH:MM",
  "closes": "HH:MM"}, Algeria time; a closing time at or before the opening time closes after
  midnight; no hours: open all day). Open: {"open": true, "closesAt"}; closed by the switch:
  {"open": false, "reason": "manual"}; closed by the hours: {"open": false, "reason": "schedule",
  "nextOpen"}. Times are ISO 8601 UTC timestamps. A stored `openState` (set by a test) wins.
- `ownerName`: the owner's name; `publicUrl`: the store's public page on this server, at
  "/s/" + slug. A stored value of either wins (an empty one included).
- `suspended`, which tests set to suspend the store, is not sent.
"""
import datetime

ALGERIA = datetime.timezone(datetime.timedelta(hours=1))


def iso(moment):
    """An aware datetime as the server writes times: UTC, milliseconds, "Z"."""
    return moment.astimezone(datetime.timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")


# The store's clock runs this far from the computer's: zero unless a harness set it (/_mock/clock),
# as when the client runs at another hour under a faked clock that this server does not share.
_clock_offset = datetime.timedelta(0)


def now():
    return datetime.datetime.now(datetime.timezone.utc) + _clock_offset


def set_clock(text):
    """The store's clock reads `text` (ISO 8601 with its offset or "Z") from now on; None: the computer's."""
    global _clock_offset
    if text is None:
        _clock_offset = datetime.timedelta(0)
        return
    moment = datetime.datetime.fromisoformat(str(text).replace("Z", "+00:00"))
    if moment.tzinfo is None:
        raise ValueError("a time without its offset")
    _clock_offset = moment - datetime.datetime.now(datetime.timezone.utc)


def _clock(text):
    try:
        hours, minutes = (int(part) for part in str(text).split(":"))
    except ValueError:
        return None
    if not (0 <= hours <= 24 and 0 <= minutes < 60):
        return None
    return datetime.timedelta(hours=hours, minutes=minutes)


def open_state(store, moment):
    if store.get("isOpen") is False:
        return {"open": False, "reason": "manual"}
    hours = store.get("hours") or {}
    opens, closes = _clock(hours.get("opens")), _clock(hours.get("closes"))
    if opens is None or closes is None:
        return {"open": True}
    local = moment.astimezone(ALGERIA)
    midnight = local.replace(hour=0, minute=0, second=0, microsecond=0)
    starts = []
    for days in (-1, 0, 1):
        start = midnight + datetime.timedelta(days=days) + opens
        end = midnight + datetime.timedelta(days=days) + closes
        if end <= start:
            end += datetime.timedelta(days=1)
        if start <= local < end:
            return {"open": True, "closesAt": iso(end)}
        if start > local:
            starts.append(start)
    return {"open": False, "reason": "schedule", "nextOpen": iso(min(starts))}


def store_map(state, moment=None):
    store = dict(state.data["store"])
    store.pop("suspended", None)  # the tests' switch (/_mock/store), not a field of the map
    if "openState" not in store:
        store["openState"] = open_state(store, moment or now())
    store.setdefault("ownerName", state.data.get("owner", {}).get("name", ""))
    if "publicUrl" not in store and state.base_url:
        store["publicUrl"] = "%s/s/%s" % (state.base_url, store.get("slug", ""))
    return store
