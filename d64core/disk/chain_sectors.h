// The sectors that a disk's chains hold, walked by the map's rule: the
// header, the directory and each listed file's data and side sectors.
#pragma once

#include <vector>

#include "disk/directory.h"

enum class FileChains {
    Listed,  // every listed file's
    Closed,  // only those of files that were closed (type bit 7), as a validate takes them
};

// One flag per sector of the disk, by sector index: whether a chain holds
// it.
std::vector<bool> chainSectors(const SectorSource& disk, FileChains files);
