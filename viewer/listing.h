// tavik --list: the information screen and the catalogue of each image as
// plain lines, on the same records and directory walk as the screens.
#pragma once

#include <vector>

#include "charsets.h"
#include "glyphs.h"
#include "options.h"
#include "plain_report.h"
#include "sector_source.h"

// The lines of one image: the disk information, then the catalogue line of
// every listed file, however many.
std::vector<PlainLine> listingOf(const SectorSource& disk, Charset charset);

// For each image named, its listing on standard output; the images that
// cannot be listed each with a line on standard error. Returns the exit
// status (1 when any image failed).
int listImages(const Invocation& invocation, const Glyphs& glyphs);
