"""What the batch run's log says about its stock and history steps.

Each function takes the run's "[tour] " lines in order and returns a list of what is wrong
(empty when everything is as expected).

    stock_problems(lines, restocked(requests))   # requests: the server's request log (requests.json)
    history_problems(lines)
"""
import re

ROW = 56          # px, one line of the delivery-receipt form
MAX_LIST = 360    # px, the form's list at most
SCROLLS_FROM = 6  # lines to buy that make the form's list scroll

STOCK = re.compile(r"^\[tour\] stock (?P<tag>.*): (?P<ingredients>\d+) ingredients, (?P<to_buy>\d+) to buy, "
                   r"total quantity (?P<total>-?\d+\.\d)$")
MIN_LIST = ROW    # px, the form's list at the least (one row), however low the window
FORM = re.compile(r"^\[tour\] receive form rows: (?P<rows>\S+), list height (?P<height>\S+) of content "
                  r"(?P<content>[^,\s]+)(?:, room (?P<room>\S+))?$")
CHOSEN = re.compile(r"^\[tour\] receive: (?P<chosen>\d+) line\(s\) chosen$")
HISTORY = re.compile(r"^\[tour\] history (?P<tag>.*): (?P<orders>\d+) orders \((?P<distinct>\d+) distinct\), "
                     r"more=(?P<more>yes|no), first=(?P<first>\S+)$")
SEARCH = re.compile(r"^\[tour\] search #(?P<term>.*)$")

FIRST_PAGE = "All, first page"
MORE = "after Load more"
BY_NUMBER = "search by number"
BY_PHONE = "search by phone 0661 21 00 00"
NO_MATCH = "search 'pizza'"
CLEARED = "query cleared"
HISTORY_TAGS = [FIRST_PAGE, MORE, BY_NUMBER, BY_PHONE, NO_MATCH, CLEARED]
HISTORY_PAGE = 200


def restocked(requests):
    """The quantities the run's restock requests carried, added up (None without such a request)."""
    bodies = [r.get("json") for r in requests
              if r.get("method") == "POST" and r.get("path", "").split("?")[0] == "/api/stock/restock"]
    if not bodies:
        return None
    return sum(float(line.get("quantity", 0)) for body in bodies if isinstance(body, dict)
               for line in body.get("lines") or [] if isinstance(line, dict))


def _matches(lines, pattern):
    """(index, match) of every line the pattern matches, in order."""
    return [(i, m) for i, m in ((i, pattern.match(line)) for i, line in enumerate(lines)) if m]


def _number(text):
    try:
        return float(text)
    except ValueError:
        return None


