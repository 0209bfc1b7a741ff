#!/usr/bin/env python3
"""The server of ./play --web (zantel-server) on a small site of its own: a busy port is
said in one line and the next one served; a browser that accepts Brotli gets the .br the build
made, one that accepts gzip only the .gz, one that takes neither the file itself, and a copy older
than its file is never sent;
--lan serves on the local network and says where and to whom.

    serve_test.py ZANTEL-SERVER
"""
import gzip
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

failures = []


def check(what, condition, detail=""):
    print(("ok: " if condition else "FAIL: ") + what + ("" if condition else f" ({detail})"))
    if not condition:
        failures.append(what)


def make_site(folder):
    files = {
        "index.html": b"<!doctype html><title>Zantel</title>" + b"<p>page</p>" * 200,
        "page.js": b"'use strict';\n" + b"const line = 'une ligne de script';\n" * 300,
        "zantel.wasm": b"\0asm\1\0\0\0" + bytes(range(256)) * 8,
        "old.css": b"body { color: #aaa; }\n" * 100,
    }
    for name, body in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(body)
        with open(os.path.join(folder, name + ".gz"), "wb") as f:
            f.write(gzip.compress(body if name != "old.css" else b"stale", mtime=0))
    # Brotli copies of two files (their bytes are only passed on, so any will do), one older than
    # its file.
    for name in ("index.html", "old.css"):
        with open(os.path.join(folder, name + ".br"), "wb") as f:
            f.write(b"brotli:" + files[name])
    os.utime(os.path.join(folder, "old.css.br"), (time.time() - 100, time.time() - 100))
    # A .gz left from an older build: older than its file.
    stale = os.path.join(folder, "old.css.gz")
    os.utime(stale, (time.time() - 100, time.time() - 100))
    return files


def start(binary, site, port, *options):
    database = os.path.join(os.path.dirname(site), "zantel.db")
    server = subprocess.Popen([binary, "--site", site, "--port", str(port), "--database", database, *options],
                              stderr=subprocess.PIPE, text=True)
    lines = []
    deadline = time.time() + 20
    while time.time() < deadline:
        line = server.stderr.readline()
        if not line:
            break
        lines.append(line.rstrip("\n"))
        if "Ctrl+C" in line:
            return server, lines
    server.kill()
    raise SystemExit(f"FAIL: the server did not start: {lines}")


def get(url, encoding=None, since=None):
    request = urllib.request.Request(url)
    if encoding:
        request.add_header("Accept-Encoding", encoding)
    if since:
        request.add_header("If-Modified-Since", since)
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status, dict(response.headers), response.read()
    except urllib.error.HTTPError as error:
        return error.code, dict(error.headers), b""


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        os.mkdir(site)
        files = make_site(site)
        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        busy.listen()
        port = busy.getsockname()[1]
        server, lines = start(binary, site, port)
        try:
            said = "\n".join(lines)
            served = [int(p) for p in re.findall(r"http://127\.0\.0\.1:(\d+)/", said)]
            check("a busy port is said in one line", len([l for l in lines if str(port) in l and "busy" in l]) == 1,
                  said)
            check("no traceback on a busy port", "Traceback" not in said and "Errno" not in said, said)
            check("the next free port is served and printed", len(served) == 1 and served[0] > port, said)
            base = f"http://127.0.0.1:{served[0]}/" if served else ""

            for accepted, coding in [("gzip, deflate, br", "br"), ("br;q=1.0, gzip;q=0.8", "br"),
                                     ("gzip, br;q=0", "gzip"), ("deflate, gzip", "gzip"), ("BR", "br"),
                                     ("brotli, gzip", "gzip"), ("identity", None)]:
                status, headers, body = get(base + "index.html", accepted)
                wanted = {"br": b"brotli:" + files["index.html"],
                          "gzip": gzip.compress(files["index.html"], mtime=0), None: files["index.html"]}[coding]
                check(f"Accept-Encoding: {accepted} gets {coding or 'the file itself'}",
                      status == 200 and headers.get("Content-Encoding") == coding and body == wanted,
                      f"{status} {headers.get('Content-Encoding')}")
            status, headers, body = get(base + "old.css", "br, gzip")
            check("a .br older than its file is not sent", headers.get("Content-Encoding") != "br", body[:20])
            for name, body in files.items():
                if name in ("old.css", "index.html"):
                    continue
                status, headers, packed = get(base + name, "gzip, deflate, br")
                check(f"{name} gzipped for a browser that accepts it",
                      status == 200 and headers.get("Content-Encoding") == "gzip" and
                      gzip.decompress(packed) == body, f"{status} {headers.get('Content-Encoding')}")
                status, headers, plain = get(base + name)
                check(f"{name} as it is for one that does not",
                      status == 200 and "Content-Encoding" not in headers and plain == body, f"{status}")
            status, headers, _ = get(base + "zantel.wasm", "gzip")
            check("the program has its type, gzipped or not", headers.get("Content-Type") == "application/wasm",
                  headers.get("Content-Type"))
            status, headers, body = get(base, "gzip")
            check("the folder is its index.html", gzip.decompress(body) == files["index.html"], status)
            status, headers, _ = get(base + "page.js", "gzip", since=headers.get("Last-Modified"))
            check("a copy still good is answered 304", status == 304, status)
            status, headers, body = get(base + "old.css", "gzip")
            check("a .gz older than its file is not sent", body == files["old.css"], body[:20])
            # A service behind a proxy must not move: with --strict-port a busy port stops it.
            strict = subprocess.run([binary, "--site", site, "--port", str(port), "--strict-port", "--database",
                                     os.path.join(folder, "strict.db")], stderr=subprocess.PIPE, text=True,
                                    timeout=30)
            check("with --strict-port a busy port stops the server, said in one line",
                  strict.returncode == 1 and strict.stderr.count("\n") == 1 and f"cannot serve on port {port}"
                  in strict.stderr, f"{strict.returncode} {strict.stderr}")
        finally:
            server.kill()
            server.wait()
            busy.close()

        server, lines = start(binary, site, 0, "--lan")
        try:
            said = "\n".join(lines)
            address = re.search(r"http://([0-9.]+):(\d+)/", said)
            check("--lan prints the address to type", address is not None, said)
            check("--lan says in one line who can reach it",
                  len([l for l in lines if "local network" in l and "password" in l]) == 1, said)
            if address:
                status, _, body = get(address.group(0) + "index.html")
                check(f"the site answers on {address.group(1)}", status == 200 and body == files["index.html"], status)
        finally:
            server.kill()
            server.wait()
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
