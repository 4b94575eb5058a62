// zanto: gives a 35-track disk image a new disk name, in place.
#pragma once

#include "console.h"

// Runs the renamer on the console; returns the exit status.
int runRenamer(Console& console);
