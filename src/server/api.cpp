// The hall of fame's API: games sent are proved by playing them before they are kept, names
// are the game's own, and nothing sent becomes an address, a path or SQL.
#include <openssl/evp.h>

#include <chrono>
#include <map>
#include <mutex>
#include <tuple>
#include <nlohmann/json.hpp>

#include "proof/proof.h"
#include "server/keeper.h"
#include "server/recording_text.h"
#include "server/server.h"
#include "server/store.h"

using nlohmann::json;

namespace {

// The proof plays the game with the game's global state: one at a time.
std::mutex proving;

// The name entry's own: up to 8 characters from 'A' to 'z'.
bool GameName(const std::string& name) {
    if (name.size() > 8) return false;
    for (const char c : name)
        if (c < 'A' || c > 'z') return false;
    return true;
}

// Brackets nested deeper than a game's JSON ever is are refused before parsing.
bool ShallowJson(const std::string& body) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : body) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > 4) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// Games sent in the current minute, by address; the table is emptied each minute, so it
// never holds more addresses than sent games in a minute.
std::mutex counting;
std::map<std::string, int> sentThisMinute;
int64_t countedMinute = -1;

bool MaySend(const std::string& address, int perMinute) {
    const int64_t minute = std::chrono::duration_cast<std::chrono::minutes>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    std::lock_guard lock(counting);
    if (minute != countedMinute) {
        sentThisMinute.clear();
        countedMinute = minute;
    }
    return ++sentThisMinute[address] <= perMinute;
}

// "YYYY-MM-DD" of a real date, as YYYYMMDD.
int32_t DayAsked(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
    int32_t parts[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (size_t k = starts[i]; k < starts[i] + lengths[i]; ++k) {
            if (text[k] < '0' || text[k] > '9') return 0;
            parts[i] = parts[i] * 10 + (text[k] - '0');
        }
    const int32_t year = parts[0], month = parts[1], day = parts[2];
    static const int lengthsOfMonths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > lengthsOfMonths[month - 1]) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return 0;
    return year * 10000 + month * 100 + day;
}

// The hall of fame changes only when a game is kept; the JSON of each table asked for is
// kept for a second (a game kept by another server sharing the database shows within it)
// and made stale at once when this server keeps a game that enters it. While one reader
// asks the database again, the others take the table as it was.
struct Cached {
    std::string json;
    std::chrono::steady_clock::time_point made;
    bool full = false;    // the table holds as many games as it shows
    int32_t lowest = 0;   // and this is its last score
};
std::mutex caching, refreshing;
std::map<int32_t, Cached> cachedTables;

// A game enters a full table only above its last score: an equal one ranks after it.
void Forget(int32_t score, int32_t day) {
    std::lock_guard lock(caching);
    for (const int32_t table : {0, day}) {
        const auto found = cachedTables.find(table);
        if (found != cachedTables.end() && (!found->second.full || score > found->second.lowest))
            found->second.made = {};
    }
}

std::optional<std::string> HallOfFameJson(Store& store, int32_t day, std::string& error) {
    // The table, and whether it is still fresh.
    const auto cached = [day]() -> std::pair<std::optional<std::string>, bool> {
        std::lock_guard lock(caching);
        const auto found = cachedTables.find(day);
        if (found == cachedTables.end()) return {std::nullopt, false};
        return {found->second.json, std::chrono::steady_clock::now() - found->second.made < std::chrono::seconds(1)};
    };
    auto [text, fresh] = cached();
    if (fresh) return text;
    std::unique_lock reading(refreshing, std::defer_lock);
    if (text && !reading.try_lock()) return text;
    if (!reading.owns_lock()) reading.lock();
    std::tie(text, fresh) = cached();
    if (fresh) return text;
    const auto now = std::chrono::steady_clock::now();
    const auto best = store.Best(day, error);
    if (!best) return std::nullopt;
    json games = json::array();
    for (const HallEntry& entry : *best)
        games.push_back({{"id", entry.id}, {"name", entry.name}, {"score", entry.score}, {"rows", entry.rows},
                         {"date", entry.date}});
    std::string made = json{{"games", games}}.dump();
    std::lock_guard lock(caching);
    if (cachedTables.size() > 400) cachedTables.clear();
    cachedTables[day] = {made, now, best->size() >= size_t(hallOfFameSize), best->empty() ? 0 : best->back().score};
    return made;
}

