// The map's own check of an image before and after a write: the damage that
// stops a write unless forced, and the problems a write would bring.
#pragma once

#include <span>
#include <vector>

#include "host/charsets.h"
#include "disk/disk_image.h"
#include "disk/disk_check.h"
#include "host/plain_line.h"

// The map of an image in memory (names in its lines in charset), and the
// first sector of each file its walk of the directory lists, in order.
struct ImageMap {
    DiskMap map;  // of the image's bytes, which must outlive it
    Charset charset;
    std::vector<TrackSector> fileStarts;
};
ImageMap mapOf(const DiskImage& image, Charset charset);
// The same of bytes that hold what image holds now and outlive the map
// (image may change afterwards).
ImageMap mapOf(const DiskImage& image, std::span<const uint8_t> bytes, Charset charset);

// The lines of the problems that make an image too damaged to write to
// unless forced: a sector in two chains, a chain that loops, leads off the
// disk or starts off it, a track whose BAM count differs from its bits.
// Stored errors crossed, sectors used in no chain, a sector of a chain that
// the BAM calls free and block counts do not stop a write.
std::vector<PlainLine> damageLines(const ImageMap& image);

// The lines of the problems of after whose kind and sectors (a track, for a
// BAM count; the file's first sector, for a block count) are not among
// before's: what a write would bring.
std::vector<PlainLine> newProblemLines(const ImageMap& before, const ImageMap& after);
