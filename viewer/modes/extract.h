// tavik --extract: the files of one image (all but directory art, or those
// that NAME patterns match) written into a folder, or their bytes on
// standard output, with every damaged chain reported.
#pragma once

#include "host/glyphs.h"
#include "app/options.h"

// The exit status: 1 after any failure (a folder or an image that cannot be
// used, a NAME that matches nothing, a name that exists, a write that
// failed), else 3 when a chain shows a problem, else 0.
int extractFiles(const Invocation& invocation, const Glyphs& glyphs);

// What else makes an --extract command line malformed.
std::string checkExtract(const Invocation& invocation);
