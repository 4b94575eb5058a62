// The held name, and the handlers that remove it before the signal ends the
// program.
#include "host/ending_signals.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the handlers read; written only while every signal waits.
struct HeldName {
    volatile sig_atomic_t active = 0;
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};
HeldName gHeld;

// The signals whose default action stops or continues the program or does
// nothing; every other one ends it (the real-time ones too).
bool endsByDefault(int sig) {
    switch (sig) {
    case SIGKILL:  // cannot be handled
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH: return false;
    default: return true;
    }
}

void onEndingSignal(int sig) {
    if (gHeld.active) ::unlinkat(gHeld.folder, gHeld.name, 0);
    // The signal itself waits until the handler returns, then ends the
    // program by its default action.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The mapped stretches watched for a file cut short; written only while
// every signal waits.
struct CutMapping {
    const char* from = nullptr;
    size_t length = 0;
    const char* line = nullptr;
};
CutMapping gMappings[4];

void onBusError(int sig, siginfo_t* info, void*) {
    const char* at = static_cast<const char*>(info->si_addr);
    for (const CutMapping& m : gMappings) {
        if (m.from == nullptr || at < m.from || at >= m.from + m.length) continue;
        if (gHeld.active) ::unlinkat(gHeld.folder, gHeld.name, 0);
        const size_t n = std::strlen(m.line);
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, m.line, n);
        ::_exit(1);
    }
    onEndingSignal(sig);
}

}  // namespace

bool endOnCutMapping(const void* from, size_t length, const char* line) {
    const SignalsHeld held;
    for (CutMapping& m : gMappings) {
        if (m.from != nullptr) continue;
        m = {static_cast<const char*>(from), length, line};
        struct sigaction sa{};
        sigfillset(&sa.sa_mask);
        sa.sa_sigaction = onBusError;
        sa.sa_flags = SA_SIGINFO;
        ::sigaction(SIGBUS, &sa, nullptr);
        return true;
    }
    return false;
}

void forgetCutMapping(const void* from) {
    const SignalsHeld held;
    for (CutMapping& m : gMappings)
        if (m.from == from) m = {};
}

void removeHeldNameOnEndingSignals() {
    // The handler is put in and the old action read in one call, and the
    // old one put back where it was not the default: one call a signal
    // rather than two. Every signal waits meanwhile, so that none meets the
    // handler that is not its own.
    const SignalsHeld held;
    struct sigaction sa{};
    sigfillset(&sa.sa_mask);
    sa.sa_handler = onEndingSignal;
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (!endsByDefault(sig)) continue;
        struct sigaction old{};
        // A signal that the C library keeps for itself cannot be asked for.
        if (::sigaction(sig, &sa, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) ::sigaction(sig, &old, nullptr);
    }
}

SignalsHeld::SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &saved_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

bool holdName(int folder, const char* name) {
    const size_t length = std::strlen(name);
    if (length >= sizeof gHeld.name) return false;
    std::memcpy(gHeld.name, name, length + 1);
    gHeld.folder = folder;
    gHeld.active = 1;
    return true;
}

void releaseName() { gHeld.active = 0; }
