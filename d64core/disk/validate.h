// The BAM that a disk's chains imply, as the 1541 DOS's validate computes
// it: every sector of the header, the directory and each closed listed
// file (its side sectors included) used, every other sector free, each
// count its bits; files never closed scratched.
#pragma once

#include <vector>

#include "disk/directory.h"
#include "disk/disk_image.h"

struct BamCorrection {
    // Sectors the BAM marks used that no chain holds, which become free.
    std::vector<TrackSector> freed;
    // Sectors of the chains that the BAM marks free, which become used.
    std::vector<TrackSector> taken;
    // A track whose free count differed from its bits: the count it had
    // and the count it gets (its new bits').
    struct Count {
        int track;
        int was;
        int now;
    };
    std::vector<Count> counts;
    // The listed files that were never closed (type bit 7 clear), which are
    // scratched (type 0) and whose chains are left out.
    std::vector<ListedEntry> scratched;

    bool changesNothing() const { return freed.empty() && taken.empty() && counts.empty() && scratched.empty(); }
};

// A GEOS disk: "GEOS format" in its header, or a listed entry of a GEOS
// file's kind (its structure byte 23 is 1, VLIR, and its GEOS type byte 24
// is not 0). Its record chains are not chains in the directory's sense: a
// validate would free them.
bool isGeosDisk(const DiskImage& image);

// Corrects the BAM of image where the chains imply another, and scratches
// its open files; no entry's block count changes. The tracks corrected are
// those the map reads a BAM of (tracks 36 to 40 only where an extension
// holds them). Each list is in disk order.
BamCorrection validateBam(DiskImage& image);
