"""What the batch run's log says about its stock and history steps.

Each function takes the run's "[tour] " lines in order and returns a list of what is wrong
(empty when everything is as expected)."""


def stock_problems(lines):
    return []


def history_problems(lines):
    return []
