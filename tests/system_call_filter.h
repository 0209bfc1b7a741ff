// Catching a child process at a chosen system call, to kill it or stop it exactly there: in the
// middle of a save, where no timing could put it reliably.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <ucontext.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

// In a child: from now on the kernel answers each call of any of `calls` whose first argument
// is at least `firstArgument` (for writes: 3 and up, a file rather than the standard output)
// with `action`: SECCOMP_RET_KILL_PROCESS kills the process, SECCOMP_RET_TRAP sends it SIGSYS
// instead of making the call. False when this machine cannot do that.
inline bool FilterCalls(const std::vector<long>& calls, uint32_t firstArgument, uint32_t action) {
#if defined(__x86_64__)
    const uint32_t architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const uint32_t architecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    const auto count = static_cast<uint8_t>(calls.size());
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    // Each match jumps past the other tests and the "allow" to the argument test.
    for (uint8_t i = 0; i < count; ++i)
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(calls[i]),
                                   static_cast<uint8_t>(count - i), 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)));  // low word
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, firstArgument, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The SIGSYS handler of a trapped call: the process stops (SIGSTOP) at the first one, to go on
// when it is sent SIGCONT, if ever; each trapped call then fails as a call the kernel does not
// know.
inline void StopAtFirstTrappedCall(int, siginfo_t*, void* context) {
    static volatile sig_atomic_t stopped = 0;
    if (!stopped) {
        stopped = 1;
        raise(SIGSTOP);
    }
#if defined(__x86_64__)
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RAX] = -ENOSYS;
#elif defined(__aarch64__)
    static_cast<ucontext_t*>(context)->uc_mcontext.regs[0] = static_cast<uint64_t>(-ENOSYS);
#endif
}

// In a child: stops at the first call of any of `calls`, before making it. False when this
// machine cannot do that.
inline bool StopAtFirst(const std::vector<long>& calls) {
    struct sigaction action {};
    action.sa_sigaction = StopAtFirstTrappedCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGSYS, &action, nullptr) == 0 && FilterCalls(calls, 0, SECCOMP_RET_TRAP);
}
