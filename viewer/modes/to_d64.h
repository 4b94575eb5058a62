// tavik --to-d64 FILE IMAGE: the disk FILE holds (a G64 dump as a drive
// reads it, or a D64 image as it is) written as the D64 image IMAGE.
#pragma once

#include <string>

#include "host/glyphs.h"
#include "app/options.h"

// Writes IMAGE whole or not at all, as --extract writes its files: a file
// of that name kept unless --force, a folder never. A dump's D64 has an
// error block exactly when a sector read with an error; with --verbose
// each such sector gets "tavik: IMAGE: T/S: error NN" on standard error.
// The exit status: 0 when IMAGE is written, else 1.
int writeD64(const Invocation& invocation, const Glyphs& glyphs);

// What else makes a --to-d64 command line malformed: anything but FILE and
// IMAGE.
std::string checkToD64(const Invocation& invocation);
