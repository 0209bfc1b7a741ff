#!/usr/bin/env python3
"""zantel-server killed with SIGKILL while games are being sent: once started again on the
same database, every game it had answered as kept is there, whole, and the database is sound.

    crash_test.py ZANTEL-SERVER ZANTEL-SERVER-RECORDINGS sqlite|postgresql
"""
import os
import signal
import sqlite3
import sys
import tempfile
import threading
import time

from harness import Server, check, database, finish, make_site, recordings

SENDERS = 8


def send_until_killed(server, games, sender, answered):
    for game in games[sender::SENDERS]:
        try:
            status, answer = server.send_game("Kim", game.sent, source=f"127.0.2.{sender + 1}")
        except OSError:
            return
        if status in (200, 201):
            answered.append((answer["id"], game))


def main():
    binary, tool, kind = sys.argv[1], sys.argv[2], sys.argv[3]
    games = recordings(tool, 4000, 60, "variants")
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        make_site(site)
        address, postgres = database(kind, folder)
        try:
            answered = []
            server = Server(binary, site, address, "--games-per-minute", "1000000")
            senders = [threading.Thread(target=send_until_killed, args=(server, games[:-1], i, answered)) for i in range(SENDERS)]
            for thread in senders:
                thread.start()
            # Killed once it has kept a good number, in the middle of the sending.
            deadline = time.time() + 60
            while len(answered) < 300 and time.time() < deadline:
                time.sleep(0.05)
            server.stop(signal.SIGKILL)
            for thread in senders:
                thread.join()
            check("games were kept before the kill", len(answered) >= 300, len(answered))

            if kind == "sqlite":
                with sqlite3.connect(address) as db:
                    sound = db.execute("PRAGMA integrity_check").fetchone()[0]
                check("the SQLite file is sound after the kill", sound == "ok", sound)
            server = Server(binary, site, address)
            try:
                lost = []
                for game_id, game in answered:
                    status, _, body = server.request("GET", f"/api/games/{game_id}")
                    if status != 200 or body != game.bytes:
                        lost.append(game_id)
                check(f"every game answered as kept ({len(answered)}) is there after the restart", not lost,
                      f"{len(lost)} lost: {lost[:10]}")
                status, _ = server.send_game("After", games[-1].sent)
                check("the restarted server keeps games", status == 201, status)
            finally:
                server.stop()
            if postgres:
                count = postgres.sql("SELECT count(*) FROM games")
                check("PostgreSQL holds at least every game answered", count.isdigit() and int(count) > len(answered),
                      count)
                checked = postgres.sql("SELECT count(*) FROM games WHERE length(recording) > 0 AND "
                                       "sha256(recording) = digest")
                check("each PostgreSQL row's recording matches its digest", checked == count, f"{checked} {count}")
        finally:
            if postgres:
                postgres.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
