// The one file name that a signal ending the program removes first: a file
// that is not whole yet, or not yet under its own name.
#pragma once

#include <csignal>
#include <cstddef>

// Installs, for every signal whose default action ends the program and that
// still has that action (one the caller ignored or handles is left so), a
// handler that removes the name held, if any, and then ends the program as
// the signal would have. Installing again changes nothing.
void removeHeldNameOnEndingSignals();

// While one is alive every signal that can be blocked waits, so that a step
// that makes, renames or removes the name held, together with holding or
// releasing it, is seen by a signal as a whole: before or after.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// From now on such a signal removes name (a name in folder, a descriptor);
// false, holding nothing, when the name is longer than a folder's names can
// be. Call with SignalsHeld alive.
bool holdName(int folder, const char* name);
// Nothing is removed any more; also with SignalsHeld alive.
void releaseName();

// From now on a SIGBUS at an address inside the `length` bytes from `from`
// (a mapping of a file that another program has cut short) removes the
// name held, writes `line` (a whole line, newline and all, kept by the
// caller) to standard error and ends the program with status 1, rather
// than ending it by the signal. Any other SIGBUS ends it as before. A few
// such stretches can be watched at once; false when no more can.
bool endOnCutMapping(const void* from, size_t length, const char* line);
// The stretch from `from` is no longer watched (before it is unmapped).
void forgetCutMapping(const void* from);
