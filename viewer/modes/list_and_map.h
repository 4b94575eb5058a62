// tavik --list and --map: the run over the images named (and, with -r,
// the images below the folders named), each image's report in the text
// form or, with --json, as its object on a line; --hash adds the SHA-256s.
#pragma once

#include "host/glyphs.h"
#include "app/options.h"

// For each image, its listing on standard output; the images that cannot
// be listed each with a line on standard error. Returns the exit status (1
// when any image failed).
int listImages(const Invocation& invocation, const Glyphs& glyphs);

// For each image, its map on standard output (exit status 1 when any image
// failed, else 3 when any map shows a problem).
int mapImages(const Invocation& invocation, const Glyphs& glyphs);
