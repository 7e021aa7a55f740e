#!/usr/bin/env python3
"""Serves the web build's site folder on the loopback address, as any static host would.

Usage: serve.py [SITE] [--port PORT]   (SITE defaults to build-web/site, PORT to 8000; port 0
takes a free one). The first line printed is the address, once the server listens.

Only the site's regular files are served: no folder listings, nothing that a symbolic link
leads to outside the site; a path that is not a plain one is refused with 400. A connection
that says nothing for a while is closed.
"""
import argparse
import http.server
import os
import stat
import sys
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
IDLE_SECONDS = 20
BACKLOG = 128
CHUNK = 1 << 16


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = "quendrel-serve"
    protocol_version = "HTTP/1.1"
    timeout = IDLE_SECONDS  # a connection silent for this long is closed
    site = ""  # the site folder's real path, set by main

    def log_message(self, format, *args):
        if os.environ.get("QUENDREL_SERVE_LOG"):
            super().log_message(format, *args)

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def refuse(self, code, reason):
        body = f"{code} {reason}\n".encode()
        self.send_response(code, reason)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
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
            size = os.fstat(file.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(found)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(size))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if send_body:
                while chunk := file.read(CHUNK):
                    self.wfile.write(chunk)


class SiteServer(http.server.ThreadingHTTPServer):
    request_queue_size = BACKLOG
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that leaves in the middle of a file is no fault of the server's.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", default="build-web/site")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: no site in {args.site} (make web builds it)")
    SiteHandler.site = os.path.realpath(args.site)
    with SiteServer(("127.0.0.1", args.port), SiteHandler) as server:
        print(f"serving {args.site} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
