// Where the hall of fame is kept: one small interface, an SQLite file or a PostgreSQL server
// behind it. Every call is safe from any thread; a call that fails says so in `error` (one
// line of English) and changes nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct NewGame {
    std::string name;
    std::string recording;  // the recording's own bytes
    std::string digest;     // its SHA-256, 32 bytes: the same game is kept once
    uint32_t seed = 0;
    int32_t day = 0;        // YYYYMMDD of a game of the day, else 0
    int32_t score = 0;
    int32_t rows = 0;
    int32_t pieces = 0;
    std::string language;
};

struct KeptGame {
    int64_t id = 0;
    int32_t score = 0;
    bool already = false;   // kept before, by an earlier sending of the same recording
};

struct HallEntry {
    int64_t id = 0;
    std::string name;
    int32_t score = 0;
    int32_t rows = 0;
    std::string date;       // YYYY-MM-DD, UTC, when it was kept
};

inline constexpr int hallOfFameSize = 100;

// A game as a database holds it, with its number and the moment it was kept: what moves from
// one database to another.
struct StoredGame {
    int64_t id = 0;
    NewGame game;
    std::string keptAt;     // YYYY-MM-DDTHH:MM:SSZ, UTC
};
using TakeGame = std::function<bool(const StoredGame&, std::string& error)>;

class Store {
public:
    virtual ~Store() = default;
    // Keeps the games in one transaction, all or none, and returns only once it is
    // committed: one wait for the disk for many games (see keeper.cpp). One exception to a
    // failed call changing nothing: PostgreSQL's connection lost between the commit and the
    // look-up of a game kept before fails the call with the batch kept; each game sent again
    // is then found, with its id.
    virtual bool KeepAll(const std::vector<NewGame>& games, std::vector<KeptGame>& kept, std::string& error) = 0;
    // The best games, best first (equal scores: the first kept first); day 0 for all time.
    virtual std::optional<std::vector<HallEntry>> Best(int32_t day, std::string& error) = 0;
    // A kept recording; nullopt with an empty error when there is no such game.
    virtual std::optional<std::string> Recording(int64_t id, std::string& error) = 0;
    // Every game kept, in the order of their ids, each handed to `take`; a false from it stops
    // the reading with its error.
    virtual bool EachGame(const TakeGame& take, std::string& error) = 0;
    // Copies every game of `from` into this store, which must hold none, in one transaction:
    // all or none. The games keep their ids, digests and dates, and the next game kept here
    // takes the id after the last one copied.
    virtual bool ImportGames(Store& from, int64_t& copied, std::string& error) = 0;
};

// The schema's steps for one database, in order: step i brings the schema to version i + 1.
struct SchemaStep {
    int version;
    const char* sql;
};
std::vector<SchemaStep> SchemaSteps(const std::string& database);  // "sqlite" or "postgresql"

// `create`: made when missing (a hall of fame to keep), or an error (one to copy from).
std::unique_ptr<Store> OpenSqliteStore(const std::string& file, std::string& error, bool create = true);
std::unique_ptr<Store> OpenPostgresStore(const std::string& address, std::string& error);
