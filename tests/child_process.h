// Running part of a test in a child process: as another user, under a file size limit, in a
// mount namespace of its own, or where a fault could hang the game or kill it. The child
// reports through a pipe; a child that hangs is killed after a few seconds.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"

// The user "nobody" of Debian, who owns nothing in a test's directory.
constexpr uid_t nobodyUser = 65534;
constexpr gid_t nobodyGroup = 65534;
// Another user who is not the one saving, for files that belong to someone else.
constexpr uid_t otherUser = 65533;
constexpr gid_t otherGroup = 65533;

inline bool RunningAsRoot() { return geteuid() == 0; }

// In the child, as root: become `user` for good. False when that is not possible.
inline bool BecomeUser(uid_t user, gid_t group) {
    return setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0;
}

// Runs body() in a child process and returns what it returned: by convention "" when every
// check passed, or what went wrong. A run-time error that escapes body comes back as
// "run-time error: <message>"; a child that ends otherwise comes back as a description of
// how it ended. The child's stack is a copy: body may change anything (limits, user, mounts).
template <typename Body>
std::string InChild(Body body, unsigned seconds = 10) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(pipeEnds[0]);
        alarm(seconds);
        std::string report;
        try {
            report = body();
        } catch (const RunTimeFailure& failure) {
            report = "run-time error: " + failure.message;
        } catch (...) {
            report = "exception";
        }
        size_t at = 0;
        while (at < report.size()) {
            const ssize_t done = write(pipeEnds[1], report.data() + at, report.size() - at);
            if (done <= 0) break;
            at += static_cast<size_t>(done);
        }
        _exit(0);  // no exit handlers: the parent's gtest and sanitizers finish the run
    }
    close(pipeEnds[1]);
    std::string report;
    char block[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], block, sizeof block)) > 0) report.append(block, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child exited with " + std::to_string(WEXITSTATUS(status));
    return report;
}

// A child's file size limit, as `ulimit -f` sets it; SIGXFSZ is left as the program leaves it.
inline void LimitFileSize(rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}
inline void LiftFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// In the child: a private mount namespace with a small empty disk (tmpfs) over the working
// directory, which becomes the working directory again. False when mounting is not allowed.
inline bool MountSmallDiskHere() {
    const std::string here = std::filesystem::current_path().string();
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (mount("zantel-test", here.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0) return false;
    return chdir(here.c_str()) == 0;
}

// Fills the disk of the working directory with the file "filler" until not one more byte fits.
inline void FillDisk() {
    const int file = open("filler", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    static const char block[4096] = {};
    while (write(file, block, sizeof block) > 0) {
    }
    while (write(file, block, 1) > 0) {
    }
    close(file);
}
