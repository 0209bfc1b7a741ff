// Something other than a plain file in place of a data file: a FIFO, which would hang the
// game, a link to a device, which would be read until memory runs out, or a directory. The
// game stops with its usual run-time error naming the file, at once; a directory in place of
// the optional rules file counts as no rules file, as a file that cannot be opened.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "backends/headless/headless.h"
#include "child_process.h"
#include "field/field.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class NotPlainFiles : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        OpenSurface();
    }
};

struct DataFile {
    const char* name;
    void (*read)();
};

struct StandIn {
    const char* what;
    void (*make)(const char* name);
    const char* listed;  // its mark in a listing
};

TEST_F(NotPlainFiles, AreRefusedWithARunTimeErrorNamingTheFile) {
    const DataFile files[] = {
        {"zantel.vmx", [] { LoadPictures(); }},
        {"reglzant.dta", [] { ShowRulesPage(1); }},
        {"scorzant.dta", [] { LoadScoreFile(); }},
    };
    const StandIn standIns[] = {
        {"a FIFO", [](const char* name) { mkfifo(name, 0644); }, ""},
        {"a link to /dev/zero", [](const char* name) { fs::create_symlink("/dev/zero", name); }, "@"},
        {"a link to /dev/null", [](const char* name) { fs::create_symlink("/dev/null", name); }, "@"},
        {"a directory", [](const char* name) { fs::create_directory(name); }, "/"},
    };
    for (const DataFile& file : files)
        for (const StandIn& standIn : standIns) {
            for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
            standIn.make(file.name);
            const fs::file_type made = fs::symlink_status(file.name).type();
            const std::string report = InChild(
                [&file] {
#if !defined(__SANITIZE_ADDRESS__)
                    // Reading a device without end fails here rather than on the whole machine.
                    const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
                    setrlimit(RLIMIT_AS, &memory);
#endif
                    file.read();
                    return std::string("read");
                },
                5);
            const std::string what = std::string(file.name) + ", " + standIn.what;
            if (std::string(file.name) == "reglzant.dta" && std::string(standIn.what) == "a directory") {
                EXPECT_EQ(report, "read") << what;
            } else {
                EXPECT_EQ(report.rfind(std::string("run-time error: ") + file.name + " : ", 0), 0u)
                    << what << ": " << report;
            }
            // Whatever was there stays: nothing is written in its place.
            EXPECT_EQ(fs::symlink_status(file.name).type(), made) << what;
            EXPECT_EQ(Listing("."), std::string(file.name) + standIn.listed) << what;
        }
}

}  // namespace
