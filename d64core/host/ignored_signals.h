// Signal handlers installed the way a Unix tool keeps its caller's choice:
// a signal that the caller set to be ignored stays ignored.
#pragma once

// Installs handler for sig (without SA_RESTART, so that a wait wakes up)
// unless sig is ignored; false when it is.
bool handleUnlessIgnored(int sig, void (*handler)(int));
