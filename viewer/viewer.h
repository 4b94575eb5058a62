// tavik: the disk image viewer.
#pragma once

#include "console.h"

// Runs the viewer on the console with the command line (the text after the
// program's name); returns the exit status.
int runViewer(Console& console, std::string_view commandLine);
