// A new, empty disk as a formatted 1541 disk holds it, with every byte that
// formatting leaves to chance 0, so that the same name and ID always give
// the same image.
#pragma once

#include <array>

#include "disk/disk_image.h"
#include "disk/records.h"

// The header sector 18/0: the link 18/1, the format byte 'A', a 0, the BAM
// (every sector free but 18/0 and 18/1; on a 40-track disk tracks 36 to 40
// in the extension at byte 192), the name (padded with 160), 160 160, the
// ID, 160, the DOS type "2A", four bytes 160, zeros after. The directory's
// first sector 18/1: the link 0/255 and zeros. Every other byte 0; with an
// error block, every code 1 (read without error).
DiskImage formatDisk(const DiskFormat& format, const std::array<uint8_t, kNameLength>& name,
                     const std::array<uint8_t, 2>& id, bool errorBlock);
