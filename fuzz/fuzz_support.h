// What the three file fuzzers share: a private working directory, a fresh headless machine
// for every input, and the input written as the file the game is about to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Once per process, from LLVMFuzzerInitialize: makes the fuzzer's path arguments absolute
// (crash files land in the starting directory unless -artifact_prefix says otherwise), moves
// into a new private temporary directory (removed at exit) and opens the surface.
void FuzzStart(int* argc, char*** argv);
// Before each input: the headless backend and the platform back to their fresh state, and the
// surface opened black.
void FuzzResetMachine();
// Writes the input as the named file of the working directory, replacing what was there.
void FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
