#!/usr/bin/env python3
"""The hall of fame's API on a real database, SQLite or PostgreSQL: games kept only when
proved, best first, the game of the day only with its day's seed, the recordings given back,
names of the game's own characters only, SQL in a name kept as text, the games still there
after a restart.

    api_test.py ZANTEL-SERVER ZANTEL-SERVER-RECORDINGS sqlite|postgresql
"""
import os
import sys
import tempfile

from harness import Server, check, database, finish, make_site, recordings


def main():
    binary, tool, kind = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        make_site(site)
        address, postgres = database(kind, folder)
        try:
            run(binary, tool, site, address)
            if postgres:
                versions = postgres.sql("SELECT version FROM schema_version")
                check("the schema is migrated once, to its last version", versions == "1", versions)
        finally:
            if postgres:
                postgres.close()
    return finish()


def run(binary, tool, site, address):
    games = recordings(tool, 5, 30)
    server = Server(binary, site, address, "--games-per-minute", "1000")
    try:
        kept = exchange(server, tool, games)
    finally:
        server.stop()
    # The same database, a new server: nothing lost, nothing migrated twice.
    server = Server(binary, site, address, "--games-per-minute", "1000")
    try:
        status, table = server.get_json("/api/hall-of-fame")
        check("the games are still there after a restart",
              status == 200 and [g["id"] for g in table["games"]] == kept, f"{status} {table}")
        status, again = server.send_game("Kim", games[0].sent)
        check("a game sent again after a restart is the one kept", status == 200 and again["id"] in kept, again)
    finally:
        server.stop()


def exchange(server, tool, games):
    names = ["Kim", "Alain", "zoe", "", "ABCDEFGH"]
    ids = {}
    for name, game in zip(names, games):
        status, answer = server.send_game(name, game.sent)
        check(f"{name or 'an empty name'}'s game kept: 201 with its id and the score it earns ({game.score})",
              status == 201 and set(answer) == {"id", "score"} and answer["score"] == game.score, f"{status} {answer}")
        ids[name] = answer.get("id") if isinstance(answer, dict) else None
    status, again = server.send_game("Kim", games[0].sent)
    check("the same game sent twice is kept once (200, the same id)",
          status == 200 and again == {"id": ids["Kim"], "score": games[0].score}, f"{status} {again}")
    status, other = server.send_game("Other", games[0].sent)
    check("the same game sent under another name is still the first one kept",
          status == 200 and other["id"] == ids["Kim"], f"{status} {other}")

    status, table = server.get_json("/api/hall-of-fame")
    # Best first; equal scores in the order kept (the sort is stable).
    order = [name for _, _, name in sorted((-game.score, i, name) for i, (name, game) in enumerate(zip(names, games)))]
    check("the hall of fame, best first, equal scores in the order kept",
          status == 200 and [g["name"] for g in table["games"]] == order, f"{status} {table}")
    check("each game's score and rows are the proof's",
          [(g["score"], g["rows"]) for g in table["games"]] ==
          [(games[names.index(n)].score, games[names.index(n)].rows) for n in order], table)
    first = table["games"][0] if table and table["games"] else {}
    check("each entry: id, name, score, rows, date", set(first) == {"id", "name", "score", "rows", "date"} and
          len(first["date"]) == 10 and first["date"][4] == "-", first)

    status, headers, body = server.request("GET", f"/api/games/{ids['Alain']}")
    check("a kept game's recording is given back as it was sent",
          status == 200 and body == games[1].bytes and headers.get("Content-Type") == "application/octet-stream",
          f"{status} {body[:60]}")
    for path in ["/api/games/999999", "/api/games/0", "/api/games/-1", "/api/games/1x", "/api/games/1%20OR%201=1",
                 "/api/games/99999999999999999999999"]:
        status, _, _ = server.request("GET", path)
        check(f"{path} is no game: 404", status == 404, status)

    # The game of the day: only with that day's seed; kept in the all-time table too.
    daily = recordings(tool, 1, 20, "day", 20261218)[0]
    status, answer = server.send_game("Day", daily.sent)
    check("a game of the day is kept", status == 201 and answer["score"] == daily.score, answer)
    liar = recordings(tool, 1, 20, "liar", 20261218)[0]
    status, answer = server.send_game("Liar", liar.sent)
    check("a game claiming a day without that day's number is refused (422)", status == 422, answer)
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
    spare = recordings(tool, 8, 12)[5:]
    names = ["ABCDEFGHI", "Kim 2", "Zoé", "Robert'); DROP TABLE games;--", "a\u0000b", "Kim1", "<b>x</b>", " ", "\u00c9"]
    for name in names:
        status, answer = server.send_game(name, spare[0].sent)
        check(f"the name {name!r} is refused (422)", status == 422 and "error" in answer, f"{status} {answer}")
    # A name that is SQL but letters only is kept as text.
    status, answer = server.send_game("DROP", spare[1].sent)
    check("a name that spells SQL is kept as a name", status == 201, answer)
    cheat = recordings(tool, 1, 12, "cheat")[0]
    refused = [
        ("a recording the rules refuse", {"name": "Kim", "recording": cheat.sent}, 422),
        ("a recording not in base64", {"name": "Kim", "recording": "hello, world"}, 422),
        ("base64 that is no recording", {"name": "Kim", "recording": "aGVsbG8="}, 422),
        ("no recording", {"name": "Kim"}, 400),
        ("no name", {"recording": spare[2].sent}, 400),
        ("a number for a name", {"name": 12, "recording": spare[2].sent}, 400),
        ("a list", [1, 2], 400),
        ("not JSON", "name=Kim", 400),
        ("JSON nested deeper than a game", '{"name":"a","recording":"b","x":[[[[[[[[1]]]]]]]]}', 400),
        ("a recording larger than any game", {"name": "Kim", "recording": "A" * (100 * 1024)}, 413),
    ]
    for what, body, expected in refused:
        status, _, answer = server.request("POST", "/api/games", body)
        check(f"{what}: {expected} with a reason", status == expected and b'"error"' in answer, f"{status} {answer[:80]}")
    status, _, answer = server.request("POST", "/api/games", {"name": "Kim", "recording": cheat.sent})
    check("the reason names what the rules refuse", b"rules refuse" in answer, answer)
    status, table = server.get_json("/api/hall-of-fame")
    check("nothing refused was kept, and the table is whole",
          status == 200 and len(table["games"]) == 7 and all(g["name"] != "Kim 2" for g in table["games"]),
          table)
    return [g["id"] for g in table["games"]]


if __name__ == "__main__":
    sys.exit(main())
