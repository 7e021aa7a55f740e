#!/usr/bin/env python3
"""Serves the web build's site folder as any static host would.

Usage: serve.py [SITE] [--port PORT] [--bind ADDRESS]   (SITE defaults to build-web/site, PORT to
8000, port 0 taking a free one; ADDRESS to 127.0.0.1, this machine alone: 0.0.0.0 lets the
phones and computers of the same network in). The first line printed is the address, once the
server listens.

Only the site's regular files are served: no folder listings, nothing that a symbolic link
leads to outside the site; a path that is not a plain one is refused with 400. Each file goes
with its ETag and Last-Modified, and a browser that has it already is answered 304; a single
byte range is honoured. A client whose request has not come whole within 10 seconds is let go,
and at most 64 clients are served at once, the rest waiting their turn.
"""
import argparse
import concurrent.futures
import email.utils
import errno
import http.server
import io
import os
import re
import socket
import socketserver
import stat
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ogg": "audio/ogg",
    ".wav": "audio/wav",
    ".txt": "text/plain; charset=utf-8",
}
HEADER_SECONDS = 10  # a request's line and headers must have come within this long
WORKERS = 64
BACKLOG = 128
CHUNK = 1 << 16
arrival = threading.local()  # when the connection a worker serves came


class DeadlineSocketReader(io.RawIOBase):
    """A connection's incoming bytes, each read given only what is left of the time allowed."""

    def __init__(self, connection):
        self.connection = connection
        self.deadline = None

    def readable(self):
        return True

    def readinto(self, buffer):
        if self.deadline is not None:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("the request did not come in time")
            self.connection.settimeout(left)
        return self.connection.recv_into(buffer)


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = "quendrel-serve"
    protocol_version = "HTTP/1.1"
    site = ""  # the site folder's real path, set by main

    def setup(self):
        super().setup()
        self.reader = DeadlineSocketReader(self.connection)
        self.rfile = io.BufferedReader(self.reader)
        # The first request's time runs from the connection's arrival, however long it waited
        # for a free worker: one whose bytes came meanwhile is served at once.
        self.reader.deadline = getattr(arrival, "at", time.monotonic()) + HEADER_SECONDS

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except TimeoutError:
            self.close_connection = True
            return
        # The next request on the same connection has as long again.
        self.reader.deadline = time.monotonic() + HEADER_SECONDS

    def parse_request(self):
        parsed = super().parse_request()
        # The headers are in: the answer is the server's to send, at the client's pace.
        self.reader.deadline = None
        self.connection.settimeout(HEADER_SECONDS * 2)
        return parsed

    def log_error(self, format, *args):
        # A connection let go for saying nothing in time is the server's rule, not a fault.
        if not format.startswith("Request timed out"):
            super().log_error(format, *args)

    def log_message(self, format, *args):
        if os.environ.get("QUENDREL_SERVE_LOG"):
            super().log_message(format, *args)

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def refuse(self, code, reason, headers=()):
        body = f"{code} {reason}\n".encode()
        self.send_response(code, reason)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def file_for(self, target):
        """The real path of the site's file that TARGET names; None where it names none; raises
        ValueError where TARGET is not a plain path."""
        path = target.split("?", 1)[0].split("#", 1)[0]
        if not path.startswith("/"):
            raise ValueError("not an absolute path")
        name = urllib.parse.unquote(path, errors="strict")
        parts = name.split("/")[1:]
        if any(c in name for c in "\0\\") or any(p in (".", "..") for p in parts) or "" in parts[:-1]:
            raise ValueError("not a plain path")
        if parts[-1] == "":
            parts[-1] = "index.html"
        found = os.path.realpath(os.path.join(self.site, *parts))
        if os.path.commonpath([found, self.site]) != self.site:
            return None
        try:
            info = os.stat(found)
        except OSError:
            return None
        return found if stat.S_ISREG(info.st_mode) else None

    def unchanged(self, tag, modified):
        """True where the browser's copy is this one (If-None-Match, or If-Modified-Since)."""
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            given = [t.strip().removeprefix("W/") for t in tags.split(",")]
            return "*" in given or tag in given
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return int(modified) <= when

    def byte_range(self, size, tag, last_modified):
        """The single range asked for as (first, last), None for the whole file, or "bad" where
        no byte of it lies within the file."""
        asked = self.headers.get("Range")
        if asked is None:
            return None
        condition = self.headers.get("If-Range")
        if condition is not None and condition.strip() not in (tag, last_modified):
            return None
        found = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", asked)
        if not found or found.group(1) == found.group(2) == "":
            return None  # several ranges, or another unit: the whole file answers
        if found.group(1) == "":
            length = int(found.group(2))
            if length == 0:
                return "bad"
            return (max(0, size - length), size - 1)
        first = int(found.group(1))
        last = int(found.group(2)) if found.group(2) else size - 1
        if found.group(2) and first > last:
            return None  # not a range at all: the whole file answers
        if first >= size:
            return "bad"
        return (first, min(last, size - 1))

    def answer(self, send_body):
        try:
            found = self.file_for(self.path)
        except (ValueError, UnicodeDecodeError):
            return self.refuse(400, "Bad Request")
        if found is None:
            return self.refuse(404, "Not Found")
        try:
            file = open(found, "rb")
        except OSError:
            return self.refuse(404, "Not Found")
        with file:
            info = os.fstat(file.fileno())
            size = info.st_size
            tag = f'"{size:x}-{info.st_mtime_ns:x}"'
            last_modified = email.utils.formatdate(info.st_mtime, usegmt=True)
            validators = [("ETag", tag), ("Last-Modified", last_modified), ("Cache-Control", "no-cache")]
            if self.unchanged(tag, info.st_mtime):
                self.send_response(304)
                for name, value in validators:
                    self.send_header(name, value)
                self.end_headers()
                return
            part = self.byte_range(size, tag, last_modified)
            if part == "bad":
                return self.refuse(416, "Range Not Satisfiable", [("Content-Range", f"bytes */{size}")])
            first, last = part or (0, size - 1)
            self.send_response(206 if part else 200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(found)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(last - first + 1))
            if part:
                self.send_header("Content-Range", f"bytes {first}-{last}/{size}")
            self.send_header("Accept-Ranges", "bytes")
            for name, value in validators:
                self.send_header(name, value)
            self.end_headers()
            if not send_body:
                return
            file.seek(first)
            left = last - first + 1
            while left > 0 and (chunk := file.read(min(CHUNK, left))):
                self.wfile.write(chunk)
                left -= len(chunk)


class SiteServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    """Each connection served by one of a fixed number of workers; the others wait their turn
    in the order they came."""
    request_queue_size = BACKLOG
    daemon_threads = True

    def __init__(self, address, handler):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        self.workers = concurrent.futures.ThreadPoolExecutor(WORKERS)
        super().__init__(address, handler)

    def process_request(self, request, client_address):
        self.workers.submit(self.serve_connection, request, client_address, time.monotonic())

    def serve_connection(self, request, client_address, accepted_at):
        arrival.at = accepted_at
        self.process_request_thread(request, client_address)

    def server_close(self):
        super().server_close()
        self.workers.shutdown(wait=False, cancel_futures=True)

    def handle_error(self, request, client_address):
        # A browser that leaves in the middle of a file, or a client too slow to ask, is no
        # fault of the server's.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", default="build-web/site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1", metavar="ADDRESS",
                        help="the address to listen on (127.0.0.1: this machine only; 0.0.0.0: the network too)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: no site in {args.site} (make web builds it)")
    SiteHandler.site = os.path.realpath(args.site)
    try:
        server = SiteServer((args.bind, args.port), SiteHandler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(f"serve: port {args.port} on {args.bind} is in use (--port PORT takes another)")
        sys.exit(f"serve: cannot listen on {args.bind} port {args.port}: {error.strerror or error}")
    with server:
        host = f"[{args.bind}]" if ":" in args.bind else args.bind
        print(f"serving {args.site} on http://{host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
