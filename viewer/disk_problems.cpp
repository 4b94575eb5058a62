// The line of each problem the map finds.
#include "disk_problems.h"

#include <string>

namespace {

// "A, B and C"; behind kNamedChains names, "A, ..., H and N others".
void addChainNames(PlainLine& line, const DiskProblem& problem) {
    const size_t n = problem.chains.size();
    for (size_t k = 0; k < n; ++k) {
        // The last name takes " and " only when no count follows, since the count brings its own:
        // three names and no others give "A, B and C", three names and 2 others "A, B, C and 2
        // others". A single name gets no separator.
        if (k > 0) line.add(k + 1 == n && problem.others == 0 ? " and " : ", ");
        line.add(problem.chains[k]);
    }
    if (problem.others > 0)
        line.add(" and " + std::to_string(problem.others) + (problem.others == 1 ? " other" : " others"));
}

}  // namespace

PlainLine diskProblemLine(const DiskProblem& problem) {
    PlainLine line;
    switch (problem.kind) {
    case DiskProblemKind::Chain: return problemLine(problem.name, problem.chain);
    case DiskProblemKind::Shared:
        line.add(placeText(problem.at) + " in the chains of ");
        // addChainNames appends to the line itself and returns nothing, so the line is returned in
        // a step of its own.
        addChainNames(line, problem);
        return line;
    case DiskProblemKind::FreeInBam:
        return line.add(placeText(problem.at) + " in the chain of ").add(problem.name).add(", free in the BAM");
    case DiskProblemKind::UsedUnowned: return line.add(placeText(problem.at) + " marked used, in no chain");
    case DiskProblemKind::BamCount:
        return line.add("track " + std::to_string(problem.track) + ": BAM counts " + std::to_string(problem.count) +
                        " free, its bitmap " + std::to_string(problem.bitmap));
    case DiskProblemKind::BlockCount:
        // The plural follows the listed count alone: listed 1 and held 3 give "listed as 1 block,
        // its chains hold 3".
        return line.add(problem.name)
            .add(": listed as " + std::to_string(problem.listed) + (problem.listed == 1 ? " block" : " blocks") +
                 ", its chains hold " + std::to_string(problem.held));
    case DiskProblemKind::SharesSectors:
        return line.add(problem.name)
            .add(": " + std::to_string(problem.count) + (problem.count == 1 ? " sector" : " sectors") +
                 " shared with other chains");
    }
    // Each kind returns inside the switch, so this empty line is left for a value outside the
    // enumerators.
    return line;
}