def stock_problems(lines, received=None):
    """The stock phase: the form's list for the n lines to buy of the "before" line (56 px each, at
    most 360 px high, in whole rows), n - 1 lines chosen, and an "after" line with as many ingredients and a total
    larger by what was received (`received`, when known; else just larger)."""
    problems = []
    stock = {m.group("tag"): (i, m) for i, m in _matches(lines, STOCK)}
    form = _matches(lines, FORM)
    chosen = _matches(lines, CHOSEN)
    for tag in ("before", "after"):
        if tag not in stock:
            problems.append("no stock line %r" % tag)
    if not form:
        problems.append("no receive form line")
    if not chosen:
        problems.append("no receive line")
    if problems:
        return problems

    before_at, before = stock["before"]
    after_at, after = stock["after"]
    (form_at, form), (chosen_at, chosen) = form[0], chosen[0]
    if not before_at < form_at < chosen_at < after_at:
        problems.append("the stock lines are out of order (before, form, chosen, after)")

    n = int(before.group("to_buy"))
    if n < SCROLLS_FROM:
        problems.append("%d ingredient(s) to buy before the delivery, the receipt form needs %d to scroll"
                        % (n, SCROLLS_FROM))
    rows, height, content = (_number(form.group(k)) for k in ("rows", "height", "content"))
    if rows != n:
        problems.append("receive form rows: %s, expected %d" % (form.group("rows"), n))
    if content != ROW * n:
        problems.append("receive form content %s, expected %d" % (form.group("content"), ROW * n))
    # At most 360 px, and no more than the room the window leaves it below its title bar (when the
    # log gives that room), but never under one row; where the lines do not all fit, whole rows only.
    room = _number(form.group("room")) if form.group("room") else None
    cap = MAX_LIST if room is None else min(MAX_LIST, max(MIN_LIST, room))
    wanted = ROW * n if ROW * n <= cap else max(1, int(cap // ROW)) * ROW
    if height is None or abs(height - wanted) > 1:
        problems.append("receive form list height %s, expected %d" % (form.group("height"), wanted))
    if int(chosen.group("chosen")) != max(n - 1, 0):
        problems.append("%s line(s) chosen, expected %d" % (chosen.group("chosen"), max(n - 1, 0)))

    if after.group("ingredients") != before.group("ingredients"):
        problems.append("%s ingredients after the delivery, %s before"
                        % (after.group("ingredients"), before.group("ingredients")))
    gained = float(after.group("total")) - float(before.group("total"))
    if received is None:
        if gained <= 0:
            problems.append("total quantity %s after the delivery, not above %s"
                            % (after.group("total"), before.group("total")))
    elif abs(gained - received) > 0.1 + 1e-9:  # each total is written to one decimal
        problems.append("total quantity grew by %.1f, the delivery brought %.1f" % (gained, received))
    return problems


def history_problems(lines):
    """The history phase: no order twice on any line; a full first page with more to come, a second
    page added; the search by number finds the order it was taken from, the phone search finds some,
    "pizza" none; clearing the search shows the first page again."""
    problems = []
    found = _matches(lines, HISTORY)
    history = {}
    for _, m in found:
        if m.group("orders") != m.group("distinct"):
            problems.append("history %s: %s orders but %s distinct" % (m.group("tag"), m.group("orders"),
                                                                       m.group("distinct")))
        history.setdefault(m.group("tag"), m)
    tags = [m.group("tag") for _, m in found]
    missing = [tag for tag in HISTORY_TAGS if tag not in history]
    if missing:
        return problems + ["no history line %r" % tag for tag in missing]
    if tags != HISTORY_TAGS:
        problems.append("history lines %s, expected %s" % (tags, HISTORY_TAGS))

    def orders(tag):
        return int(history[tag].group("orders"))

    first = history[FIRST_PAGE]
    if orders(FIRST_PAGE) != HISTORY_PAGE or first.group("more") != "yes":
        problems.append("history %s: %d orders, more=%s; expected %d, more=yes"
                        % (FIRST_PAGE, orders(FIRST_PAGE), first.group("more"), HISTORY_PAGE))
    if orders(MORE) <= HISTORY_PAGE:
        problems.append("history %s: %d orders, expected more than %d" % (MORE, orders(MORE), HISTORY_PAGE))

    searches = _matches(lines, SEARCH)
    term = searches[0][1].group("term") if searches else None
    if term is None:
        problems.append("no search line")
    elif not re.fullmatch(r"[0-9A-Z]{6}", term):
        problems.append("search term %r, expected six upper-case characters of an order's number" % term)
    if orders(BY_NUMBER) < 1:
        problems.append("history %s: no order found" % BY_NUMBER)
    elif term and not history[BY_NUMBER].group("first").lower().endswith(term.lower()):
        problems.append("history %s: first order %s does not end with %s"
                        % (BY_NUMBER, history[BY_NUMBER].group("first"), term))
    if orders(BY_PHONE) < 1:
        problems.append("history %s: no order found" % BY_PHONE)
    nothing = history[NO_MATCH]
    if (orders(NO_MATCH), nothing.group("more"), nothing.group("first")) != (0, "no", "-"):
        problems.append("history %s: %d orders, more=%s, first=%s; expected 0, no, -"
                        % (NO_MATCH, orders(NO_MATCH), nothing.group("more"), nothing.group("first")))
    if history[CLEARED].group("first") != first.group("first"):
        problems.append("history %s: first order %s, the first page began with %s"
                        % (CLEARED, history[CLEARED].group("first"), first.group("first")))
    return problems
