"""Runs server_load against zantel-server on each database (see server-load.sh).

    server_load.py ZANTEL-SERVER ZANTEL-SERVER-RECORDINGS SERVER-LOAD SECONDS GAMES-PER-SECOND READS-PER-SECOND
                   [DATABASES]

DATABASES: "sqlite", "postgresql" or both, comma-separated (the default).
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "server"))
from harness import Server, database, make_site  # noqa: E402


def cpu_seconds(pid):
    """The processor time a process has used, user and system."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    binary, tool, load, seconds, games, reads = sys.argv[1:7]
    kinds = (sys.argv[7] if len(sys.argv) > 7 else "sqlite,postgresql").split(",")
    count = int(float(seconds) * float(games)) + 100
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        make_site(site)
        recordings = os.path.join(folder, "recordings.txt")
        # Games of 100 to 200 pieces, each recording its own (the times between events differ).
        with open(recordings, "w") as f:
            subprocess.run([tool, str(count), "200", "variants"], stdout=f, check=True)
        for kind in kinds:
            address, postgres = database(kind, folder)
            try:
                server = Server(binary, site, address, "--games-per-minute", "1000000")
                try:
                    print(f"{kind} (load average {open('/proc/loadavg').read().split()[0]}):", flush=True)
                    before = cpu_seconds(server.process.pid)
                    subprocess.run([load, str(server.port), seconds, games, reads, recordings], check=True)
                    used = cpu_seconds(server.process.pid) - before
                    print(f"server's processor time: {used:.2f} s in {seconds} s ({100 * used / float(seconds):.0f} % "
                          f"of one processor)", flush=True)
                finally:
                    server.stop()
            finally:
                if postgres:
                    postgres.close()


if __name__ == "__main__":
    main()
