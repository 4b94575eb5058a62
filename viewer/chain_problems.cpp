// The problems of a chain and their lines.
#include "chain_problems.h"

#include "disk/errorcodes.h"
#include "texts.h"

std::string placeText(TrackSector at) { return std::to_string(at.track) + "/" + std::to_string(at.sector); }

// A chain that starts off the disk returns at once, before the code below that takes the last
// sector with back(). Otherwise the list can hold several stored errors but at most one problem of
// the chain's end.
std::vector<ChainProblem> chainProblems(const Chain& chain, const DiskFormat& format, const uint8_t* errorCodes) {
    std::vector<ChainProblem> problems;
    if (chain.end == ChainEnd::StartsOffDisk) {
        problems.push_back({ChainProblemKind::StartsOffDisk, chain.offDisk, {}});
        return problems;
    }
    if (errorCodes) {
        for (TrackSector at : chain.sectors) {
            const std::optional<int> error = driveErrorOf(errorCodes[format.sectorIndex(at.track, at.sector)]);
            // Passes over both a code that stands for no known drive error and one that means
            // error 0.
            if (error && *error != 0) problems.push_back({ChainProblemKind::CrossesError, at, {}, *error});
        }
    }
    if (chain.end == ChainEnd::LeadsOffDisk)
        problems.push_back({ChainProblemKind::LeadsOffDisk, chain.sectors.back(), chain.offDisk});
    // Names the last sector walked, not the one its link returns to.
    if (chain.end == ChainEnd::Loop) problems.push_back({ChainProblemKind::Loop, chain.sectors.back(), {}});
    return problems;
}

// Works on a copy of the name, so one name can serve several problems. Error 23 at 3/5 gives
// "GAME": crosses stored error 23 at 3/5.
PlainLine problemLine(const PlainLine& name, const ChainProblem& problem) {
    PlainLine line(name);
    switch (problem.kind) {
    case ChainProblemKind::StartsOffDisk: return line.add(": starts off the disk at " + placeText(problem.at));
    case ChainProblemKind::CrossesError:
        return line.add(": crosses stored error " + std::to_string(problem.driveError) + " at " + placeText(problem.at));
    case ChainProblemKind::LeadsOffDisk:
        return line.add(": link at " + placeText(problem.at) + " leads off the disk to " + placeText(problem.to));
    case ChainProblemKind::Loop: return line.add(": chain loops at " + placeText(problem.at));
    }
    return line;
}

PlainLine quotedName(const DirectoryEntry& entry, Charset charset) {
    const std::string name = nameBytes(entry.name);
    PlainLine line;
    // Only the name goes through the charset; the quotes are the viewer's own text.
    line.add("\"").add(convertName(reinterpret_cast<const uint8_t*>(name.data()), name.size()), charset).add("\"");
    return line;
}
