// zanto: gives a 35-track disk image a new disk name, in place.
#pragma once

#include "console.h"

// Runs the renamer on the console with the command line (the text after the
// program's name); returns the exit status.
int runRenamer(Console& console, std::string_view commandLine);
