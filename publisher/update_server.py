#!/usr/bin/env python3
"""A loopback HTTP/1.0 update server for tests and demos.

Serves the files below --root as they are (the update folder: updr2/list.htm,
updr2/upd/N.htm, updr2/files2.htm, updr2/vlqxt.htm), honours a Range header,
and stores each multipart POST to /uploads.php in --uploads (N.body holds the
raw body, N.json its fields). Every request is logged, one line each, to --log.

Faults, so that every failure path of a client meets a real socket:
  --fault [PATH=]MODE[,MODE...]   for one path, or for every path without PATH
  MODE: no-length     no Content-Length header
        cut=N         announce the whole length, send N body bytes, close
        gzip          send the body gzip-compressed (time stamp 0)
        slow=MS       pause MS milliseconds before each 1024-byte block
        status=N      answer with status N and a short page
        drop          close the connection without an answer
        endless       a body without length that never ends
The chosen port is printed and written to --port-file; stop with SIGTERM.
"""

import argparse
import email.parser
import email.policy
import gzip
import http.server
import json
import os
import re
import signal
import socketserver
import sys
import threading
import time

UPLOAD_LIMIT = 16 << 20
BLOCK = 1024


def parse_fault(fault_text):
    path, modes = "", fault_text
    if fault_text.startswith("/"):
        path, _, modes = fault_text.partition("=")
    fault = {}
    for mode in modes.split(","):
        name, _, value = mode.partition("=")
        if name in ("no-length", "gzip", "drop", "endless"):
            fault[name] = True
        elif name in ("cut", "slow", "status"):
            fault[name] = int(value)
        else:
            raise ValueError("unknown fault mode: " + mode)
    return path, fault


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, options):
        super().__init__(address, Handler)
        self.options = options
        self.lock = threading.Lock()
        self.upload_count = 0
        self.faults = {}
        for fault_text in options.fault or []:
            path, fault = parse_fault(fault_text)
            self.faults.setdefault(path, {}).update(fault)

    def fault_for(self, path):
        fault = dict(self.faults.get("", {}))
        fault.update(self.faults.get(path, {}))
        return fault

    def log_line(self, line):
        if not self.options.log:
            return
        with self.lock, open(self.options.log, "a") as log:
            log.write(line + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "VelqoraTestServer/1.0"

    def log_message(self, fmt, *args):
        pass

    def record(self, status, sent, extra=""):
        self.server.log_line(f"{self.command} {self.path} {status} {sent}{extra}")

    def file_of(self, path):
        path = path.split("?", 1)[0]
        root = os.path.realpath(self.server.options.root)
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def send_body(self, status, body, fault, content_type="application/octet-stream",
                  extra_headers=()):
        if fault.get("drop"):
            self.record("drop", 0)
            self.close_connection = True
            return
        if fault.get("gzip"):
            body = gzip.compress(body, mtime=0)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in extra_headers:
            self.send_header(name, value)
        if not fault.get("no-length") and not fault.get("endless"):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command == "HEAD":
            self.record(status, 0)
            return
        limit = len(body) if "cut" not in fault else min(len(body), fault["cut"])
        sent = 0
        try:
            while sent < limit or fault.get("endless"):
                if fault.get("slow"):
                    time.sleep(fault["slow"] / 1000.0)
                chunk = body[sent:min(sent + BLOCK, limit)] if sent < limit else b"\0" * BLOCK
                self.wfile.write(chunk)
                sent += len(chunk)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.record(status, sent, self.range_note)
        self.close_connection = True

    def answer_status(self, status, fault):
        page = f"<html><body>{status}</body></html>".encode()
        self.send_body(status, page, {k: v for k, v in fault.items() if k != "status"},
                       "text/html")

    def do_GET(self):
        self.range_note = ""
        fault = self.server.fault_for(self.path.split("?", 1)[0])
        if "status" in fault:
            return self.answer_status(fault["status"], fault)
        full = self.file_of(self.path)
        if full is None:
            return self.answer_status(404, fault)
        with open(full, "rb") as f:
            data = f.read()
        wanted = self.headers.get("Range")
        if wanted:
            m = re.fullmatch(r"\s*bytes=(\d+)-(\d*)\s*", wanted)
            if not m:
                return self.answer_status(416, fault)
            first = int(m.group(1))
            last = int(m.group(2)) if m.group(2) else len(data) - 1
            last = min(last, len(data) - 1)
            if first >= len(data) or first > last:
                return self.answer_status(416, fault)
            self.range_note = f" range={first}-{last}"
            return self.send_body(206, data[first:last + 1], fault,
                                  extra_headers=[("Content-Range",
                                                  f"bytes {first}-{last}/{len(data)}")])
        self.send_body(200, data, fault)

    do_HEAD = do_GET

    def do_POST(self):
        self.range_note = ""
        fault = self.server.fault_for(self.path.split("?", 1)[0])
        length = self.headers.get("Content-Length")
        if length is None or not length.isdigit() or int(length) > UPLOAD_LIMIT:
            return self.answer_status(411 if length is None else 413, fault)
        body = self.rfile.read(int(length))
        if "status" in fault:
            return self.answer_status(fault["status"], fault)
        if self.path.split("?", 1)[0] != "/uploads.php":
            return self.answer_status(404, fault)
        fields = parse_multipart(self.headers.get("Content-Type", ""), body)
        if fields is None:
            return self.answer_status(400, fault)
        with self.server.lock:
            self.server.upload_count += 1
            number = self.server.upload_count
        folder = self.server.options.uploads
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{number}.body"), "wb") as f:
            f.write(body)
        with open(os.path.join(folder, f"{number}.json"), "w") as f:
            json.dump({"content_type": self.headers.get("Content-Type", ""),
                       "fields": fields}, f, indent=1)
        self.send_body(200, b"<html><body>Upload received</body></html>", fault, "text/html")


def parse_multipart(content_type, body):
    """The fields of a multipart/form-data body as {name: text}, None if it is not one."""
    if "multipart/form-data" not in content_type.lower():
        return None
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return None
    fields = {}
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        if name is None:
            return None
        payload = part.get_payload(decode=False)
        fields[name] = payload if isinstance(payload, str) else ""
    return fields if fields else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the update folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--port-file", help="written with the port once listening")
    parser.add_argument("--log", help="one line per request")
    parser.add_argument("--uploads", help="where uploads are stored (default ROOT/../uploads)")
    parser.add_argument("--fault", action="append", help="[PATH=]MODE[,MODE...]")
    options = parser.parse_args()
    if not options.uploads:
        options.uploads = os.path.join(os.path.dirname(os.path.abspath(options.root)), "uploads")
    server = Server((options.host, options.port), options)
    port = server.server_address[1]
    if options.port_file:
        tmp = options.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{port}\n")
        os.replace(tmp, options.port_file)
    print(f"listening on {options.host}:{port}", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    try:
        server.serve_forever()
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
