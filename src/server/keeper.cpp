/*
 * Lets many threads hand over single games while a few keeper threads write them in batches.
 * KeepGame queues a pointer to a record on its own stack and blocks on that record's future; a
 * keeper takes a batch, passes it to the store in one call and fulfils each promise. One mutex
 * guards the queue and the stop flag. A game queued before any keeper runs waits until one starts.
 */
#include "server/keeper.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Waiting {
    NewGame game;
    std::promise<std::optional<KeptGame>> kept;
    std::string* error;
};

constexpr size_t maxTogether = 256;

std::mutex queueLock;
std::condition_variable queued;
std::vector<Waiting*> waiting;
bool stopping = false;
std::vector<std::thread> keepers;

void Keep(Store& store) {
    std::vector<Waiting*> batch;
    std::vector<NewGame> games;
    std::vector<KeptGame> kept;
    for (;;) {
        {
            std::unique_lock lock(queueLock);
            queued.wait(lock, [] { return stopping || !waiting.empty(); });
            // An empty queue here means stopping, so games queued before the stop are still kept.
            if (waiting.empty()) return;
            const size_t taken = std::min(waiting.size(), maxTogether);
            batch.assign(waiting.begin(), waiting.begin() + long(taken));
            waiting.erase(waiting.begin(), waiting.begin() + long(taken));
        }
        games.clear();
        for (Waiting* one : batch) games.push_back(std::move(one->game));
        std::string error;
        const bool ok = store.KeepAll(games, kept, error);
        for (size_t i = 0; i < batch.size(); ++i) {
            // A failed call fails the whole batch. The error goes in before set_value, since the
            // woken caller may return and end the record's life.
            if (!ok) *batch[i]->error = error;
            batch[i]->kept.set_value(ok ? std::optional(kept[i]) : std::nullopt);
        }
    }
}

}  // namespace

void StartKeeper(Store& store, int threads) {
    for (int i = 0; i < threads; ++i) keepers.emplace_back(Keep, std::ref(store));
}

void StopKeeper() {
    {
        std::lock_guard lock(queueLock);
        stopping = true;
    }
    queued.notify_all();
    for (std::thread& keeper : keepers) keeper.join();
    keepers.clear();
}

std::optional<KeptGame> KeepGame(NewGame game, std::string& error) {
    Waiting one{std::move(game), {}, &error};
    auto answer = one.kept.get_future();
    {
        std::lock_guard lock(queueLock);
        // Checked under the lock that StopKeeper takes, so no record joins the queue after the
        // last keeper has left.
        if (stopping) {
            error = "the server is stopping";
            return std::nullopt;
        }
        waiting.push_back(&one);
    }
    queued.notify_one();
    return answer.get();
}
