#!/usr/bin/env python3
"""Serves the browser version's site as a static host would, for ./play --web.

    scripts/serve-web.py SITE PORT [--lan]

On this machine only (127.0.0.1), or with --lan on every network it is on, so that a tablet on
the same network can play. A busy port is said in one line and the next free one is taken.
A file is sent gzipped, from the FILE.gz the build made beside it, to a browser that accepts it.
"""
import errno
import functools
import http.server
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
TRIES = 20


def say(text):
    print("zantel: " + text, file=sys.stderr, flush=True)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # Kept by the browser but asked again each time, so that a new build shows at once.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and os.path.isfile(packed)):
            return super().send_head()
        if os.path.getmtime(packed) < os.path.getmtime(path):
            return super().send_head()  # left from an older build
        stat = os.stat(path)
        if self.headers.get("If-Modified-Since") == self.date_time_string(int(stat.st_mtime)):
            self.send_response(304)
            self.end_headers()
            return None
        handle = open(packed, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(handle.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        return handle

    def log_message(self, format, *args):
        pass  # the terminal stays for what the player needs to read


def lan_address():
    """The address this machine has on its local network: the one a packet to the outside
    would leave from (nothing is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        try:
            probe.connect(("192.0.2.1", 9))
            return probe.getsockname()[0]
        except OSError:
            return None


def main():
    args = sys.argv[1:]
    lan = "--lan" in args
    args = [a for a in args if a != "--lan"]
    if len(args) != 2 or not args[1].isdigit():
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    site, port = args[0], int(args[1])
    bind = "0.0.0.0" if lan else "127.0.0.1"
    handler = functools.partial(Handler, directory=site)
    for attempt in range(TRIES):
        try:
            server = http.server.ThreadingHTTPServer((bind, port), handler)
            break
        except OSError as error:
            if error.errno != errno.EADDRINUSE or attempt == TRIES - 1:
                say(f"impossible de servir sur le port {port} / cannot serve on port {port}: {error.strerror}")
                return 1
            say(f"le port {port} est pris, essai du port {port + 1} / port {port} is busy, trying {port + 1}")
            port += 1
    port = server.server_address[1]  # the one the system chose for port 0
    if lan:
        address = lan_address()
        if address is None:
            say("pas de réseau local trouvé / no local network found")
            address = "127.0.0.1"
        say(f"sur la tablette, ouvrez / on the tablet, open http://{address}:{port}/")
        say("tout appareil de ce réseau local peut l'ouvrir, sans mot de passe / "
            "any device on this local network can open it, with no password")
    else:
        say(f"ouvrez / open http://127.0.0.1:{port}/")
    say("Ctrl+C pour arrêter / to stop")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
