// What is wrong with one chain, as --map prints it and --extract reports
// it: the stored drive errors it crosses, in chain order, then how it ends
// where that is wrong; and the name a file's chain goes by in those lines.
#pragma once

#include <cstdint>
#include <vector>

#include "host/charsets.h"
#include "disk/directory.h"
#include "plain_report.h"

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

// The line of a problem: the chain's name, then what is wrong
// ("\"GAME\": chain loops at 2/4").
PlainLine problemLine(const PlainLine& name, const ChainProblem& problem);

// A slot's name as the problem lines show it: its bytes up to the padding,
// as the catalogue shows them, in quotes, in charset.
PlainLine quotedName(const DirectoryEntry& entry, Charset charset);

// "T/S".
std::string placeText(TrackSector at);
