#!/usr/bin/env python3
"""Serves the built page: the right types for the game's files, compressed when the browser takes
it, and never stale (a rebuilt game is loaded on the next reload)."""
import argparse
import functools
import gzip
import http.server
import os
import socket
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8"}


class Handler(http.server.SimpleHTTPRequestHandler):
    compressed = {}  # path -> (mtime, gzip bytes)
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if os.environ.get("TAMBLE_WEB_LOG"):
            super().log_message(fmt, *args)

    def do_GET(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path) or ext not in TYPES:
            return super().do_GET()
        with open(path, "rb") as f:
            body = f.read()
        encoding = None
        if "gzip" in self.headers.get("Accept-Encoding", ""):
            mtime = os.path.getmtime(path)
            with self.lock:
                cached = self.compressed.get(path)
                if not cached or cached[0] != mtime:
                    cached = (mtime, gzip.compress(body, 6))
                    self.compressed[path] = cached
            body, encoding = cached[1], "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        self.wfile.write(body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8021)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.exit(f"serve: no page in {a.dir}: build it first (scripts/web --build)")
    handler = functools.partial(Handler, directory=a.dir)
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {a.host}:{a.port}: {e.strerror} (another port: TAMBLE_WEB_PORT=...)")
    port = server.server_address[1]
    if a.host in ("0.0.0.0", "::"):
        names = sorted({ip for ip in socket.gethostbyname_ex(socket.gethostname())[2] if not ip.startswith("127.")})
        where = ", ".join(f"http://{ip}:{port}/" for ip in names) or f"http://<this machine's address>:{port}/"
        print(f"web: open {where} on a phone on the same network (Ctrl-C stops)", flush=True)
    else:
        print(f"web: open http://{a.host}:{port}/ in a browser (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
