#!/usr/bin/env python3
r"""Turns one key exported by Wine's regedit (/E) into the text that
`hivexregedit --merge --prefix ROOT` stores faithfully.

    wine-reg-for-hivex.py --root ROOT [--rename FROM=TO]... [--drop KEY]...
                          EXPORT.reg OUT.reg

Wine writes UTF-16 with a byte order mark and CRLF, wraps long hex data
over lines ending in a backslash, and escapes \\ \" \n \r \0 in quoted
names and strings. hivexregedit reads bytes, knows only the escapes \\ and
\" (any other "\x" becomes "x") and stores a quoted string by encoding those
bytes as UTF-16LE: a string with a letter outside ASCII (several UTF-8 bytes)
or a control character would be stored wrong without a word. So:

- the output is UTF-8 with LF, each value on one line;
- a quoted string that is not plain printable ASCII is written as
  hex(1):UTF-16LE bytes with the closing NUL, exactly what Windows stores;
- key and value names stay UTF-8 text: hivex stores names from UTF-8.

Dropped, each reported on stderr as "dropped LINE: WHY: TEXT":
- keys not below ROOT (they would land in the wrong place of the hive) and
  keys named by --drop, with everything below them;
- values whose name holds a control character (\n \r \0): hivexregedit's
  grammar cannot name them;
- lines that are neither a key, a value, a blank line nor the header, and
  values whose data is neither a quoted string, dword:8 digits nor hex.
--rename replaces a key path's beginning (compared without case), e.g.
CurrentControlSet, which Wine stores as a key, by the ControlSet001 a hive
holds. Exit code 0 also when lines were dropped; 1 on unreadable input.
"""

import argparse
import re
import sys

HEADER = "Windows Registry Editor Version 5.00"
ESCAPES = {"\\": "\\", '"': '"', "n": "\n", "r": "\r", "0": "\0"}


def parse_quoted(text):
    """(decoded string, rest after the closing quote), or None."""
    if not text.startswith('"'):
        return None
    out = []
    i = 1
    while i < len(text):
        c = text[i]
        if c == '"':
            return "".join(out), text[i + 1 :]
        if c == "\\" and i + 1 < len(text):
            i += 1
            out.append(ESCAPES.get(text[i], text[i]))
        else:
            out.append(c)
        i += 1
    return None


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def plain(text):
    return all(" " <= c <= "~" for c in text)


def hex_bytes(data):
    return ",".join("%02x" % b for b in data)


def value_line(line):
    """The value line rewritten for hivexregedit, or (None, why)."""
    if line.startswith("@="):
        name, rest = None, line[1:]
    elif not line.startswith('"'):
        return None, "unexpected line"
    else:
        parsed = parse_quoted(line)
        if parsed is None:
            return None, "unreadable value name"
        name, rest = parsed
        if any(c in name for c in "\n\r\0"):
            return None, "value name with a control character"
    if not rest.startswith("="):
        return None, "no '=' after the value name"
    data = rest[1:]
    if data.startswith('"'):
        parsed = parse_quoted(data)
        if parsed is None or parsed[1].strip():
            return None, "unreadable string"
        text = parsed[0]
        data = quote(text) if plain(text) else "hex(1):" + hex_bytes((text + "\0").encode("utf-16-le"))
    elif re.fullmatch(r"dword:[0-9a-fA-F]{8}", data):
        pass
    elif re.fullmatch(r"hex(\([0-9a-fA-F]+\))?:[0-9a-fA-F,\s]*", data):
        data = re.sub(r"\s", "", data)
    else:
        return None, "unknown data form"
    return ("@" if name is None else quote(name)) + "=" + data, None


def under(path, key):
    low, key = path.lower(), key.lower()
    return low == key or low.startswith(key + "\\")


def convert(lines, root, renames, drops, report):
    out = [HEADER, ""]
    keep = False  # the current key goes to the output
    inside = False  # a key header was written and its block is open
    dropping = False  # the current key was dropped
    for number, line in lines:
        if line == HEADER and number == 1:
            continue
        if not line.strip():
            continue
        match = re.fullmatch(r"\[(.*)\]", line)
        if match and not line.startswith("[-"):
            path = match.group(1)
            for old, new in renames:
                if under(path, old):
                    path = new + path[len(old) :]
                    break
            why = None
            if not under(path, root):
                why = "key outside " + root
            elif any(under(path, d) for d in drops):
                why = "key left out on request"
            if why:
                report(number, why, line)
                keep, dropping = False, True
                continue
            if inside:
                out.append("")
            out.append("[" + path + "]")
            keep = inside = True
            dropping = False
            continue
        if not keep:
            # The values of a dropped key go with it, unreported.
            if not (dropping and line.startswith(("@", '"'))):
                report(number, "unexpected line", line)
            continue
        rewritten, why = value_line(line)
        if rewritten is None:
            report(number, why, line)
        else:
            out.append(rewritten)
    out.append("")
    return out


def logical_lines(text):
    """(first line number, line) with wrapped lines joined."""
    pending, start = None, 0
    for number, raw in enumerate(text.split("\n"), 1):
        line = raw.rstrip("\r")
        if pending is not None:
            line = pending + line.lstrip()
        else:
            start = number
        if line.endswith("\\"):
            pending = line[:-1]
            continue
        pending = None
        yield start, line
    if pending is not None:
        yield start, pending


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--rename", action="append", default=[])
    parser.add_argument("--drop", action="append", default=[])
    parser.add_argument("export")
    parser.add_argument("output")
    args = parser.parse_args()
    renames = []
    for item in args.rename:
        old, sep, new = item.partition("=")
        if not sep:
            parser.error("--rename wants FROM=TO")
        renames.append((old, new))
    try:
        raw = open(args.export, "rb").read()
        text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8")
    except (OSError, UnicodeError) as error:
        print("wine-reg-for-hivex: %s: %s" % (args.export, error), file=sys.stderr)
        return 1
    text = text.lstrip("\ufeff")

    def report(number, why, line):
        print("dropped %d: %s: %s" % (number, why, line[:200]), file=sys.stderr)

    out = convert(logical_lines(text), args.root, renames, args.drop, report)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
