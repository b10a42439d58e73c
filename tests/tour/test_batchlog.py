#!/usr/bin/env python3
"""The batch run's stock and history checks on a good log and on logs with one fault each."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import batchlog  # noqa: E402

GOOD = """[tour] pos delivery, empty fields: lines=1 lastQty=2 cash='' total=950 canCreate=no
[tour] stock before: 8 ingredients, 6 to buy, total quantity 18014.0
[tour] receive form rows: 6, list height 280 of content 336, room 297
[tour] receive: 5 line(s) chosen
[tour] stock after: 8 ingredients, 2 to buy, total quantity 31221.0
[tour] history All, first page: 200 orders (200 distinct), more=yes, first=o-6f2a9b1e4c7d0a14
[tour] history after Load more: 237 orders (237 distinct), more=no, first=o-6f2a9b1e4c7d0a14
[tour] search #7D0A0C
[tour] history search by number: 1 orders (1 distinct), more=no, first=o-6f2a9b1e4c7d0a0c
[tour] history search by phone 0661 21 00 00: 26 orders (26 distinct), more=no, first=o-78262ae28b7c227b
[tour] history search 'pizza': 0 orders (0 distinct), more=no, first=-
[tour] history query cleared: 200 orders (200 distinct), more=yes, first=o-6f2a9b1e4c7d0a14""".split("\n")
RECEIVED = 13207.0


def changed(old, new):
    """The good log with the one line that starts with `old` replaced by `new` (None: dropped)."""
    lines = []
    for line in GOOD:
        if line.startswith(old):
            if new is not None:
                lines.append(new)
        else:
            lines.append(line)
    assert len(lines) != len(GOOD) or lines != GOOD, old
    return lines


class Stock(unittest.TestCase):
    def test_good_log(self):
        self.assertEqual(batchlog.stock_problems(GOOD, RECEIVED), [])
        self.assertEqual(batchlog.stock_problems(GOOD), [])

    def test_list_fits_the_room_below_the_title_bar(self):
        form = "[tour] receive form"
        for line in (form + " rows: 6, list height 280 of content 336, room 325",
                     form + " rows: 6, list height 336 of content 336, room 500",
                     form + " rows: 6, list height 280 of content 336, room 300",
                     form + " rows: 6, list height 56 of content 336, room 90"):
            with self.subTest(line):
                self.assertEqual(batchlog.stock_problems(changed(form, line), RECEIVED), [])

    def test_faults(self):
        form = "[tour] receive form"
        cases = [
            ("list not capped", form, form + " rows: 6, list height 336 of content 336, room 300", None, "list height 336"),
            ("list capped too low", form, form + " rows: 6, list height 316 of content 336", None, "list height 316"),
            ("list lower than its room", form, form + " rows: 6, list height 224 of content 336, room 325", None,
             "list height 224, expected 280"),
            ("list taller than its room", form, form + " rows: 6, list height 325 of content 336, room 325", None,
             "list height 325, expected 280"),
            ("a row cut at the list's foot", form, form + " rows: 6, list height 300 of content 336, room 325", None,
             "list height 300, expected 280"),
            ("rows short", form, form + " rows: 5, list height 280 of content 280", None, "rows: 5"),
            ("no list", form, form + " rows: -, list height - of content -", None, "rows: -"),
            ("all lines chosen", "[tour] receive:", "[tour] receive: 6 line(s) chosen", None, "6 line(s) chosen"),
            ("too few to buy", "[tour] stock before",
             "[tour] stock before: 8 ingredients, 5 to buy, total quantity 18014.0", None, "needs 6 to scroll"),
            ("an ingredient lost", "[tour] stock after",
             "[tour] stock after: 7 ingredients, 2 to buy, total quantity 31221.0", None, "7 ingredients after"),
            ("nothing received", "[tour] stock after",
             "[tour] stock after: 8 ingredients, 6 to buy, total quantity 18014.0", None, "not above"),
            ("a line short", "[tour] stock after",
             "[tour] stock after: 8 ingredients, 2 to buy, total quantity 31220.0", RECEIVED, "grew by 13206.0"),
            ("no after line", "[tour] stock after", None, None, "no stock line 'after'"),
        ]
        for name, old, new, received, expected in cases:
            with self.subTest(name):
                problems = batchlog.stock_problems(changed(old, new), received)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_restocked_adds_up_the_restock_requests(self):
        requests = [{"method": "GET", "path": "/api/stock", "json": None},
                    {"method": "POST", "path": "/api/stock/restock",
                     "json": {"lines": [{"ingredientId": "a", "quantity": 7700}, {"ingredientId": "b", "quantity": 1.5}],
                              "note": ""}}]
        self.assertEqual(batchlog.restocked(requests), 7701.5)
        self.assertIsNone(batchlog.restocked(requests[:1]))


class History(unittest.TestCase):
    def test_good_log(self):
        self.assertEqual(batchlog.history_problems(GOOD), [])

    def test_faults(self):
        h = "[tour] history "
        cases = [
            ("an order twice", h + "after Load more",
             h + "after Load more: 237 orders (236 distinct), more=no, first=o-6f2a9b1e4c7d0a14", "236 distinct"),
            ("first page not full", h + "All", h + "All, first page: 199 orders (199 distinct), more=no, first=o-6f2a9b1e4c7d0a14",
             "expected 200, more=yes"),
            ("no second page", h + "after Load more",
             h + "after Load more: 200 orders (200 distinct), more=no, first=o-6f2a9b1e4c7d0a14", "more than 200"),
            ("number finds nothing", h + "search by number",
             h + "search by number: 0 orders (0 distinct), more=no, first=-", "search by number: no order"),
            ("number finds another order", h + "search by number",
             h + "search by number: 1 orders (1 distinct), more=no, first=o-6f2a9b1e4c7d0a0d", "does not end with"),
            ("term in lower case", "[tour] search #", "[tour] search #7d0a0c", "six upper-case"),
            ("empty term", "[tour] search #", "[tour] search #", "six upper-case"),
            ("phone finds nothing", h + "search by phone",
             h + "search by phone 0661 21 00 00: 0 orders (0 distinct), more=no, first=-", "phone 0661 21 00 00: no order"),
            ("pizza finds one", h + "search 'pizza'",
             h + "search 'pizza': 1 orders (1 distinct), more=no, first=o-1", "expected 0, no, -"),
            ("cleared shows another first", h + "query cleared",
             h + "query cleared: 200 orders (200 distinct), more=yes, first=o-2", "the first page began with"),
            ("a line missing", h + "query cleared", None, "no history line 'query cleared'"),
        ]
        for name, old, new, expected in cases:
            with self.subTest(name):
                problems = batchlog.history_problems(changed(old, new))
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
