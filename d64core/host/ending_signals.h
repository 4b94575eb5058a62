// The one file name that a signal ending the program removes first: a file
// that is not whole yet, or not yet under its own name.
#pragma once

#include <csignal>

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
