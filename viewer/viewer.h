// tavik: the disk image viewer.
#pragma once

#include "console/console.h"
#include "app/options.h"
#include "app/tool_main.h"

// Runs the viewer on the console with the command line (the text after the
// program's name); returns the exit status.
int runViewer(Console& console, const Invocation& invocation);

// The viewer as a program: its name, options, plain modes and entry.
const ProgramInfo& viewerProgram();
