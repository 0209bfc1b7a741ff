-- The games kept, each with the recording that proves it.
CREATE TABLE games (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    rows_done INTEGER NOT NULL,
    pieces INTEGER NOT NULL,
    seed BIGINT NOT NULL,
    day INTEGER NOT NULL,
    language TEXT NOT NULL,
    recording BYTEA NOT NULL,
    digest BYTEA NOT NULL UNIQUE,
    kept_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE INDEX games_best ON games (score DESC, id);
CREATE INDEX games_day_best ON games (day, score DESC, id) WHERE day <> 0;
