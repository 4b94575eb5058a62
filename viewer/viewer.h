// tavik: the disk image viewer.
#pragma once

#include "console.h"

// Runs the viewer on the console; returns the exit status.
int runViewer(Console& console);
