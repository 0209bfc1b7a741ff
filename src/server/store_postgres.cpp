// The hall of fame on a PostgreSQL server, shared by every zantel-server that names it: a few
// connections, each used by one request at a time, made again when the server was lost.
// PostgreSQL commits durably by default, so Keep returns once the game is on the server's disk.
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "server/store.h"

namespace {

// One result, cleared whatever happens.
struct Result {
    PGresult* handle;
    explicit Result(PGresult* result) : handle(result) {}
    ~Result() { PQclear(handle); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool Is(ExecStatusType status) const { return PQresultStatus(handle) == status; }
};

std::string Said(PGconn* db, const char* what) {
    std::string message = PQerrorMessage(db);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    if (const auto newline = message.find('\n'); newline != std::string::npos) message.resize(newline);
    return std::string(what) + ": " + message;
}

PGconn* Connect(const std::string& address, std::string& error) {
    PGconn* db = PQconnectdb(address.c_str());
    if (PQstatus(db) != CONNECTION_OK) {
        error = Said(db, "cannot reach the PostgreSQL server");
        PQfinish(db);
        return nullptr;
    }
    // The server's notices ("relation already exists, skipping" at each start) are not the
    // player's business.
    PQsetNoticeProcessor(db, [](void*, const char*) {}, nullptr);
    return db;
}

bool Run(PGconn* db, const char* sql, std::string& error) {
    Result result(PQexec(db, sql));
    if (result.Is(PGRES_COMMAND_OK) || result.Is(PGRES_TUPLES_OK)) return true;
    error = Said(db, "the database refused a statement");
    return false;
}

// Brings the schema to its last version in one transaction; two servers started at once
// take turns on a lock of the database's own.
bool Migrate(PGconn* db, std::string& error) {
    if (!Run(db, "BEGIN", error)) return false;
    bool ok = Run(db, "SELECT pg_advisory_xact_lock(7426001)", error) &&
              Run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error);
    int version = 0;
    if (ok) {
        Result read(PQexec(db, "SELECT coalesce(max(version), 0) FROM schema_version"));
        ok = read.Is(PGRES_TUPLES_OK);
        if (ok) version = std::atoi(PQgetvalue(read.handle, 0, 0));
        else error = Said(db, "cannot read the schema's version");
    }
    for (const SchemaStep& step : SchemaSteps("postgresql")) {
        if (!ok || step.version <= version) continue;
        ok = Run(db, step.sql, error);
        const std::string number = std::to_string(step.version);
        const char* values[] = {number.c_str()};
        Result note(PQexecParams(db, "INSERT INTO schema_version (version) VALUES ($1::integer)", 1, nullptr,
                                 values, nullptr, nullptr, 0));
        if (ok && !note.Is(PGRES_COMMAND_OK)) {
            ok = false;
            error = Said(db, "cannot note the schema's version");
        }
    }
    if (!ok) {
        std::string ignored;
        Run(db, "ROLLBACK", ignored);
        return false;
    }
    return Run(db, "COMMIT", error);
}

class PostgresStore : public Store {
public:
    explicit PostgresStore(std::string address, PGconn* first) : address_(std::move(address)) {
        idle_.push_back(first);
        // The connections the keepers and a reader use at once are made now: a connection is a
        // new process of the database's, long to start on a busy machine, and the first games
        // would wait for it.
        std::string ignored;
        for (int i = 1; i < connectionsAtStart; ++i)
            if (PGconn* db = Connect(address_, ignored)) idle_.push_back(db);
    }
    static constexpr int connectionsAtStart = 6;
    ~PostgresStore() override {
        for (PGconn* db : idle_) PQfinish(db);
    }

    bool KeepAll(const std::vector<NewGame>& games, std::vector<KeptGame>& kept, std::string& error) override {
        PGconn* db = Borrow(error);
        if (!db) return false;
        kept.clear();
        bool ok = CommitAll(db, games, kept, error);
        if (!ok && PQtransactionStatus(db) != PQTRANS_IDLE) {
            std::string ignored;
            Run(db, "ROLLBACK", ignored);
        }
        // A game kept before, perhaps by another server a moment ago, is found once the batch is
        // committed: a statement of its own sees it. Were this lost, the batch is answered as
        // failed although its new games are kept; sent again, each is found.
        for (size_t i = 0; ok && i < games.size(); ++i)
            if (kept[i].id == 0) ok = FindKept(db, games[i], kept[i], error);
        if (!ok) kept.clear();
        GiveBack(db);
        return ok;
    }

