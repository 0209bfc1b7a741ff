"""What the server tests share: a zantel-server started on a free port with a site and a
database of its own, a PostgreSQL server of Debian's started in a scratch folder, HTTP
requests by hand, and the recordings sent."""
import base64
import http.client
import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time

failures = []


def check(what, condition, detail=""):
    print(("ok: " if condition else "FAIL: ") + what + ("" if condition else f" ({detail})"), flush=True)
    if not condition:
        failures.append(what)


def finish():
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    return 0


def skip(why):
    """Exit status 77: ctest reports the test as skipped; in CI nothing may be skipped."""
    print("skipped: " + why)
    sys.exit(1 if os.environ.get("CI") == "true" else 77)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def make_site(folder):
    os.makedirs(os.path.join(folder, "icons"), exist_ok=True)
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write("<!doctype html><title>Zantel</title>")
    with open(os.path.join(folder, "icons", "icon.png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + bytes(200))


class Server:
    """zantel-server on 127.0.0.1 and a free port; its messages are kept in `said`."""

    def __init__(self, binary, site, database, *options):
        self.command = [binary, "--site", site, "--port", "0", "--database", database, *options]
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(self.command, stderr=self.log, stdout=subprocess.DEVNULL)
        deadline = time.time() + 30
        self.port = None
        while time.time() < deadline and self.process.poll() is None:
            said = self.said()
            if "Ctrl+C" in said:
                self.port = int(said.split("http://127.0.0.1:")[1].split("/")[0])
                return
            time.sleep(0.05)
        self.stop()
        raise SystemExit(f"FAIL: the server did not start: {self.said()}")

    def said(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self, sig=None):
        """Stops the server: by SIGTERM, as a service is stopped, unless told; a server stopped
        so must end well and report nothing (a sanitizer's report fails the test)."""
        if self.process.poll() is None:
            if sig is None:
                self.process.terminate()
            else:
                self.process.send_signal(sig)
            try:
                self.process.wait(60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            if sig is None:
                said = self.said()
                check("the server stops well on SIGTERM", self.process.returncode == 0 and "Sanitizer" not in said
                      and "runtime error" not in said, f"{self.process.returncode} {said[-3000:]}")

    def request(self, method, path, body=None, headers=None, source="127.0.0.1", timeout=20):
        """(status, headers, body bytes) of one request on a new connection from `source`."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout,
                                                source_address=(source, 0))
        try:
            if isinstance(body, (dict, list)):
                body = json.dumps(body)
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def send_game(self, name, recording, source="127.0.0.1"):
        status, _, body = self.request("POST", "/api/games", {"name": name, "recording": recording}, source=source)
        try:
            return status, json.loads(body)
        except ValueError:
            return status, body

    def get_json(self, path, source="127.0.0.1"):
        status, _, body = self.request("GET", path, source=source)
        return status, json.loads(body) if body else None


class Postgres:
    """A PostgreSQL server of Debian's package in a scratch folder, reached by a Unix socket in
    it; gone with the folder at the end."""

    BIN = "/usr/lib/postgresql/15/bin"

    def __init__(self):
        if not os.path.exists(os.path.join(self.BIN, "initdb")):
            skip("PostgreSQL is not installed (apt-get install postgresql)")
        self.folder = tempfile.mkdtemp(prefix="zantel-pg-")
        self.run_as = []
        # PostgreSQL's own tools are not ours to check: the sanitizer run's preload (in root's
        # private scratch folder) is left out, or their warnings would read as psql's answers.
        self.tool_env = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
        if os.getuid() == 0:
            # PostgreSQL refuses to run as root: its own user, made by the package, runs it.
            try:
                user = pwd.getpwnam("postgres")
            except KeyError:
                skip("no postgres user to run PostgreSQL as")
            os.chown(self.folder, user.pw_uid, user.pw_gid)
            self.run_as = ["runuser", "-u", "postgres", "--"]
            self.user = "postgres"
        else:
            self.user = pwd.getpwuid(os.getuid()).pw_name
        self.data = os.path.join(self.folder, "data")
        self.port = free_port()
        self._run([f"{self.BIN}/initdb", "-D", self.data, "--auth=trust", "--no-sync", "-E", "UTF8",
                   "--username", self.user])
        options = f"-c listen_addresses='' -c unix_socket_directories={self.folder} -p {self.port} -c fsync=on"
        self._run([f"{self.BIN}/pg_ctl", "-D", self.data, "-w", "-t", "60", "-l",
                   os.path.join(self.folder, "log"), "-o", options, "start"])
        self.address = f"postgresql:///postgres?host={self.folder}&port={self.port}&user={self.user}"

    def _run(self, command):
        result = subprocess.run(self.run_as + command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=self.tool_env)
        if result.returncode != 0:
            raise SystemExit(f"FAIL: {' '.join(command)}: {result.stdout}")

    def sql(self, statement):
        """One statement through psql; its rows as text lines."""
        result = subprocess.run(self.run_as + [f"{self.BIN}/psql", "-X", "-A", "-t", "-h", self.folder, "-p",
                                               str(self.port), "-U", self.user, "-d", "postgres", "-c", statement],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=self.tool_env)
        return result.stdout.strip()

    def close(self):
        subprocess.run(self.run_as + [f"{self.BIN}/pg_ctl", "-D", self.data, "-m", "immediate", "stop"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.tool_env)
        shutil.rmtree(self.folder, ignore_errors=True)


def database(kind, folder):
    """(address for --database, the PostgreSQL server or None) of a fresh database of `kind`."""
    if kind == "sqlite":
        return os.path.join(folder, "zantel.db"), None
    server = Postgres()
    return server.address, server


class Game:
    """A recording as the API carries it (base64), and what the proof gives it."""

    def __init__(self, line):
        self.sent, score, rows, pieces = line.split()
        self.score, self.rows, self.pieces = int(score), int(rows), int(pieces)
        self.bytes = base64.b64decode(self.sent)


def recordings(tool, games, pieces=30, kind="plain", day=20261218):
    """Real games made by the tests' own player (zantel-server-recordings)."""
    made = subprocess.run([tool, str(games), str(pieces), kind, str(day)], stdout=subprocess.PIPE, text=True,
                          check=True)
    return [Game(line) for line in made.stdout.splitlines()]
