// The first start's creation of the score file when it cannot be finished: a full disk, a
// file size limit, the process killed on the way. Never an empty or torn file left behind (a
// later start would refuse it for ever), a clean run-time error naming the file and the
// reason, and a next start that works once there is room.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "child_process.h"
#include "system_call_filter.h"
#include "field/field.h"
#include "platform/platform.h"
#include "score_bytes.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using ScoreFileCreation = InFreshScoreDirectory;

// "" when the message names the score file and the reason, else what it says.
std::string CheckError(const std::string& message, int error) {
    const bool named = message.find("scorzant.dta") != std::string::npos;
    const bool why = message.find(std::strerror(error)) != std::string::npos;
    return named && why ? "" : "the error was: " + message;
}

// LoadScoreFile's run-time error, or "created" when it had none.
std::string LoadScoreFileError() {
    try {
        LoadScoreFile();
    } catch (const RunTimeFailure& failure) {
        return failure.message;
    }
    return "created";
}

TEST_F(ScoreFileCreation, FileSizeLimitGivesACleanErrorAndLeavesNoFile) {
    // ulimit -f 0, and limits that let part of the table through.
    for (const rlim_t limit : {0, 50, 129}) {
        const std::string report = InChild([limit] {
            LimitFileSize(limit);
            return CheckError(LoadScoreFileError(), EFBIG);
        });
        EXPECT_EQ(report, "") << "limit " << limit;
        EXPECT_EQ(Listing("."), "") << "limit " << limit << ": something was left";
        // The next start, without the limit, creates the default table.
        LoadScoreFile();
        EXPECT_EQ(ReadBytes("scorzant.dta"), DefaultFile()) << "limit " << limit;
        fs::remove("scorzant.dta");
    }
}

TEST_F(ScoreFileCreation, FullDiskGivesACleanErrorAndTheNextStartWithRoomWorks) {
    const std::string report = InChild([] {
        if (!MountSmallDiskHere()) return std::string("no mount");
        FillDisk();
        if (std::string why = CheckError(LoadScoreFileError(), ENOSPC); !why.empty()) return why;
        if (Listing(".") != "filler") return "left: " + Listing(".");
        fs::remove("filler");
        LoadScoreFile();
        if (ReadBytes("scorzant.dta") != DefaultFile()) return std::string("no default table after");
        return std::string();
    });
    if (report == "no mount") GTEST_SKIP() << "a small disk cannot be mounted here";
    EXPECT_EQ(report, "");
}

struct KillPoint {
    const char* when;
    std::vector<long> calls;
    uint32_t firstArgument;
};

TEST_F(ScoreFileCreation, KilledOnTheWayLeavesNoFileOrTheWholeTable) {
    const KillPoint points[] = {
        {"at its first write to a file", {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev}, 3},
        {"as it flushes to disk", {SYS_fsync, SYS_fdatasync}, 0},
        {"as it puts the file in place",
         {
#ifdef SYS_link
             SYS_link, SYS_rename, SYS_renameat,
#endif
             SYS_linkat, SYS_renameat2},
         0},
    };
    for (const KillPoint& point : points) {
        const std::string report = InChild([&point] {
            if (!FilterCalls(point.calls, point.firstArgument, SECCOMP_RET_KILL_PROCESS)) return std::string("no filter");
            LoadScoreFile();
            return std::string("finished");
        });
        if (report == "no filter") GTEST_SKIP() << "system calls cannot be filtered here";
        // Killed, or finished when the creation does not make that call at all.
        EXPECT_TRUE(report == "child killed by signal " + std::to_string(SIGSYS) || report == "finished")
            << point.when << ": " << report;
        if (fs::exists(fs::symlink_status("scorzant.dta"))) {
            EXPECT_EQ(ReadBytes("scorzant.dta"), DefaultFile()) << point.when;
        }
        // The next start works, and reads or writes the whole default table.
        LoadScoreFile();
        EXPECT_EQ(scoreTable[10].score, 600) << point.when;
        EXPECT_EQ(ReadBytes("scorzant.dta"), DefaultFile()) << point.when;
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    }
}

TEST_F(ScoreFileCreation, ALinkMadeBeforeTheFirstStartGetsTheTableAtItsTarget) {
    // A shared table set up by a link whose target does not exist yet.
    fs::create_directory("shared");
    fs::create_directory("game");
    fs::create_symlink("../shared/table.dta", "game/scorzant.dta");
    fs::current_path("game");
    LoadScoreFile();
    fs::current_path("..");
    EXPECT_EQ(Listing("game"), "scorzant.dta@");
    EXPECT_EQ(Listing("shared"), "table.dta");
    EXPECT_EQ(ReadBytes("shared/table.dta"), DefaultFile());
}

}  // namespace
