// flawmark: gives an image an error block and marks one track with a drive
// error.
#pragma once

#include "console.h"

// Runs the error adder on the console with the command line (the text after
// the program's name); returns the exit status.
int runErrorAdder(Console& console, std::string_view commandLine);
