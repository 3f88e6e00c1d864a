#!/usr/bin/env python3
"""Serves the built page: the right types for the game's files, compressed when the browser takes
it, with validators (an unchanged file is answered 304, never sent again), and over HTTPS for a phone
on the local network (a certificate for this machine's addresses, from a small authority of our own
that the phone trusts once)."""
import argparse
import functools
import gzip
import hashlib
import http.server
import ipaddress
import os
import socket
import ssl
import subprocess
import sys
import threading
from email.utils import formatdate, parsedate_to_datetime

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".json": "application/json", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".crt": "application/x-x509-ca-cert", ".ttf": "font/ttf"}
# Already compressed, or too small to gain.
UNCOMPRESSED = {".png", ".crt"}
CA_NAME = "tamble-lan-ca.crt"


class Handler(http.server.SimpleHTTPRequestHandler):
    compressed = {}  # path -> (mtime, gzip bytes)
    lock = threading.Lock()
    ca_file = None  # the authority's certificate, offered to phones at /tamble-lan-ca.crt

    def log_message(self, fmt, *args):
        if os.environ.get("TAMBLE_WEB_LOG"):
            super().log_message(fmt, *args)

    def do_HEAD(self):
        self.do_GET(head=True)

    def do_GET(self, head=False):
        name = self.path.split("?", 1)[0]
        path = self.translate_path(name)
        if self.ca_file and name == "/" + CA_NAME:
            path = self.ca_file
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path) or ext not in TYPES:
            return super().do_HEAD() if head else super().do_GET()
        st = os.stat(path)
        # The validators: the file's size and time of change name its content well enough for files
        # that a build writes whole.
        etag = '"%s"' % hashlib.sha1(f"{st.st_size}-{st.st_mtime_ns}".encode()).hexdigest()[:20]
        modified = formatdate(st.st_mtime, usegmt=True)
        if self.unchanged(etag, st.st_mtime):
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", modified)
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return
        with open(path, "rb") as f:
            body = f.read()
        encoding = None
        if "gzip" in self.headers.get("Accept-Encoding", "") and ext not in UNCOMPRESSED:
            with self.lock:
                cached = self.compressed.get(path)
                if not cached or cached[0] != st.st_mtime_ns:
                    cached = (st.st_mtime_ns, gzip.compress(body, 6))
                    self.compressed[path] = cached
            body, encoding = cached[1], "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(len(body)))
        # Always asked again, answered 304 while unchanged: a rebuilt game is loaded on the next visit.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def unchanged(self, etag, mtime):
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return any(t.strip().removeprefix("W/") == etag for t in tags.split(",")) or tags.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                return False
        return False


def addresses():
    """This machine's IPv4 addresses that a phone could reach, without the loopback ones."""
    found = set()
    try:
        found.update(socket.gethostbyname_ex(socket.gethostname())[2])
    except OSError:
        pass
    try:
        # The address of the route out (no packet is sent).
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))
            found.add(s.getsockname()[0])
    except OSError:
        pass
    try:
        found.update(subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=5).stdout.split())
    except (OSError, subprocess.SubprocessError):
        pass
    good = []
    for a in found:
        try:
            ip = ipaddress.ip_address(a)
        except ValueError:
            continue
        if ip.version == 4 and not ip.is_loopback and not ip.is_link_local:
            good.append(a)
    return sorted(good, key=ipaddress.ip_address)


def openssl(*args):
    r = subprocess.run(["openssl", *args], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"serve: openssl {args[0]} failed: {r.stderr.strip()}")


def certificate(folder, names):
    """The server's certificate and key for `names` (IP addresses and host names), issued by the
    folder's own authority; the authority is made once, the certificate again when the names change."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    ca, ca_key = os.path.join(folder, CA_NAME), os.path.join(folder, "tamble-lan-ca.key")
    cert, key = os.path.join(folder, "server.crt"), os.path.join(folder, "server.key")
    names_file = os.path.join(folder, "server.names")
    if not (os.path.isfile(ca) and os.path.isfile(ca_key)):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca, "-days", "3650",
                "-subj", f"/CN=Tamble on {socket.gethostname()} (local authority)",
                "-addext", "basicConstraints=critical,CA:TRUE,pathlen:0",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        for f in (cert, names_file):
            if os.path.exists(f):
                os.remove(f)
    wanted = "\n".join(names)
    have = open(names_file).read() if os.path.isfile(names_file) else None
    if have != wanted or not os.path.isfile(cert):
        alt = ",".join(("IP:" if is_ip(n) else "DNS:") + n for n in names)
        ext = os.path.join(folder, "server.ext")
        with open(ext, "w") as f:
            f.write(f"subjectAltName={alt}\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                    "extendedKeyUsage=serverAuth\n")
        csr = os.path.join(folder, "server.csr")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", f"/CN={names[0]}")
        # Phones refuse server certificates valid for longer than 825 days.
        openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
                "-days", "825", "-sha256", "-extfile", ext)
        os.remove(csr)
        with open(names_file, "w") as f:
            f.write(wanted)
    return ca, cert, key


def is_ip(name):
    try:
        ipaddress.ip_address(name)
        return True
    except ValueError:
        return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8021)
    ap.add_argument("--https", metavar="FOLDER", help="serve over HTTPS with a certificate kept in FOLDER")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.exit(f"serve: no page in {a.dir}: build it first (scripts/web --build)")
    lan = a.host in ("0.0.0.0", "::")
    where = addresses() if lan else [a.host]
    scheme = "https" if a.https else "http"
    ca = None
    if a.https:
        hostname = socket.gethostname()
        ca, cert, key = certificate(a.https, where + ["127.0.0.1", "localhost", hostname, hostname + ".local"])
    handler = functools.partial(Handler, directory=a.dir)
    Handler.ca_file = ca
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {a.host}:{a.port}: {e.strerror} (another port: TAMBLE_WEB_PORT=...)")
    if a.https:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(cert, key)
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    if lan:
        urls = ", ".join(f"{scheme}://{ip}:{port}/" for ip in where) or f"{scheme}://<this machine's address>:{port}/"
        print(f"web: open {urls} on a phone on the same network (Ctrl-C stops)", flush=True)
    else:
        print(f"web: open {scheme}://{a.host}:{port}/ in a browser (Ctrl-C stops)", flush=True)
    if ca:
        first = where[0] if where else "<this machine's address>"
        print(f"""web: the page's certificate comes from an authority made on this machine ({ca}).
  Trust it once on the phone, and every later certificate of this machine is trusted too:
  - Android: open {scheme}://{first}:{port}/{CA_NAME} (pass the warning this once) to download it, then
    Settings > Security > More security settings > Encryption & credentials > Install a certificate >
    CA certificate, and pick the downloaded file.
  - iPhone: open the same address in Safari and allow the profile; then Settings > General > VPN & Device
    Management > install it, and Settings > General > About > Certificate Trust Settings > turn on full trust.""",
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
