#!/usr/bin/env python3
"""Checks every #include against the layer table that cmake/sources.cmake writes.

Table rows (tab-separated):
  scope  NAME  PATTERN  DEPS...   files matched by PATTERN belong to NAME, which
                                  may include its own headers and those of DEPS
                                  and of everything they use in turn
  headers NAME HEADER...          system headers that only users of NAME include
A PATTERN is a folder (its files), a folder ending in /** (all below it) or one
file; the narrowest pattern wins. Exits 1 naming each forbidden include.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".c", ".rc"}


def load(table):
    scopes, deps, headers = [], {}, {}
    for line in Path(table).read_text().splitlines():
        cols = line.split("\t")
        if cols[0] == "scope":
            scopes.append((cols[2], cols[1]))
            deps[cols[1]] = [d for d in cols[3:] if d]
        elif cols[0] == "headers":
            for h in cols[2:]:
                headers[h.lower()] = cols[1]
    return scopes, deps, headers


def owner(scopes, rel):
    """The scope name of a repository-relative file, or None."""
    best, rank = None, None
    for pattern, name in scopes:
        if pattern == rel:
            r = (3, len(pattern))
        elif "/" in rel and rel.rsplit("/", 1)[0] == pattern:
            r = (2, len(pattern))
        elif pattern.endswith("/**") and rel.startswith(pattern[:-2]):
            r = (1, len(pattern))
        else:
            continue
        if rank is None or r > rank:
            best, rank = name, r
    return best


def closure(deps, name):
    seen, todo = set(), [name]
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(deps.get(n, []))
    return seen


def main():
    root, table, stamp = Path(sys.argv[1]).resolve(), sys.argv[2], sys.argv[3]
    scopes, deps, headers = load(table)
    tops = sorted({p.split("/")[0] for p, _ in scopes})
    problems = []
    for top in tops:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            me = owner(scopes, rel)
            if me is None:
                problems.append(f"{rel}: no layer row covers this file (cmake/sources.cmake)")
                continue
            allowed = closure(deps, me)
            with open(path, encoding="latin-1") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, name = m.groups()
                    if kind == "<":
                        needs = headers.get(name.lower())
                        if needs and needs not in allowed:
                            problems.append(f"{rel}:{number}: {me} may not include <{name}> "
                                            f"(only users of {needs} may)")
                        continue
                    found = [c for c in (path.parent / name, root / "src" / name,
                                         root / "tests" / name) if c.is_file()]
                    if not found:
                        problems.append(f"{rel}:{number}: \"{name}\" not found")
                        continue
                    target = owner(scopes, found[0].resolve().relative_to(root).as_posix())
                    if target not in allowed:
                        problems.append(f"{rel}:{number}: {me} may not include \"{name}\" "
                                        f"(layer {target}); it may use "
                                        + " ".join(sorted(allowed - {me})))
    if problems:
        print("forbidden includes: a layer includes only headers of the layers below it",
              file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    Path(stamp).write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
