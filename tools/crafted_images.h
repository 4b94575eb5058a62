// Images crafted to make a reader's work grow with the disk's worst case:
// every directory slot on one long chain, and a directory whose chain runs
// over every sector of the disk.
#pragma once

#include "image_builder.h"

// A 35-track disk whose 144 directory entries (the 18 sectors of track 18
// behind the header) all start at one chain of 664 sectors, every sector
// off track 18.
ImageBuilder crowdedChainImage();

// A 35-track disk whose directory chain starts at 18/1, runs over every
// sector but the header (track 18 first, then tracks 1 to 35) and links
// back to 18/1; each of its 682 sectors holds 8 relative files, 5456 in
// all, whose chain and side sectors both start at 18/1, so that every file
// walks the whole directory twice.
ImageBuilder wholeDiskDirectoryImage();
