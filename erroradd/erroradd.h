// flawmark: gives an image an error block and marks one track with a drive
// error.
#pragma once

#include "console.h"

// Runs the error adder on the console; returns the exit status.
int runErrorAdder(Console& console);
