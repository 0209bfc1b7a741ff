#!/usr/bin/env python3
"""zantel-server against what anyone on the network may send: each hostile request is refused
or its connection closed, and a player at another address is served meanwhile.

    hostile_test.py ZANTEL-SERVER ZANTEL-SERVER-RECORDINGS
"""
import base64
import os
import random
import resource
import socket
import sys
import tempfile
import threading
import time

from harness import Server, check, finish, make_site, recordings

PLAYER = "127.0.0.2"   # another address on this machine: a player beside the hostile one


def served(server, source=PLAYER):
    try:
        status, _, body = server.request("GET", "/index.html", source=source, timeout=10)
        return status == 200 and body.startswith(b"<!doctype")
    except OSError:
        return False


def raw(server, data, source="127.0.0.1", wait=10):
    """Sends bytes on one connection and returns all the server sends back until it closes."""
    with socket.create_connection(("127.0.0.1", server.port), timeout=wait, source_address=(source, 0)) as s:
        s.sendall(data)
        answer = b""
        try:
            while chunk := s.recv(65536):
                answer += chunk
        except (socket.timeout, ConnectionResetError):
            pass
        return answer


def closed_within(sock, seconds):
    """True when the server closes the connection (or refuses it) within `seconds`."""
    sock.settimeout(seconds)
    try:
        while sock.recv(4096):
            pass
        return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def idle_connections(server):
    # 1,024 connections that never send a byte, from one address.
    idle = []
    for _ in range(1024):
        try:
            idle.append(socket.create_connection(("127.0.0.1", server.port), timeout=10))
        except OSError:
            break
    check("1,024 idle connections opened", len(idle) == 1024, len(idle))
    check("a player at another address is served while they are open", served(server))
    start = time.time()
    still_open = [s for s in idle if not closed_within(s, max(1.0, 60 - (time.time() - start)))]
    check("every idle connection is closed by the server", not still_open, f"{len(still_open)} still open")
    for s in idle:
        s.close()
    check("a player at the same address is served afterwards", served(server, "127.0.0.1"))


def many_addresses(server):
    # Idle connections from many addresses, past the limit of connections held in all.
    idle = [socket.create_connection(("127.0.0.1", server.port), timeout=10,
                                     source_address=(f"127.0.1.{1 + i % 200}", 0)) for i in range(600)]
    time.sleep(0.5)
    refused = sum(1 for s in idle if closed_within(s, 0.01))
    check("past the limit of connections held, new ones are turned away at once", refused >= 300, refused)
    start = time.time()
    while time.time() - start < 60 and not served(server):
        time.sleep(0.5)
    check("the server serves again once the idle ones are closed", served(server))
    for s in idle:
        s.close()


def never_ending(server):
    # A request whose headers trickle in forever, one line a second.
    s = socket.create_connection(("127.0.0.1", server.port), source_address=("127.0.0.1", 0))
    s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
    start, closed = time.time(), False
    while time.time() - start < 60:
        try:
            s.sendall(b"X-More: 1\r\n")
        except OSError:
            closed = True
            break
        if closed_within(s, 1):
            closed = True
            break
        if time.time() - start < 3:
            check("a player is served while a request never ends", served(server)) if time.time() - start > 2 else None
    check("a request that never ends is closed", closed, f"{time.time() - start:.0f} s")
    s.close()


