// What is wrong with one chain, as values: the stored drive errors it
// crosses, in chain order, then how it ends where that is wrong.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/directory.h"

enum class ChainProblemKind { CrossesError, Loop, LeadsOffDisk, StartsOffDisk };

struct ChainProblem {
    ChainProblemKind kind;
    TrackSector at;      // the sector (the start, for StartsOffDisk)
    TrackSector to;      // LeadsOffDisk: where the link leads
    int driveError = 0;  // CrossesError: 20..29
};

// The problems of a chain walked by the map's rule; errorCodes: the image's
// error block, or nullptr without one.
std::vector<ChainProblem> chainProblems(const Chain& chain, const DiskFormat& format, const uint8_t* errorCodes);
// The same appended to `problems`.
void appendChainProblems(std::vector<ChainProblem>& problems, const Chain& chain, const DiskFormat& format,
                         const uint8_t* errorCodes);
