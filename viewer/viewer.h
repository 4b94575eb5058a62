// tavik: the disk image viewer.
#pragma once

#include "console.h"
#include "glyphs.h"
#include "options.h"
#include "program.h"

// Runs the viewer on the console with the command line (the text after the
// program's name); returns the exit status.
int runViewer(Console& console, const Invocation& invocation);

// tavik --list: for each image named, the disk information and every listed
// file's catalogue line as plain text on standard output, the images that
// cannot be listed each with a line on standard error. Returns the exit
// status (1 when any image failed); -1 without --list.
int listImages(const Invocation& invocation, const Glyphs& glyphs);

// tavik --map: for each image named, the map of its sectors, its stored
// errors and the problems found (disk_map.h). Returns the exit status (1
// when any image failed, else 3 when any map shows a problem); -1 without
// --map.
int mapImages(const Invocation& invocation, const Glyphs& glyphs);

// The character set that --charset names (code page 437 without it).
Charset charsetOf(const Invocation& invocation);

// The viewer as a program: its name, options and entries.
const ProgramInfo& viewerProgram();
