// lodek: puts files onto a disk image. It formats new images, adds,
// deletes, renames, locks and unlocks files and validates the BAM, each
// change made in memory, checked with the map's own check and written whole
// through a temporary file.
#pragma once

#include <string>

#include "host/glyphs.h"
#include "app/options.h"
#include "app/tool_main.h"

// Runs the command of the command line (its options taken out, checked by
// checkLodek) and returns the exit status: 0 when done, 1 after a failure
// message, 3 for a damaged image that was not written to, or for a
// validate without --write that found a BAM to correct; 255 for a fault of
// the program itself.
int runLodek(const Invocation& invocation, const Glyphs& glyphs);

// What makes a command line malformed ("" when nothing does).
std::string checkLodek(const Invocation& invocation);

// lodek as a program: its name, options and entry.
const ProgramInfo& lodekProgram();