void SendGame(const ServerOptions& options, const httplib::Request& request,
              httplib::Response& response) {
    if (!MaySend(SenderAddress(request, options.behindProxy), options.gamesPerMinute)) {
        response.set_header("Retry-After", "60");
        return RefuseRequest(response, 429, "too many games sent from this address; wait a minute");
    }
    if (!ShallowJson(request.body)) return RefuseRequest(response, 400, "the request is not a game's JSON");
    const json sent = json::parse(request.body, nullptr, false);
    if (sent.is_discarded() || !sent.is_object())
        return RefuseRequest(response, 400, "the request is not JSON: {\"name\": ..., \"recording\": ...}");
    const auto name = sent.find("name"), recording = sent.find("recording");
    if (name == sent.end() || !name->is_string() || recording == sent.end() || !recording->is_string())
        return RefuseRequest(response, 400, "a game needs a \"name\" and a \"recording\", both strings");
    NewGame game;
    game.name = name->get<std::string>();
    if (!GameName(game.name))
        return RefuseRequest(response, 422, "a name is up to 8 letters, as the game's name entry takes them");
    const auto bytes = RecordingBytes(recording->get_ref<const std::string&>());
    if (!bytes) return RefuseRequest(response, 422, "the recording is not in base64");
    if (bytes->size() > maxRecordingBytes) return RefuseRequest(response, 413, "the recording is too large");
    RecordingProof proof;
    {
        std::lock_guard lock(proving);
        proof = ProveRecording(*bytes);
    }
    if (!proof.valid) return RefuseRequest(response, 422, "not a valid game: " + proof.reason);
    game.recording = *bytes;
    game.digest = Sha256(game.recording);
    game.seed = proof.seed;
    game.day = proof.day;
    game.score = proof.score;
    game.rows = proof.rows;
    game.pieces = proof.pieces;
    game.language = proof.language;
    std::string error;
    const auto kept = KeepGame(std::move(game), error);
    if (!kept) return RefuseRequest(response, 503, "the game could not be kept now; send it again later");
    Forget(proof.score, proof.day);
    // The same game sent again (its first answer lost on the way) is kept once.
    response.status = kept->already ? 200 : 201;
    response.set_content(json{{"id", kept->id}, {"score", kept->score}}.dump(), "application/json");
}

}  // namespace

void RefuseRequest(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(json{{"error", text}}.dump(), "application/json");
}

void AddApi(httplib::Server& server, Store& store, const ServerOptions& options) {
    server.Post("/api/games", [&options](const httplib::Request& request, httplib::Response& response) {
        SendGame(options, request, response);
    });
    server.Get("/api/hall-of-fame", [&store](const httplib::Request& request, httplib::Response& response) {
        int32_t day = 0;
        if (request.has_param("day")) {
            day = DayAsked(request.get_param_value("day"));
            if (day == 0) return RefuseRequest(response, 400, "a day is written YYYY-MM-DD");
        }
        std::string error;
        const auto text = HallOfFameJson(store, day, error);
        if (!text) return RefuseRequest(response, 503, "the hall of fame cannot be read now");
        response.set_header("Cache-Control", "no-cache");
        response.set_content(*text, "application/json");
    });
    server.Get(R"(/api/games/([0-9]{1,18}))", [&store](const httplib::Request& request, httplib::Response& response) {
        std::string error;
        const int64_t id = std::stoll(request.matches[1]);
        const auto recording = store.Recording(id, error);
        if (!recording && !error.empty()) return RefuseRequest(response, 503, "the recording cannot be read now");
        if (!recording) return RefuseRequest(response, 404, "no such game");
        response.set_header("Cache-Control", "max-age=86400, immutable");
        response.set_header("Content-Disposition", "attachment; filename=\"zantel-" + std::to_string(id) + ".zrec\"");
        response.set_content(*recording, "application/octet-stream");
    });
}
