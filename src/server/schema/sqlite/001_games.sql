-- The games kept, each with the recording that proves it.
CREATE TABLE games (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    rows_done INTEGER NOT NULL,
    pieces INTEGER NOT NULL,
    seed INTEGER NOT NULL,
    day INTEGER NOT NULL,
    language TEXT NOT NULL,
    recording BLOB NOT NULL,
    digest BLOB NOT NULL UNIQUE,
    kept_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);
CREATE INDEX games_best ON games (score DESC, id);
CREATE INDEX games_day_best ON games (day, score DESC, id) WHERE day <> 0;
