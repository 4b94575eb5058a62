// flawmark: gives an image an error block and marks one track with a drive
// error.
#pragma once

#include "console/console.h"
#include "app/options.h"
#include "app/tool_main.h"

// Runs the error adder on the console with the command line (the text after
// the program's name, and --track and --error); returns the exit status.
int runErrorAdder(Console& console, const Invocation& invocation);

// The error adder as a program: its name, options and entry.
const ProgramInfo& errorAdderProgram();
