// Writes a G64 dump of a D64 image's sectors with the tests' own G64 writer,
// as KIND says:
//   clean     as a 1541 formats and writes the disk (a 40-track image's 40)
//   faults    on track 1: sector 0 a header checksum, 1 no header, 2 no
//             data block, 3 a data byte changed, 4 a code that is none of
//             GCR's, 5 another disk ID; track 2 without a sync
//   rotated   tracks 1 and 18 turned so that a sector runs past the end
//   odd-bits  every sync 41 bits long, the blocks at odd bit offsets
//   make_g64 KIND D64 G64
#include <cstdio>
#include <string>

#include "g64_writer.h"
#include "temp_files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_g64 KIND D64 G64\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string d64 = readFile(argv[2]);
    const DiskFormat& format = d64.size() >= static_cast<size_t>(kFortyTrackDisk.plainLength()) ? kFortyTrackDisk
                                                                                                 : kStandardDisk;
    G64Writer writer(d64, format);
    if (kind == "faults") {
        writer.plant({1, 0}, SectorFault::HeaderChecksum)
            .plant({1, 1}, SectorFault::NoHeader)
            .plant({1, 2}, SectorFault::NoData)
            .plant({1, 3}, SectorFault::DataByte)
            .plant({1, 4}, SectorFault::BadCode)
            .plant({1, 5}, SectorFault::OtherId)
            .withoutSyncs(2);
    } else if (kind == "rotated") {
        // A track of 21 sectors is about 7692 bytes: turned by most of a
        // sector's length, the last sector's data block runs over the end.
        writer.rotate(1, 8 * 7692 - 8 * 200).rotate(18, 8 * 7142 - 8 * 100 + 3);
    } else if (kind == "odd-bits") {
        writer.syncBits(41);
    } else if (kind != "clean") {
        std::fprintf(stderr, "make_g64: no kind %s\n", kind.c_str());
        return 2;
    }
    writeFile(argv[3], writer.bytes());
    return 0;
}
