#!/usr/bin/env python3
"""Every "message" the server's code can send, read from the code itself (not run).

Usage: messages.py [FOLDER]   (default: this folder)
Prints a JSON list, one entry per place that sends a message: {"file", "line", "message"}, or
{"file", "line", "unresolved": source text} when the message is not a fixed text this reader can
follow (a literal, or a module-level name bound to one, here or imported from another module of the
folder). The places looked at: calls of `error(status, message)`, of `Refused(message)` (a refusal
that a handler answers with `error(400, refusal.message)`, which passes the sentence on) and dict
literals with a "message" key. The "/_mock/" control commands are the tests' own and are left out, and so are the two places
that only pass on a message they were given: `error` itself and the answers a test scripted.
"""
import ast
import json
import os
import sys

# (file, function): why its messages are not the server's own.
PASSED_ON = {
    ("core.py", "error"): "builds the answer from the message it is given",
    ("core.py", "scripted_reply"): "answers what a test scripted under /_mock/fail or /_mock/late",
}


def _constants(tree):
    found = {}
    for node in tree.body:
        if isinstance(node, ast.Assign) and isinstance(node.value, ast.Constant) and isinstance(node.value.value, str):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    found[target.id] = node.value.value
    return found


def _imports(tree):
    """Local name -> (module, name) of `from module import name [as local]`."""
    found = {}
    for node in tree.body:
        if isinstance(node, ast.ImportFrom) and node.module:
            for alias in node.names:
                found[alias.asname or alias.name] = (node.module, alias.name)
    return found


def _control_handlers(tree):
    """Names of the functions registered on "/_mock/" paths with router.add(method, path, handler)."""
    names = set()
    for node in ast.walk(tree):
        if (isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute) and node.func.attr == "add"
                and len(node.args) >= 3 and isinstance(node.args[1], ast.Constant)
                and str(node.args[1].value).startswith("/_mock/") and isinstance(node.args[2], ast.Name)):
            names.add(node.args[2].id)
    return names


class _Reader(ast.NodeVisitor):
    def __init__(self, name, skip, resolve):
        self.name, self.skip, self.resolve = name, skip, resolve
        self.found = []
        self.function = None

    def visit_FunctionDef(self, node):
        if node.name in self.skip:
            return
        outer, self.function = self.function, node.name
        self.generic_visit(node)
        self.function = outer

    def visit_Call(self, node):
        callee = node.func.id if isinstance(node.func, ast.Name) else getattr(node.func, "attr", None)
        if callee in ("error", "Refused"):
            at = 1 if callee == "error" else 0
            message = node.args[at] if len(node.args) > at else None
            for keyword in node.keywords:
                if keyword.arg == "message":
                    message = keyword.value
            passed_on = callee == "error" and isinstance(message, ast.Attribute) and message.attr == "message"
            if not passed_on:  # error(400, refusal.message): the sentence was read at its Refused(...)
                self._message(message, node)
        self.generic_visit(node)

    def visit_Dict(self, node):
        for key, value in zip(node.keys, node.values):
            if isinstance(key, ast.Constant) and key.value == "message":
                self._message(value, node)
        self.generic_visit(node)

    def _message(self, value, node):
        if value is None or (isinstance(value, ast.Constant) and value.value is None):
            return  # an answer without a message
        entry = {"file": self.name, "line": node.lineno}
        text = self.resolve(value)
        if text is None:
            entry["unresolved"] = ast.unparse(value)
        else:
            entry["message"] = text
        self.found.append(entry)


def read(folder):
    trees = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".py") and name != os.path.basename(__file__):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                trees[name] = ast.parse(f.read(), filename=name)
    constants = {name[:-3]: _constants(tree) for name, tree in trees.items()}
    imports = {name[:-3]: _imports(tree) for name, tree in trees.items()}

    def lookup(module, name, depth=0):
        if name in constants.get(module, {}):
            return constants[module][name]
        source = imports.get(module, {}).get(name)
        if source and depth < 5:
            return lookup(source[0], source[1], depth + 1)
        return None

    found = []
    for name, tree in trees.items():
        skip = _control_handlers(tree) | {f for (file, f) in PASSED_ON if file == name}

        def resolve(value, module=name[:-3]):
            if isinstance(value, ast.Constant) and isinstance(value.value, str):
                return value.value
            if isinstance(value, ast.Name):
                return lookup(module, value.id)
            return None

        reader = _Reader(name, skip, resolve)
        reader.visit(tree)
        found.extend(reader.found)
    return found


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    print(json.dumps(read(sys.argv[1] if len(sys.argv) > 1 else here), ensure_ascii=False, indent=1))
