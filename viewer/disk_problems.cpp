// The line of each problem the map finds.
#include "disk_problems.h"

#include <string>

// Formats by kind, reading just the fields that kind fills. The chains must be the list the
// problem was made with, since its indices are looked up there unchecked: a map's own, or the one
// in FileProblems.
PlainLine diskProblemLine(const DiskProblem& problem, std::span<const MapChain> chains) {
    PlainLine line;
    switch (problem.kind) {
    case DiskProblemKind::Chain: return problemLine(chains[problem.chains.at(0)].name, problem.chain);
    case DiskProblemKind::Shared:
        line.add(placeText(problem.at) + " in the chains of ");
        // The separator goes before each name but the first: three chains read "A, B and C", two
        // read "A and B".
        for (size_t k = 0; k < problem.chains.size(); ++k) {
            if (k > 0) line.add(k + 1 == problem.chains.size() ? " and " : ", ");
            line.add(chains[problem.chains[k]].name);
        }
        return line;
    case DiskProblemKind::FreeInBam:
        return line.add(placeText(problem.at) + " in the chain of ")
            .add(chains[problem.chains.at(0)].name)
            .add(", free in the BAM");
    case DiskProblemKind::UsedUnowned: return line.add(placeText(problem.at) + " marked used, in no chain");
    case DiskProblemKind::BamCount:
        return line.add("track " + std::to_string(problem.track) + ": BAM counts " + std::to_string(problem.count) +
                        " free, its bitmap " + std::to_string(problem.bitmap));
    case DiskProblemKind::BlockCount:
        // Listed 1 and held 3 gives ": listed as 1 block, its chains hold 3".
        return line.add(chains[problem.chains.at(0)].name)
            .add(": listed as " + std::to_string(problem.listed) + (problem.listed == 1 ? " block" : " blocks") +
                 ", its chains hold " + std::to_string(problem.held));
    }
    // Each case above returns, so only a value outside the enum gets here, as an empty line.
    return line;
}
