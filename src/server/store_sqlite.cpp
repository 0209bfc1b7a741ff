// The hall of fame in one SQLite file: written through one connection at a time (SQLite
// writes one transaction at a time anyway), read through a connection per reader, in WAL
// mode so that readers never wait for the writer. A commit is on disk before Keep returns.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>

#include "server/store.h"

namespace {

// One statement, finalized whatever happens.
struct Statement {
    // Stays null when the SQL cannot be prepared. Binding to or stepping a null handle returns
    // SQLITE_MISUSE and finalizing it does nothing, so a failed preparation shows up at the first
    // step.
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// SQLite keeps only the latest error of a connection, so this is called before anything else runs
// on db, a ROLLBACK included.
std::string Said(sqlite3* db, const char* what) {
    return std::string(what) + ": " + sqlite3_errmsg(db);
}

// Runs every statement in sql, separated by semicolons, and stops at the first that fails. error
// is written only on failure.
bool Run(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string("the database refused a statement: ") + (message ? message : "?");
    // The message was allocated by SQLite and has to go back to its own allocator.
    sqlite3_free(message);
    return false;
}

// Returns a connection the caller must close, or null with error set. With create false a missing
// file is an error instead of a new database. NOMUTEX means SQLite does not serialize calls on the
// connection, so two threads must never use one at the same time.
sqlite3* Connect(const std::string& file, std::string& error, bool create = true) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still leave a handle, which holds the error text and must be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    // FULL: a commit survives a power cut too, not only a killed server.
    if (!Run(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A game's nine columns, in the order both the keeping and the copying name them, bound from
// the parameter numbered first.
void BindGame(sqlite3_stmt* statement, int first, const NewGame& game) {
    // With first = 1 the columns take parameters 1 to 9; with first = 2 they take 2 to 10, leaving
    // 1 for the id and 11 for the time kept. SQLITE_STATIC makes SQLite point at the strings
    // without copying them, so game must stay unchanged until the statement has been stepped.
    sqlite3_bind_text(statement, first, game.name.data(), int(game.name.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, first + 1, game.score);
    sqlite3_bind_int(statement, first + 2, game.rows);
    sqlite3_bind_int(statement, first + 3, game.pieces);
    // Bound as 64 bits because a seed is an unsigned 32-bit number: 4000000000 would turn negative
    // as an int.
    sqlite3_bind_int64(statement, first + 4, game.seed);
    sqlite3_bind_int(statement, first + 5, game.day);
    sqlite3_bind_text(statement, first + 6, game.language.data(), int(game.language.size()), SQLITE_STATIC);
    sqlite3_bind_blob(statement, first + 7, game.recording.data(), int(game.recording.size()), SQLITE_STATIC);
    sqlite3_bind_blob(statement, first + 8, game.digest.data(), int(game.digest.size()), SQLITE_STATIC);
}

// Brings the schema to its last version, each step in its own transaction.
bool Migrate(sqlite3* db, std::string& error) {
    // One transaction spans the version table and all the pending steps, so a failure leaves the
    // file as it was. IMMEDIATE takes the write lock before the version is read: a second server
    // starting on the same file waits, then finds the steps already noted.
    if (!Run(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = Run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error);
    int version = 0;
    if (ok) {
        Statement read(db, "SELECT max(version) FROM schema_version");
        ok = read.handle && sqlite3_step(read.handle) == SQLITE_ROW;
        // On an empty table max() still gives one row, holding NULL, which reads as 0, so every
        // step numbered from 1 up is run.
        if (ok) version = sqlite3_column_int(read.handle, 0);
        else error = Said(db, "cannot read the schema's version");
    }
    for (const SchemaStep& step : SchemaSteps("sqlite")) {
        // With version 2 in the file, steps 1 and 2 are passed over and 3 and 4 run. After a
        // failure the remaining steps are skipped, which keeps the first error.
        if (!ok || step.version <= version) continue;
        ok = Run(db, step.sql, error);
        Statement note(db, "INSERT INTO schema_version (version) VALUES (?)");
        sqlite3_bind_int(note.handle, 1, step.version);
        if (ok && sqlite3_step(note.handle) != SQLITE_DONE) {
            ok = false;
            error = Said(db, "cannot note the schema's version");
        }
    }
    if (!ok) {
        // The rollback gets a string of its own so that it cannot overwrite the error that caused
        // it.
        std::string ignored;
        Run(db, "ROLLBACK", ignored);
        return false;
    }
    return Run(db, "COMMIT", error);
}

// Owns the writer connection it is given and the readers it opens. Writes use writer_ with
// writing_ held from BEGIN to COMMIT or ROLLBACK; each read borrows a connection, finalizes its
// statement and gives the connection back.
class SqliteStore : public Store {
public:
    explicit SqliteStore(std::string file, sqlite3* writer) : file_(std::move(file)), writer_(writer) {}
    // Closes only the readers lying in the pool, so no read may still be running when the store is
    // destroyed.
    ~SqliteStore() override {
        sqlite3_close(writer_);
        for (sqlite3* db : readers_) sqlite3_close(db);
    }

    // All the games are kept or none. On success kept matches games index by index, and a digest
    // that occurs twice in the list gives the second game the first one's id, marked already.
    bool KeepAll(const std::vector<NewGame>& games, std::vector<KeptGame>& kept, std::string& error) override {
        std::lock_guard lock(writing_);
        if (!Run(writer_, "BEGIN IMMEDIATE", error)) return false;
        kept.clear();
        bool ok = true;
        for (const NewGame& game : games) {
            const std::optional<KeptGame> one = Insert(game, error);
            if (!one) {
                ok = false;
                break;
            }
            kept.push_back(*one);
        }
        // A COMMIT that fails falls through to the rollback as well, so the writer is free for the
        // next BEGIN.
        if (ok && Run(writer_, "COMMIT", error)) return true;
        std::string ignored;
        Run(writer_, "ROLLBACK", ignored);
        kept.clear();
        return false;
    }

    // Day 0 ranks all the games, any other day only its own. Equal scores are ordered by id, the
    // lower first. An empty list means that no games were found; nullopt means an error.
    std::optional<std::vector<HallEntry>> Best(int32_t day, std::string& error) override {
        sqlite3* db = Borrow(error);
        if (!db) return std::nullopt;
        std::optional<std::vector<HallEntry>> best;
        {
            // The day query numbers its parameters so that the limit is parameter 1 in both texts,
            // although the day comes first in the SQL.
            Statement query(db, day == 0
                ? "SELECT id, name, score, rows_done, substr(kept_at, 1, 10) FROM games"
                  " ORDER BY score DESC, id LIMIT ?"
                : "SELECT id, name, score, rows_done, substr(kept_at, 1, 10) FROM games"
                  " WHERE day = ?2 AND day <> 0 ORDER BY score DESC, id LIMIT ?1");
            sqlite3_bind_int(query.handle, 1, hallOfFameSize);
            if (day != 0) sqlite3_bind_int(query.handle, 2, day);
            best.emplace();
            int step;
            while ((step = sqlite3_step(query.handle)) == SQLITE_ROW) {
                HallEntry entry;
                entry.id = sqlite3_column_int64(query.handle, 0);
                entry.name = Text(query.handle, 1);
                entry.score = sqlite3_column_int(query.handle, 2);
                entry.rows = sqlite3_column_int(query.handle, 3);
                entry.date = Text(query.handle, 4);
                best->push_back(std::move(entry));
            }
            if (step != SQLITE_DONE) {
                error = Said(db, "cannot read the hall of fame");
                // Rows read before the failure are dropped, so a shortened list never passes for
                // the whole one.
                best.reset();
            }
        }
        // The block above has finalized the statement by now. A live one would go into the pool
        // with the connection, or make sqlite3_close refuse.
        GiveBack(db);
        return best;
    }

    // An unknown id gives nullopt and leaves error untouched; a failed read gives nullopt and sets
    // it. That is how a caller can tell the two apart.
    std::optional<std::string> Recording(int64_t id, std::string& error) override {
        sqlite3* db = Borrow(error);
        if (!db) return std::nullopt;
        std::optional<std::string> recording;
        {
            Statement query(db, "SELECT recording FROM games WHERE id = ?");
            sqlite3_bind_int64(query.handle, 1, id);
            const int step = sqlite3_step(query.handle);
            if (step == SQLITE_ROW) recording = Blob(query.handle, 0);
            else if (step != SQLITE_DONE) error = Said(db, "cannot read the recording");
        }
        GiveBack(db);
        return recording;
    }

    // Streams the games in id order through one StoredGame that is overwritten for each row, so
    // take must copy what it wants to keep. Returning false from take stops the walk and leaves
    // its error in place.
    bool EachGame(const TakeGame& take, std::string& error) override {
        sqlite3* db = Borrow(error);
        if (!db) return false;
        bool ok = true;
        {
            Statement query(db,
                "SELECT id, name, score, rows_done, pieces, seed, day, language, recording, digest, kept_at"
                " FROM games ORDER BY id");
            StoredGame stored;
            int step;
            while (ok && (step = sqlite3_step(query.handle)) == SQLITE_ROW) {
                stored.id = sqlite3_column_int64(query.handle, 0);
                stored.game.name = Text(query.handle, 1);
                stored.game.score = sqlite3_column_int(query.handle, 2);
                stored.game.rows = sqlite3_column_int(query.handle, 3);
                stored.game.pieces = sqlite3_column_int(query.handle, 4);
                stored.game.seed = uint32_t(sqlite3_column_int64(query.handle, 5));
                stored.game.day = sqlite3_column_int(query.handle, 6);
                stored.game.language = Text(query.handle, 7);
                stored.game.recording = Blob(query.handle, 8);
                stored.game.digest = Blob(query.handle, 9);
                stored.keptAt = Text(query.handle, 10);
                ok = take(stored, error);
            }
            // When take has refused, step is still SQLITE_ROW; testing ok first keeps that from
            // being reported as a read failure.
            if (ok && step != SQLITE_DONE) {
                error = Said(db, "cannot read the games");
                ok = false;
            }
        }
        GiveBack(db);
        return ok;
    }

    // Copies ids and times as they are, so ties in the hall still fall the same way. It is all or
    // nothing: copied counts up as rows go in and returns to 0 if the copy fails.
    bool ImportGames(Store& from, int64_t& copied, std::string& error) override {
        std::lock_guard lock(writing_);
        copied = 0;
        // The write lock taken first: no game is kept between the look and the copy.
        if (!Run(writer_, "BEGIN IMMEDIATE", error)) return false;
        bool ok;
        {
            Statement any(writer_, "SELECT count(*) FROM games");
            ok = sqlite3_step(any.handle) == SQLITE_ROW;
            if (!ok) error = Said(writer_, "cannot count the games");
            else if (const int64_t held = sqlite3_column_int64(any.handle, 0); held > 0) {
                error = "the database to copy into already holds " + std::to_string(held) +
                        " games; games are copied only into an empty one";
                ok = false;
            }
        }
        if (ok) {
            Statement insert(writer_,
                "INSERT INTO games (id, name, score, rows_done, pieces, seed, day, language, recording, digest, kept_at)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            ok = from.EachGame([&](const StoredGame& stored, std::string& failed) {
                const NewGame& game = stored.game;
                // One prepared statement serves all the games. It must be reset before it is bound
                // again, because SQLite refuses to bind a statement that has been stepped and not
                // reset.
                sqlite3_reset(insert.handle);
                sqlite3_bind_int64(insert.handle, 1, stored.id);
                BindGame(insert.handle, 2, game);
                sqlite3_bind_text(insert.handle, 11, stored.keptAt.data(), int(stored.keptAt.size()), SQLITE_STATIC);
                if (sqlite3_step(insert.handle) != SQLITE_DONE) {
                    failed = Said(writer_, ("cannot copy game " + std::to_string(stored.id)).c_str());
                    return false;
                }
                ++copied;
                return true;
            }, error);
        }
        if (ok && Run(writer_, "COMMIT", error)) return true;
        std::string ignored;
        Run(writer_, "ROLLBACK", ignored);
        copied = 0;
        return false;
    }

private:
    // Runs inside KeepAll's transaction with writing_ held. A new digest returns its row; a known
    // one inserts nothing and returns no row, so the first step is already SQLITE_DONE and the
    // earlier game is looked up.
    std::optional<KeptGame> Insert(const NewGame& game, std::string& error) {
        Statement insert(writer_,
            "INSERT INTO games (name, score, rows_done, pieces, seed, day, language, recording, digest)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (digest) DO NOTHING RETURNING id, score");
        BindGame(insert.handle, 1, game);
        int step = sqlite3_step(insert.handle);
        KeptGame kept;
        if (step == SQLITE_ROW) {
            kept.id = sqlite3_column_int64(insert.handle, 0);
            kept.score = sqlite3_column_int(insert.handle, 1);
            // The row counts only once the statement has run to its end; an error here is caught
            // by the check below.
            step = sqlite3_step(insert.handle);
            if (step == SQLITE_DONE) return kept;
        }
        if (step != SQLITE_DONE) {
            error = Said(writer_, "cannot keep the game");
            return std::nullopt;
        }
        Statement earlier(writer_, "SELECT id, score FROM games WHERE digest = ?");
        sqlite3_bind_blob(earlier.handle, 1, game.digest.data(), int(game.digest.size()), SQLITE_STATIC);
        if (sqlite3_step(earlier.handle) != SQLITE_ROW) {
            error = Said(writer_, "cannot find the game kept before");
            return std::nullopt;
        }
        // Id and score come from the stored row, not from the game passed in.
        kept.id = sqlite3_column_int64(earlier.handle, 0);
        kept.score = sqlite3_column_int(earlier.handle, 1);
        kept.already = true;
        return kept;
    }

    // The text is fetched before its length, since the fetch may convert the value and change its
    // size. NULL becomes an empty string.
    static std::string Text(sqlite3_stmt* statement, int column) {
        const auto* text = sqlite3_column_text(statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column))) : "";
    }
    // SQLite returns a null pointer for an empty blob as well as for NULL; both become an empty
    // string.
    static std::string Blob(sqlite3_stmt* statement, int column) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return bytes ? std::string(bytes, size_t(sqlite3_column_bytes(statement, column))) : "";
    }

    sqlite3* Borrow(std::string& error) {
        {
            std::lock_guard lock(pool_);
            if (!readers_.empty()) {
                sqlite3* db = readers_.back();
                readers_.pop_back();
                return db;
            }
        }
        // Opened after pool_ is released, so a slow open does not hold up other readers.
        return Connect(file_, error);
    }
    void GiveBack(sqlite3* db) {
        std::lock_guard lock(pool_);
        // Limits the idle connections, not the borrowed ones: after 20 reads at once, 16 stay open
        // and 4 are closed.
        if (readers_.size() < 16) readers_.push_back(db);
        else sqlite3_close(db);
    }

    std::string file_;
    sqlite3* writer_;
    std::mutex writing_;
    std::mutex pool_;
    std::vector<sqlite3*> readers_;
};

}  // namespace

// The schema is brought up to date before the store exists, so readers opened later need no
// migration. The store takes over db; on failure it is closed here and error says why.
std::unique_ptr<Store> OpenSqliteStore(const std::string& file, std::string& error, bool create) {
    sqlite3* db = Connect(file, error, create);
    if (!db) return nullptr;
    if (!Migrate(db, error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteStore>(file, db);
}