def sizes(server):
    big = raw(server, b"POST /api/games HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n" + b"{" * 1000)
    check("a body over the limit is refused (413) before it is read", big.startswith(b"HTTP/1.1 413"), big[:40])
    header = raw(server, b"GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + b"a" * 100000 + b"\r\n\r\n")
    check("a header line too long is refused or closed", not header.startswith(b"HTTP/1.1 200"), header[:40])
    headers = raw(server, b"GET / HTTP/1.1\r\nHost: x\r\n" + b"X-Many: a\r\n" * 40000 + b"\r\n")
    check("headers without end are refused or closed", not headers.startswith(b"HTTP/1.1 200"), headers[:40])
    uri = raw(server, b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\nHost: x\r\n\r\n")
    check("an address too long is refused", uri.startswith(b"HTTP/1.1 414") or uri == b"", uri[:40])
    ranges = raw(server, b"GET /icons/icon.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: bytes=" +
                 b",".join([b"0-"] * 2000) + b"\r\n\r\n")
    check("a thousand ranges of one file get the file once", ranges.startswith(b"HTTP/1.1 200") and
          len(ranges) < 2000, len(ranges))


def paths(server, site):
    outside = tempfile.mkdtemp()
    with open(os.path.join(outside, "secret.txt"), "w") as f:
        f.write("SECRET")
    os.symlink(os.path.join(outside, "secret.txt"), os.path.join(site, "secret.txt"))
    os.symlink(outside, os.path.join(site, "outside"))
    os.symlink("icons", os.path.join(site, "inner"))
    for name in ["zantel.db", "zantel.db-wal", ".htpasswd"]:
        with open(os.path.join(site, name), "w") as f:
            f.write("SECRET")
    for path in [b"/secret.txt", b"/outside/secret.txt", b"/outside/", b"/inner/icon.png",
                 b"/../" + outside.encode() + b"/secret.txt", b"/icons/../../secret.txt",
                 b"/%2e%2e/%2e%2e/etc/passwd", b"/icons/..%2f..%2fetc%2fpasswd", b"/..%5c..%5cetc%5cpasswd",
                 b"/./index.html", b"//etc/passwd", b"/zantel.db", b"/zantel.db-wal", b"/.htpasswd", b"/.hidden", b"/etc/passwd", b"/%00", b"/index.html%00.png"]:
        answer = raw(server, b"GET " + path + b" HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        check(f"GET {path.decode()}: 404", answer.startswith(b"HTTP/1.1 404") and b"SECRET" not in answer
              and b"root:" not in answer, answer[:40])
    answer = raw(server, b"GET /icons/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    check("a folder without index.html: 404, no listing", answer.startswith(b"HTTP/1.1 404") and
          b"icon.png" not in answer, answer[:60])
    answer = raw(server, b"GET /icons HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    check("a folder's address without its slash is sent to the one with it",
          answer.startswith(b"HTTP/1.1 301") and b"\r\nLocation: /icons/\r\n" in answer, answer[:120])
    answer = raw(server, b"GET /outside HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    check("a link to a folder is not sent anywhere", answer.startswith(b"HTTP/1.1 404"), answer[:40])


def dropped(server):
    # Connections dropped half-way, and one reset in the middle of an answer.
    for data in [b"GET /", b"GET / HTTP/1.1\r\n", b"POST /api/games HTTP/1.1\r\nContent-Length: 50\r\n\r\n{\"na",
                 b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", b"\r\n\r\n", bytes(range(256))]:
        with socket.create_connection(("127.0.0.1", server.port)) as s:
            s.sendall(data)
    for _ in range(20):
        s = socket.create_connection(("127.0.0.1", server.port))
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        s.sendall(b"GET /icons/icon.png HTTP/1.1\r\nHost: x\r\n\r\n" * 50)
        s.close()
    check("a player is served after dropped connections", served(server))


def fuzzed(server, tool):
    base = recordings(tool, 1, 40)[0].bytes
    rng = random.Random(25)
    statuses = {}
    for i in range(300):
        data = bytearray(base)
        how = i % 4
        if how == 0:
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif how == 1:
            data = data[:rng.randrange(len(data))]
        elif how == 2:
            data = bytearray(rng.randbytes(rng.randint(0, 3000)))
        else:
            data = data + bytearray(rng.randbytes(rng.randint(1, 200)))
        status, _ = server.send_game("Fuzz", base64.b64encode(bytes(data)).decode())
        statuses[status] = statuses.get(status, 0) + 1
    check("fuzzed recordings are each kept or refused with a 4xx, never a failure",
          set(statuses) <= {200, 201, 400, 413, 422}, statuses)
    print(f"   fuzzed recordings' answers: {dict(sorted(statuses.items()))}")
    check("a player is served after the fuzzed recordings", served(server))


def sending_limit(binary, tool, site, folder):
    games = recordings(tool, 10, 10)
    server = Server(binary, site, os.path.join(folder, "limit.db"), "--games-per-minute", "3")
    try:
        answers = [server.send_game("Kim", games[i].sent)[0] for i in range(4)]
        check("the games one address may send in a minute are limited (429)", answers == [201, 201, 201, 429],
              answers)
        status, _ = server.send_game("Zoe", games[4].sent, source=PLAYER)
        check("another address may still send", status == 201, status)
    finally:
        server.stop()
    # Behind a proxy, the proxy's word for the sender's address counts, only from this machine.
    server = Server(binary, site, os.path.join(folder, "proxy.db"), "--games-per-minute", "1", "--behind-proxy")
    try:
        sent = []
        for i, forwarded in enumerate(["203.0.113.5", "203.0.113.5", "10.0.0.1, 198.51.100.7", "x; DROP"]):
            status, _, _ = server.request("POST", "/api/games", {"name": "Kim", "recording": games[5 + i].sent},
                                          headers={"X-Forwarded-For": forwarded})
            sent.append(status)
        check("behind a proxy, each forwarded address has its own limit", sent == [201, 429, 201, 201], sent)
        # The proxy's connections are many players': more than one address may hold.
        held = [socket.create_connection(("127.0.0.1", server.port), timeout=10) for _ in range(40)]
        for s in held:
            s.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n")
        answers = [s.recv(12) for s in held]
        check("behind a proxy, its connections are not held to one address's limit",
              all(a == b"HTTP/1.1 200" for a in answers), answers)
        for s in held:
            s.close()
    finally:
        server.stop()


def main():
    binary, tool = sys.argv[1], sys.argv[2]
    # This side holds 1,600 connections at once: as many descriptors as the system allows.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != resource.RLIM_INFINITY and soft < 4096:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard if hard == resource.RLIM_INFINITY else min(hard, 4096), hard))
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        make_site(site)
        server = Server(binary, site, os.path.join(folder, "zantel.db"), "--games-per-minute", "100000")
        try:
            before = server.said()
            paths(server, site)
            sizes(server)
            dropped(server)
            fuzzed(server, tool)
            never_ending(server)
            idle_connections(server)
            many_addresses(server)
            check("nothing printed on the terminal past the start", server.said() == before,
                  server.said()[len(before):][:300])
            check("the server is still running", server.process.poll() is None, server.process.returncode)
        finally:
            server.stop()
        sending_limit(binary, tool, site, folder)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