    std::optional<std::vector<HallEntry>> Best(int32_t day, std::string& error) override {
        PGconn* db = Borrow(error);
        if (!db) return std::nullopt;
        const std::string limit = std::to_string(hallOfFameSize), wanted = std::to_string(day);
        const char* values[] = {limit.c_str(), wanted.c_str()};
        Result result(PQexecParams(db, day == 0
            ? "SELECT id, name, score, rows_done, to_char(kept_at AT TIME ZONE 'UTC', 'YYYY-MM-DD') FROM games"
              " ORDER BY score DESC, id LIMIT $1::integer"
            : "SELECT id, name, score, rows_done, to_char(kept_at AT TIME ZONE 'UTC', 'YYYY-MM-DD') FROM games"
              " WHERE day = $2::integer AND day <> 0 ORDER BY score DESC, id LIMIT $1::integer",
            day == 0 ? 1 : 2, nullptr, values, nullptr, nullptr, 0));
        std::optional<std::vector<HallEntry>> best;
        if (result.Is(PGRES_TUPLES_OK)) {
            best.emplace();
            for (int row = 0; row < PQntuples(result.handle); ++row) {
                HallEntry entry;
                entry.id = std::atoll(PQgetvalue(result.handle, row, 0));
                entry.name = PQgetvalue(result.handle, row, 1);
                entry.score = std::atoi(PQgetvalue(result.handle, row, 2));
                entry.rows = std::atoi(PQgetvalue(result.handle, row, 3));
                entry.date = PQgetvalue(result.handle, row, 4);
                best->push_back(std::move(entry));
            }
        } else {
            error = Said(db, "cannot read the hall of fame");
        }
        GiveBack(db);
        return best;
    }

    std::optional<std::string> Recording(int64_t id, std::string& error) override {
        PGconn* db = Borrow(error);
        if (!db) return std::nullopt;
        const std::string wanted = std::to_string(id);
        const char* values[] = {wanted.c_str()};
        // The recording comes back in binary, as it was sent.
        Result result(PQexecParams(db, "SELECT recording FROM games WHERE id = $1::bigint", 1, nullptr, values,
                                   nullptr, nullptr, 1));
        std::optional<std::string> recording;
        if (!result.Is(PGRES_TUPLES_OK)) error = Said(db, "cannot read the recording");
        else if (PQntuples(result.handle) == 1)
            recording.emplace(PQgetvalue(result.handle, 0, 0), size_t(PQgetlength(result.handle, 0, 0)));
        GiveBack(db);
        return recording;
    }

    bool EachGame(const TakeGame& take, std::string& error) override {
        PGconn* db = Borrow(error);
        if (!db) return false;
        // Row by row as they come, not the whole table in memory at once.
        bool ok = PQsendQuery(db,
            "SELECT id, name, score, rows_done, pieces, seed, day, language, recording, digest,"
            " to_char(kept_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM games ORDER BY id") &&
            PQsetSingleRowMode(db);
        if (!ok) error = Said(db, "cannot read the games");
        StoredGame stored;
        // After a stop the rest is still read, and dropped, so that the connection can be used again.
        for (PGresult* row; (row = PQgetResult(db)) != nullptr; PQclear(row)) {
            if (!ok || PQresultStatus(row) == PGRES_TUPLES_OK) continue;
            if (PQresultStatus(row) != PGRES_SINGLE_TUPLE) {
                error = Said(db, "cannot read the games");
                ok = false;
                continue;
            }
            stored.id = std::atoll(PQgetvalue(row, 0, 0));
            stored.game.name = PQgetvalue(row, 0, 1);
            stored.game.score = std::atoi(PQgetvalue(row, 0, 2));
            stored.game.rows = std::atoi(PQgetvalue(row, 0, 3));
            stored.game.pieces = std::atoi(PQgetvalue(row, 0, 4));
            stored.game.seed = uint32_t(std::atoll(PQgetvalue(row, 0, 5)));
            stored.game.day = std::atoi(PQgetvalue(row, 0, 6));
            stored.game.language = PQgetvalue(row, 0, 7);
            stored.game.recording = Bytes(PQgetvalue(row, 0, 8));
            stored.game.digest = Bytes(PQgetvalue(row, 0, 9));
            stored.keptAt = PQgetvalue(row, 0, 10);
            ok = take(stored, error);
        }
        GiveBack(db);
        return ok;
    }

