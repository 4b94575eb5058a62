// zanto: gives a disk image a new disk name, in place.
#pragma once

#include "console/console.h"
#include "app/options.h"
#include "app/tool_main.h"

// Runs the renamer on the console with the command line (the text after the
// program's name, and --name); returns the exit status.
int runRenamer(Console& console, const Invocation& invocation);

// The renamer as a program: its name, options and entry.
const ProgramInfo& renamerProgram();
