// Games waiting to be kept, committed together: while one transaction waits for the disk,
// the games sent meanwhile gather for the next, so that a disk that commits a few hundred
// times a second keeps thousands of games.
#pragma once
#include <optional>
#include <string>

#include "server/store.h"

// THREADS transactions at once: one for SQLite, which writes one at a time anyway; several
// for PostgreSQL, which commits those that wait together in one write.
void StartKeeper(Store& store, int threads);
void StopKeeper();
// Returns once the game is committed, or nullopt with the reason when it could not be.
std::optional<KeptGame> KeepGame(NewGame game, std::string& error);