    bool ImportGames(Store& from, int64_t& copied, std::string& error) override {
        PGconn* db = Borrow(error);
        if (!db) return false;
        copied = 0;
        // Other servers on this database keep no game from the look to the commit; their
        // readers go on reading.
        bool ok = Run(db, "BEGIN", error) && Run(db, "LOCK TABLE games IN EXCLUSIVE MODE", error);
        if (ok) {
            Result held(PQexec(db, "SELECT count(*) FROM games"));
            ok = held.Is(PGRES_TUPLES_OK);
            if (!ok) error = Said(db, "cannot count the games");
            else if (const std::string count = PQgetvalue(held.handle, 0, 0); count != "0") {
                error = "the database to copy into already holds " + count +
                        " games; games are copied only into an empty one";
                ok = false;
            }
        }
        // The inserts go in pipelined chunks: one round trip for many games, which counts when
        // the database is on another machine.
        constexpr size_t chunk = 500;
        size_t pending = 0;
        if (ok && !PQenterPipelineMode(db)) {
            error = Said(db, "cannot send the games together");
            ok = false;
        }
        if (ok) {
            ok = from.EachGame([&](const StoredGame& stored, std::string& failed) {
                if (!SendStored(db, stored)) {
                    failed = Said(db, "cannot send the games");
                    return false;
                }
                if (++pending < chunk) return true;
                const bool settled = Settle(db, pending, failed);
                copied += int64_t(pending);
                pending = 0;
                return settled;
            }, error);
            std::string late;
            if (!Settle(db, pending, late) && ok) {
                error = late;
                ok = false;
            }
            copied += int64_t(pending);
            ok = PQexitPipelineMode(db) && ok;
        }
        ok = ok && Run(db, "SELECT setval(pg_get_serial_sequence('games', 'id'), coalesce(max(id), 1),"
                           " max(id) IS NOT NULL) FROM games", error);
        ok = ok && Run(db, "COMMIT", error);
        if (!ok) {
            std::string ignored;
            Run(db, "ROLLBACK", ignored);
            copied = 0;
        }
        GiveBack(db);
        return ok;
    }

private:
    static std::string Bytes(const char* text) {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        std::string made(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
        PQfreemem(bytes);
        return made;
    }

    static bool SendStored(PGconn* db, const StoredGame& stored) {
        const NewGame& game = stored.game;
        const std::string id = std::to_string(stored.id), score = std::to_string(game.score),
                          rows = std::to_string(game.rows), pieces = std::to_string(game.pieces),
                          seed = std::to_string(game.seed), day = std::to_string(game.day);
        const char* values[] = {id.c_str(), game.name.c_str(), score.c_str(), rows.c_str(), pieces.c_str(),
                                seed.c_str(), day.c_str(), game.language.c_str(), game.recording.data(),
                                game.digest.data(), stored.keptAt.c_str()};
        const int lengths[] = {0, 0, 0, 0, 0, 0, 0, 0, int(game.recording.size()), int(game.digest.size()), 0};
        const int binary[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
        return PQsendQueryParams(db,
            "INSERT INTO games (id, name, score, rows_done, pieces, seed, day, language, recording, digest, kept_at)"
            " VALUES ($1::bigint, $2, $3::integer, $4::integer, $5::integer, $6::bigint, $7::integer, $8,"
            " $9::bytea, $10::bytea, $11::timestamptz)",
            11, nullptr, values, lengths, binary, 0) == 1;
    }

    // The answers to the `sent` statements of the pipeline, up to a sync sent now; false with
    // the first refusal.
    static bool Settle(PGconn* db, size_t sent, std::string& error) {
        bool ok = PQpipelineSync(db) == 1;
        if (!ok) error = Said(db, "cannot send the games");
        // Each statement's result then a null, and the sync's result last; a lost connection
        // gives only nulls.
        for (size_t left = 2 * sent + 2; left > 0; --left) {
            Result one(PQgetResult(db));
            if (!one.handle) continue;
            if (one.Is(PGRES_PIPELINE_SYNC)) break;
            if (ok && !one.Is(PGRES_COMMAND_OK)) {
                std::string message = PQresultErrorMessage(one.handle);
                message.resize(std::min(message.find('\n'), message.size()));
                error = "cannot copy the games: " + message;
                ok = false;
            }
        }
        return ok;
    }

    // The transaction sent whole, its answers read after: one round trip and one wait for the
    // disk for the batch, not one a game or a statement, which counts on a busy machine where
    // each wake-up of the database's process waits for a processor. A game kept before gets
    // id 0. True only once the COMMIT is answered, that is once the games are on disk.
    static bool CommitAll(PGconn* db, const std::vector<NewGame>& games, std::vector<KeptGame>& kept,
                          std::string& error) {
        if (!PQenterPipelineMode(db)) {
            error = Said(db, "cannot send the games together");
            return false;
        }
        const auto send = [db](const char* sql) {
            return PQsendQueryParams(db, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        };
        bool ok = send("BEGIN");
        for (const NewGame& game : games) {
            const std::string score = std::to_string(game.score), rows = std::to_string(game.rows),
                              pieces = std::to_string(game.pieces), seed = std::to_string(game.seed),
                              day = std::to_string(game.day);
            const char* values[] = {game.name.c_str(), score.c_str(), rows.c_str(), pieces.c_str(), seed.c_str(),
                                    day.c_str(), game.language.c_str(), game.recording.data(), game.digest.data()};
            const int lengths[] = {0, 0, 0, 0, 0, 0, 0, int(game.recording.size()), int(game.digest.size())};
            const int binary[] = {0, 0, 0, 0, 0, 0, 0, 1, 1};
            ok = ok && PQsendQueryParams(db,
                "INSERT INTO games (name, score, rows_done, pieces, seed, day, language, recording, digest)"
                " VALUES ($1, $2::integer, $3::integer, $4::integer, $5::bigint, $6::integer, $7, $8::bytea, $9::bytea)"
                " ON CONFLICT (digest) DO NOTHING RETURNING id, score",
                9, nullptr, values, lengths, binary, 0);
        }
        ok = ok && send("COMMIT") && PQpipelineSync(db);
        if (!ok) error = Said(db, "cannot send the games");
        // BEGIN's result, each insert's, COMMIT's, each followed by a null; the sync's last.
        const auto next = [db, &ok, &error](ExecStatusType wanted, const char* what) {
            PGresult* one = PQgetResult(db);
            Result end(PQgetResult(db));
            if (ok && PQresultStatus(one) != wanted) {
                error = Said(db, what);
                ok = false;
            }
            return one;
        };
        if (ok) Result begun(next(PGRES_COMMAND_OK, "cannot begin a transaction"));
        for (size_t i = 0; ok && i < games.size(); ++i) {
            Result inserted(next(PGRES_TUPLES_OK, "cannot keep the game"));
            if (!ok) break;
            KeptGame one;
            if (PQntuples(inserted.handle) == 1) {
                one.id = std::atoll(PQgetvalue(inserted.handle, 0, 0));
                one.score = std::atoi(PQgetvalue(inserted.handle, 0, 1));
            }
            kept.push_back(one);
        }
        if (ok) {
            Result committed(next(PGRES_COMMAND_OK, "cannot commit the games"));
            // A transaction that failed answers its COMMIT with ROLLBACK.
            if (ok && std::string_view(PQcmdStatus(committed.handle)) != "COMMIT") {
                error = "the database rolled the games back";
                ok = false;
            }
        }
        // Whatever came of it, the results up to the sync are read so the connection is usable
        // (a lost connection gives only nulls).
        for (size_t left = 2 * games.size() + 6; left > 0; --left) {
            PGresult* rest = PQgetResult(db);
            if (!rest) continue;
            const bool synced = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
            PQclear(rest);
            if (synced) break;
        }
        return PQexitPipelineMode(db) && ok;
    }

    static bool FindKept(PGconn* db, const NewGame& game, KeptGame& kept, std::string& error) {
        const char* values[] = {game.digest.data()};
        const int lengths[] = {int(game.digest.size())};
        const int binary[] = {1};
        Result earlier(PQexecParams(db, "SELECT id, score FROM games WHERE digest = $1::bytea", 1, nullptr, values,
                                    lengths, binary, 0));
        if (!earlier.Is(PGRES_TUPLES_OK) || PQntuples(earlier.handle) != 1) {
            error = Said(db, "cannot find the game kept before");
            return false;
        }
        kept.id = std::atoll(PQgetvalue(earlier.handle, 0, 0));
        kept.score = std::atoi(PQgetvalue(earlier.handle, 0, 1));
        kept.already = true;
        return true;
    }

    PGconn* Borrow(std::string& error) {
        {
            std::lock_guard lock(pool_);
            if (!idle_.empty()) {
                PGconn* db = idle_.back();
                idle_.pop_back();
                return db;
            }
        }
        return Connect(address_, error);
    }
    // A connection the server dropped (restarted, failed over) is not kept: the next
    // request makes a new one.
    void GiveBack(PGconn* db) {
        std::lock_guard lock(pool_);
        if (PQstatus(db) == CONNECTION_OK && PQtransactionStatus(db) == PQTRANS_IDLE && idle_.size() < 16)
            idle_.push_back(db);
        else
            PQfinish(db);
    }

    std::string address_;
    std::mutex pool_;
    std::vector<PGconn*> idle_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& address, std::string& error) {
    PGconn* db = Connect(address, error);
    if (!db) return nullptr;
    if (!Migrate(db, error)) {
        PQfinish(db);
        return nullptr;
    }
    return std::make_unique<PostgresStore>(address, db);
}
