#!/usr/bin/env python3
"""A site moving its hall of fame from its SQLite file to PostgreSQL with
`zantel-server --database postgresql://... --import zantel.db`: every game comes over with its
id, name, score, rows, date, recording and digest, in one transaction, never into a database
that already holds games; the servers on either database then answer alike, and a game kept
afterwards takes the next id. The way back, into a new SQLite file, gives the same rows.

    import_test.py ZANTEL-SERVER ZANTEL-SERVER-RECORDINGS
"""
import os
import sqlite3
import subprocess
import sys
import tempfile

from harness import Postgres, Server, check, finish, make_site, recordings

# Over two of the chunks the import sends PostgreSQL at once, so that a failure late in the
# copy shows whether the chunks before it were taken back.
VARIANTS = 1100
ROWS = ("id, name, score, rows_done, pieces, seed, day, language, {hex}(recording), {hex}(digest), {kept}"
        " FROM games ORDER BY id")
SQLITE_ROWS = "SELECT " + ROWS.format(hex="hex", kept="kept_at")
POSTGRES_ROWS = "SELECT " + ROWS.format(
    hex="upper(encode", kept="to_char(kept_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')").replace(
    "(recording)", "(recording, 'hex'))").replace("(digest)", "(digest, 'hex'))")


def sqlite_rows(file):
    with sqlite3.connect(file) as db:
        return ["|".join(str(value) for value in row) for row in db.execute(SQLITE_ROWS)]


def postgres_rows(postgres):
    return postgres.sql(POSTGRES_ROWS).splitlines()


def import_games(binary, into, source):
    """(exit status, messages) of one import."""
    done = subprocess.run([binary, "--database", into, "--import", source], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=240)
    return done.returncode, done.stdout


def served(binary, site, database, ids):
    """What a server on the database answers: both tables and the recordings of `ids`."""
    server = Server(binary, site, database)
    try:
        answers = [server.get_json("/api/hall-of-fame"), server.get_json("/api/hall-of-fame?day=2026-12-18")]
        answers += [server.request("GET", f"/api/games/{i}")[::2] for i in ids]
        return answers
    finally:
        server.stop()


def keep_games(binary, site, file, games):
    server = Server(binary, site, file, "--games-per-minute", "1000000")
    try:
        names = ["Kim", "Alain", "zoe", "", "ABCDEFGH", "Day"]
        for i, game in enumerate(games):
            status, answer = server.send_game(names[i] if i < len(names) else "Perf", game.sent)
            if status != 201:
                check(f"game {i} kept on SQLite", False, f"{status} {answer}")
                return
    finally:
        server.stop()


def main():
    binary, tool = sys.argv[1], sys.argv[2]
    games = (recordings(tool, 5, 30) + recordings(tool, 1, 20, "day", 20261218) +
             recordings(tool, VARIANTS, 40, "variants"))
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        make_site(site)
        file = os.path.join(folder, "zantel.db")
        keep_games(binary, site, file, games)
        # As a site's file may be after years: a game taken out by hand (ids with a gap), and
        # games kept long ago.
        with sqlite3.connect(file) as db:
            db.execute("DELETE FROM games WHERE id = 3")
            db.execute("UPDATE games SET kept_at = '2025-01-02T03:04:05Z' WHERE id = 6 OR id = "
                       "(SELECT id FROM games ORDER BY score DESC, id LIMIT 1)")
        before = sqlite_rows(file)
        check("the SQLite file holds the games kept", len(before) == len(games) - 1, len(before))
        # A copy whose last game PostgreSQL refuses (a name that is not UTF-8), after more than
        # two chunks went through.
        broken = os.path.join(folder, "broken.db")
        with sqlite3.connect(file) as good, sqlite3.connect(broken) as bad:
            good.backup(bad)
            bad.execute("UPDATE games SET name = CAST(X'C328' AS TEXT) WHERE id = (SELECT max(id) FROM games)")
        bad.close()

        postgres = Postgres()
        try:
            run(binary, site, folder, file, broken, before, postgres, games)
        finally:
            postgres.close()
    return finish()


def run(binary, site, folder, file, broken, before, postgres, games):
    status, said = import_games(binary, postgres.address, broken)
    count = postgres.sql("SELECT count(*) FROM games")
    check("an import that fails part way is refused with the reason", status == 1 and "nothing is copied" in said
          and "UTF8" in said, f"{status} {said}")
    check("an import that fails part way leaves no game behind (one transaction)", count == "0", count)

    missing = os.path.join(folder, "missing.db")
    status, said = import_games(binary, postgres.address, missing)
    check("an import from a file that is not there is refused and makes none",
          status == 1 and not os.path.exists(missing) and "missing.db" in said, f"{status} {said}")

    status, said = import_games(binary, postgres.address, file)
    check(f"the import copies every game ({len(before)})",
          status == 0 and f"{len(before)} games copied" in said and "postgresql://" not in said, f"{status} {said}")
    after = postgres_rows(postgres)
    check("every game keeps its id, name, score, rows, pieces, seed, day, language, recording, digest and date",
          after == before, f"{len(after)} rows; first differing: "
          f"{next(((a, b) for a, b in zip(after, before) if a != b), None)}")

    status, said = import_games(binary, postgres.address, file)
    check("an import into a database that holds games is refused",
          status == 1 and f"already holds {len(before)} games" in said, f"{status} {said}")
    check("the refused import changes nothing", postgres_rows(postgres) == after)

    # Both servers answer alike: the tables, dates included, and the recordings to watch.
    ids = [1, 2, 6, 7, len(games)]
    on_sqlite, on_postgres = served(binary, site, file, ids), served(binary, site, postgres.address, ids)
    check("the server on PostgreSQL answers as the one on SQLite did",
          on_postgres == on_sqlite and on_sqlite[0][1]["games"][0]["date"] and on_sqlite[1][1]["games"],
          f"{on_postgres[:2]} {on_sqlite[:2]}")
    best, daily = on_postgres[0][1]["games"][0], on_postgres[1][1]["games"][0]
    check("games kept long ago keep their dates", best["date"] == daily["date"] == "2025-01-02", f"{best} {daily}")

    server = Server(binary, site, postgres.address, "--games-per-minute", "1000")
    try:
        status, new = server.send_game("Alain", games[2].sent)
        check("the next game kept takes the id after the last one copied", status == 201 and
              new["id"] == len(games) + 1, f"{status} {new}")
        status, again = server.send_game("Kim", games[0].sent)
        check("a game copied is known by its recording: sent again, it keeps its id", status == 200 and
              again["id"] == 1, f"{status} {again}")
    finally:
        server.stop()

    # And back, into a new SQLite file.
    back = os.path.join(folder, "back.db")
    status, said = import_games(binary, back, postgres.address)
    check("PostgreSQL's games copied into a new SQLite file are the same rows",
          status == 0 and sqlite_rows(back) == postgres_rows(postgres) and len(sqlite_rows(back)) == len(before) + 1,
          f"{status} {said}")


if __name__ == "__main__":
    sys.exit(main())
