#!/usr/bin/env python3
"""The hall of fame's API on a real database, SQLite or PostgreSQL: games kept only when
proved, best first, the game of the day only with its day's seed, the recordings given back,
names of the game's own characters only, SQL in a name kept as text, the games still there
after a restart.

    api_test.py ZANTEL-SERVER sqlite|postgresql
"""
import os
import sys
import tempfile

from harness import Server, check, database, day_recording, finish, make_site, recording


def main():
    binary, kind = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        make_site(site)
        address, postgres = database(kind, folder)
        try:
            run(binary, site, address)
            if postgres:
                versions = postgres.sql("SELECT version FROM schema_version")
                check("the schema is migrated once, to its last version", versions == "1", versions)
        finally:
            if postgres:
                postgres.close()
    return finish()


def run(binary, site, address):
    server = Server(binary, site, address, "--games-per-minute", "1000")
    try:
        kept = exchange(server)
    finally:
        server.stop()
    # The same database, a new server: nothing lost, nothing migrated twice.
    server = Server(binary, site, address, "--games-per-minute", "1000")
    try:
        status, table = server.get_json("/api/hall-of-fame")
        check("the games are still there after a restart",
              status == 200 and [g["id"] for g in table["games"]] == kept, f"{status} {table}")
        status, again = server.send_game("Kim", recording(1200, 5, nonce=1))
        check("a game sent again after a restart is the one kept", status == 200 and again["id"] in kept, again)
    finally:
        server.stop()


def exchange(server):
    games = [("Kim", 1200, 5), ("Alain", 3400, 11), ("zoe", 1200, 4), ("", 800, 2), ("ABCDEFGH", 5100, 16)]
    ids = {}
    for nonce, (name, score, rows) in enumerate(games, start=1):
        status, answer = server.send_game(name, recording(score, rows, nonce=nonce))
        check(f"{name or 'an empty name'}'s game kept: 201 with its id and the score it earns",
              status == 201 and set(answer) == {"id", "score"} and answer["score"] == score, f"{status} {answer}")
        ids[name] = answer.get("id") if isinstance(answer, dict) else None
    status, again = server.send_game("Kim", recording(1200, 5, nonce=1))
    check("the same game sent twice is kept once (200, the same id)",
          status == 200 and again == {"id": ids["Kim"], "score": 1200}, f"{status} {again}")

    status, table = server.get_json("/api/hall-of-fame")
    order = ["ABCDEFGH", "Alain", "Kim", "zoe", ""]
    check("the hall of fame, best first, equal scores in the order kept",
          status == 200 and [g["name"] for g in table["games"]] == order, f"{status} {table}")
    first = table["games"][0] if table and table["games"] else {}
    check("each entry: id, name, score, rows, date", set(first) == {"id", "name", "score", "rows", "date"} and
          first["rows"] == 16 and len(first["date"]) == 10 and first["date"][4] == "-", first)

    status, headers, body = server.request("GET", f"/api/games/{ids['Alain']}")
    check("a kept game's recording is given back as it was sent",
          status == 200 and body.decode() == recording(3400, 11, nonce=2), f"{status} {body[:60]}")
    for path in ["/api/games/999999", "/api/games/0", "/api/games/-1", "/api/games/1x", "/api/games/1%20OR%201=1",
                 "/api/games/99999999999999999999999"]:
        status, _, _ = server.request("GET", path)
        check(f"{path} is no game: 404", status == 404, status)

    # The game of the day: only with that day's seed; kept in the all-time table too.
    status, answer = server.send_game("Day", day_recording(20261218, 2000, nonce=1))
    check("a game of the day is kept", status == 201, answer)
    status, answer = server.send_game("Liar", day_recording(20261218, 9000, honest=False, nonce=2))
    check("a game claiming a day without that day's seed is kept, but not for the day", status == 201, answer)
    status, day = server.get_json("/api/hall-of-fame?day=2026-12-18")
    check("the day's table holds only the day's own seed",
          status == 200 and [g["name"] for g in day["games"]] == ["Day"], day)
    status, other = server.get_json("/api/hall-of-fame?day=2026-12-17")
    check("another day's table is empty", status == 200 and other == {"games": []}, other)
    for bad in ["2026-02-30", "2026-2-3", "20261218", "2026-12-18'--", "", "2025-02-29", "0000-01-01"]:
        status, answer = server.get_json(f"/api/hall-of-fame?day={bad}")
        check(f"day={bad!r} refused with 400 and a reason", status == 400 and "error" in answer, f"{status} {answer}")
    status, answer = server.get_json("/api/hall-of-fame?day=2024-02-29")
    check("a leap day is a day", status == 200, answer)

    # Refusals, each with its reason.
    names = ["ABCDEFGHI", "Kim 2", "Zoé", "Robert'); DROP TABLE games;--", "a\u0000b", "Kim1", "<b>x</b>", " ", "\u00c9"]
    for name in names:
        status, answer = server.send_game(name, recording(100, nonce=50))
        check(f"the name {name!r} is refused (422)", status == 422 and "error" in answer, f"{status} {answer}")
    # A name that is SQL but letters only is kept as text.
    status, answer = server.send_game("DROP", recording(700, nonce=51))
    check("a name that spells SQL is kept as a name", status == 201, answer)
    refused = [
        ("a recording the rules refuse", {"name": "Kim", "recording": recording(100, extra="cheat 1\n")}, 422),
        ("not a recording", {"name": "Kim", "recording": "hello"}, 422),
        ("no recording", {"name": "Kim"}, 400),
        ("no name", {"recording": recording(100, nonce=52)}, 400),
        ("a number for a name", {"name": 12, "recording": recording(100, nonce=53)}, 400),
        ("a list", [1, 2], 400),
        ("not JSON", "name=Kim", 400),
        ("JSON nested deeper than a game", '{"name":"a","recording":"b","x":[[[[[[[[1]]]]]]]]}', 400),
        ("a recording larger than any game", {"name": "Kim", "recording": "A" * (100 * 1024)}, 413),
    ]
    for what, body, expected in refused:
        status, _, answer = server.request("POST", "/api/games", body)
        check(f"{what}: {expected} with a reason", status == expected and b'"error"' in answer, f"{status} {answer[:80]}")
    status, table = server.get_json("/api/hall-of-fame")
    check("nothing refused was kept, and the table is whole",
          status == 200 and len(table["games"]) == 8 and all(g["name"] != "Kim 2" for g in table["games"]),
          table)
    return [g["id"] for g in table["games"]]


if __name__ == "__main__":
    sys.exit(main())
