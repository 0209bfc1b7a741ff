/*
 * Gives a fuzzer process a directory of its own and passes each input to the game as a file there.
 * FuzzStart has to come first, because it changes the working directory and so decides where the
 * relative names given to FuzzWriteFile land. A set-up step or write that fails aborts the
 * process.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/platform.h"

namespace {

std::filesystem::path workDirectory;

// Steps out of the directory before deleting it. The error_code overloads keep a failure from
// throwing inside an exit handler.
void RemoveWorkDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(workDirectory, ignored);
}

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::abort();
}

}  // namespace

// libFuzzer reads its arguments after LLVMFuzzerInitialize, so they can still be rewritten
// here; they would otherwise be taken relative to the private directory.
static void MakePathsAbsolute(int* argc, char*** argv) {
    // Static because argv goes on pointing into both vectors after the return.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const std::string pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};
    bool artifactPrefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !argument.empty() && argument[0] != '-')
            argument = std::filesystem::absolute(argument).string();
        for (const std::string& flag : pathFlags) {
            if (argument.rfind(flag, 0) != 0) continue;
            argument = flag + std::filesystem::absolute(argument.substr(flag.size())).string();
            artifactPrefixGiven |= flag == pathFlags[0];
        }
        arguments.push_back(argument);
    }
    if (!artifactPrefixGiven)
        arguments.push_back(pathFlags[0] + std::filesystem::current_path().string() + "/");
    // Pointers are taken only once the list is complete: a push_back that reallocates would move
    // the strings and leave earlier pointers dangling.
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
}

void FuzzStart(int* argc, char*** argv) {
    MakePathsAbsolute(argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "zantel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    // mkdtemp has replaced the XXXXXX in place, so pattern now holds the real name.
    workDirectory = pattern;
    if (chdir(pattern.c_str()) != 0) Fail("chdir");
    std::atexit(RemoveWorkDirectory);
    HeadlessReset();
    OpenSurface();
}

void FuzzResetMachine() {
    HeadlessReset();
    OpenSurface();
}

void FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) Fail(name.c_str());
    // An empty input skips fwrite but still leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) Fail(name.c_str());
    if (std::fclose(file) != 0) Fail(name.c_str());
}
