// Handlers installed where the caller did not ignore the signal.
#include "host/ignored_signals.h"

#include <csignal>

bool handleUnlessIgnored(int sig, void (*handler)(int)) {
    struct sigaction old{};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return false;
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    ::sigaction(sig, &sa, nullptr);
    return true;
}
