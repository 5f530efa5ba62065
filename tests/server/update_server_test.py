#!/usr/bin/env python3
"""The loopback update server against a real socket: files, ranges, uploads
and each fault it can be told to show."""

import gzip
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "publisher", "update_server.py")
BOUNDARY = "-----------------------------7cf87224d2020a"


class Served:
    """The server on a free loopback port, over a folder of its own."""

    def __init__(self, *faults):
        self.dir = tempfile.TemporaryDirectory()
        base = self.dir.name
        os.makedirs(os.path.join(base, "site", "updr2", "upd"))
        self.list_text = b"Velqora Pro\r\n1.1.2026, Upd 3\r\nv7\r\n\r\n1\r\n2\r\n"
        self.write("updr2/list.htm", self.list_text)
        self.big = bytes(range(256)) * 40
        self.write("updr2/files2.htm", self.big)
        with open(os.path.join(base, "secret.txt"), "w") as f:
            f.write("outside")
        self.port_file = os.path.join(base, "port")
        self.log = os.path.join(base, "requests.log")
        args = [sys.executable, SERVER, "--root", os.path.join(base, "site"),
                "--port-file", self.port_file, "--log", self.log]
        for fault in faults:
            args += ["--fault", fault]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.port_file):
                break
            time.sleep(0.05)
        with open(self.port_file) as f:
            self.port = int(f.read())

    def write(self, name, data):
        with open(os.path.join(self.dir.name, "site", name), "wb") as f:
            f.write(data)

    def exchange(self, request, timeout=5):
        """Sends raw bytes, returns (status line, headers dict, body) read to the close."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as s:
            s.sendall(request)
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        if not data:
            return None, {}, b""
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        return lines[0], headers, body

    def get(self, path, extra=""):
        return self.exchange(f"GET {path} HTTP/1.0\r\nHost: x\r\n{extra}\r\n".encode())

    def requests(self):
        with open(self.log) as f:
            return f.read().splitlines()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)
        self.dir.cleanup()


class UpdateServerTest(unittest.TestCase):
    def test_serves_files_ranges_and_refuses_what_is_not_there(self):
        with Served() as server:
            status, headers, body = server.get("/updr2/list.htm")
            self.assertEqual(status, "HTTP/1.0 200 OK")
            self.assertEqual(headers["content-length"], str(len(server.list_text)))
            self.assertEqual(body, server.list_text)

            status, headers, body = server.get("/updr2/files2.htm", "Range: bytes=10000-\r\n")
            self.assertEqual(status.split()[1], "206")
            self.assertEqual(body, server.big[10000:])
            self.assertEqual(headers["content-range"], "bytes 10000-10239/10240")
            status, _, body = server.get("/updr2/files2.htm", "Range: bytes=5-9\r\n")
            self.assertEqual(body, server.big[5:10])
            status, _, _ = server.get("/updr2/files2.htm", "Range: bytes=20000-\r\n")
            self.assertEqual(status.split()[1], "416")

            self.assertEqual(server.get("/updr2/upd/4.htm")[0].split()[1], "404")
            self.assertEqual(server.get("/../secret.txt")[0].split()[1], "404")
            self.assertEqual(server.get("/updr2/../../secret.txt")[0].split()[1], "404")
            self.assertEqual(server.requests()[0],
                             f"GET /updr2/list.htm 200 {len(server.list_text)}")

    def test_stores_each_multipart_upload(self):
        with Served() as server:
            body = (f"--{BOUNDARY}\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\n"
                    f"uploads/anna12.txt\r\n--{BOUNDARY}\r\nContent-Disposition: form-data; "
                    f"name=\"file\"\r\n\r\nQUJD\r\r\n--{BOUNDARY}--\r\n").encode()
            for _ in range(2):
                status, _, _ = server.exchange(
                    b"POST /uploads.php HTTP/1.0\r\nContent-Type: multipart/form-data; boundary="
                    + BOUNDARY.encode() + b"\r\nContent-Length: " + str(len(body)).encode()
                    + b"\r\n\r\n" + body)
                self.assertEqual(status.split()[1], "200")
            uploads = os.path.join(server.dir.name, "uploads")
            self.assertEqual(sorted(os.listdir(uploads)), ["1.body", "1.json", "2.body", "2.json"])
            with open(os.path.join(uploads, "2.body"), "rb") as f:
                self.assertEqual(f.read(), body)
            with open(os.path.join(uploads, "1.json")) as f:
                fields = json.load(f)["fields"]
            self.assertEqual(fields["filename"], "uploads/anna12.txt")
            self.assertEqual(fields["file"], "QUJD\r")

            status, _, _ = server.exchange(
                b"POST /uploads.php HTTP/1.0\r\nContent-Type: text/plain\r\n"
                b"Content-Length: 3\r\n\r\nabc")
            self.assertEqual(status.split()[1], "400")

    def test_faults(self):
        with Served("no-length", "/updr2/files2.htm=cut=1000,slow=1") as server:
            status, headers, body = server.get("/updr2/list.htm")
            self.assertNotIn("content-length", headers)
            self.assertEqual(body, server.list_text)
            status, headers, body = server.get("/updr2/files2.htm")
            self.assertNotIn("content-length", headers)
            self.assertEqual(len(body), 1000)
        with Served("/updr2/files2.htm=cut=1500") as server:
            _, headers, body = server.get("/updr2/files2.htm")
            self.assertEqual(headers["content-length"], "10240")
            self.assertEqual(body, server.big[:1500])
        with Served("gzip") as server:
            _, _, body = server.get("/updr2/list.htm")
            self.assertEqual(body[:8], b"\x1f\x8b\x08\x00\x00\x00\x00\x00")
            self.assertEqual(gzip.decompress(body), server.list_text)
        with Served("status=500") as server:
            self.assertEqual(server.get("/updr2/list.htm")[0].split()[1], "500")
        with Served("/updr2/list.htm=drop") as server:
            self.assertIsNone(server.get("/updr2/list.htm")[0])
            self.assertEqual(server.get("/updr2/files2.htm")[2], server.big)
        with Served("slow=200") as server:
            start = time.monotonic()
            server.get("/updr2/files2.htm")  # ten blocks
            self.assertGreater(time.monotonic() - start, 1.5)
        with Served("endless") as server:
            with socket.create_connection(("127.0.0.1", server.port), timeout=5) as s:
                s.sendall(b"GET /updr2/list.htm HTTP/1.0\r\n\r\n")
                got = 0
                while got < 1 << 20:
                    chunk = s.recv(65536)
                    self.assertTrue(chunk)
                    got += len(chunk)


if __name__ == "__main__":
    unittest.main()
