// The problems of a chain.
#include "disk/chain_problems.h"

#include "disk/errorcodes.h"

// Turns a walked chain into a list of problems, reading only the chain and the error block, never
// the sectors themselves. A start off the disk is reported alone, as such a chain has no sectors
// to look at.
std::vector<ChainProblem> chainProblems(const Chain& chain, const DiskFormat& format, const uint8_t* errorCodes) {
    std::vector<ChainProblem> problems;
    appendChainProblems(problems, chain, format, errorCodes);
    return problems;
}

void appendChainProblems(std::vector<ChainProblem>& problems, const Chain& chain, const DiskFormat& format,
                         const uint8_t* errorCodes) {
    if (chain.end == ChainEnd::StartsOffDisk) {
        problems.push_back({ChainProblemKind::StartsOffDisk, chain.offDisk, {}});
        return;
    }
    if (errorCodes) {
        for (TrackSector at : chain.sectors) {
            // The block holds one code per sector, by sector index. Codes that give no drive
            // error, or error 0, are passed over.
            const std::optional<int> error = driveErrorOf(errorCodes[format.sectorIndex(at.track, at.sector)]);
            if (error && *error != 0) problems.push_back({ChainProblemKind::CrossesError, at, {}, *error});
        }
    }
    if (chain.end == ChainEnd::LeadsOffDisk)
        problems.push_back({ChainProblemKind::LeadsOffDisk, chain.sectors.back(), chain.offDisk});
    if (chain.end == ChainEnd::Loop) problems.push_back({ChainProblemKind::Loop, chain.sectors.back(), {}});
}
