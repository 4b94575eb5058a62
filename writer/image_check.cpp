// Problems compared by what they are about, whatever their chains' names.
#include "image_check.h"

#include <algorithm>
#include <optional>

#include "disk/directory_edit.h"
#include "modes/problem_lines.h"

namespace {

// What a problem is about: its kind, and its places.
struct ProblemKey {
    DiskProblemKind kind;
    // Set for chain problems only, so that two different faults of a chain at the same sectors do
    // not pass for one.
    std::optional<ChainProblemKind> chainKind;
    TrackSector at;
    TrackSector to;
    int track;
    bool operator==(const ProblemKey&) const = default;
};

// Problems with equal keys count as the same one. Whatever else a problem carries is left out, so
// a difference there does not make it new.
ProblemKey keyOf(const DiskProblem& problem, const ImageMap& image) {
    ProblemKey key{problem.kind, std::nullopt, problem.at, {}, problem.track};
    if (problem.kind == DiskProblemKind::Chain) {
        key.chainKind = problem.chain.kind;
        key.at = problem.chain.at;
        key.to = problem.chain.to;
    }
    if (problem.kind == DiskProblemKind::BlockCount) {
        // The entry's index can shift when an edit changes the directory, so the file's first
        // sector stands in for it. An index outside fileStarts leaves problem.at in the key.
        const int entry = problem.about.entry;
        if (entry >= 0 && static_cast<size_t>(entry) < image.fileStarts.size())
            key.at = image.fileStarts[static_cast<size_t>(entry)];
    }
    return key;
}

bool isDamage(const DiskProblem& problem) {
    switch (problem.kind) {
    case DiskProblemKind::Shared:
    case DiskProblemKind::BamCount: return true;
    case DiskProblemKind::Chain: return problem.chain.kind != ChainProblemKind::CrossesError;
    default: return false;
    }
}

}  // namespace

ImageMap mapOf(const DiskImage& image, Charset charset) { return mapOf(image, image.bytes(), charset); }

ImageMap mapOf(const DiskImage& image, std::span<const uint8_t> bytes, Charset charset) {
    ImageMap out{mapDisk(bytes, image.format()), charset, {}};
    // Keeps the order of the walk and skips no entry, since keyOf uses problem.about.entry as an
    // index into this list.
    for (const ListedEntry& listed : readDirectory(image).entries) out.fileStarts.push_back(listed.entry.first);
    return out;
}

std::vector<PlainLine> damageLines(const ImageMap& image) {
    std::vector<PlainLine> lines;
    forEachProblem(image.map, [&](const DiskProblem& problem) {
        if (isDamage(problem)) lines.push_back(diskProblemLine(problem, image.charset));
    });
    return lines;
}

std::vector<PlainLine> newProblemLines(const ImageMap& before, const ImageMap& after) {
    std::vector<ProblemKey> known;
    forEachProblem(before.map, [&](const DiskProblem& problem) { known.push_back(keyOf(problem, before)); });
    std::vector<PlainLine> lines;
    forEachProblem(after.map, [&](const DiskProblem& problem) {
        // Each key is built with its own map's fileStarts. isDamage plays no part here, so a new
        // block count problem is listed although it would not count as damage. One known key
        // covers all problems of after that equal it.
        if (std::find(known.begin(), known.end(), keyOf(problem, after)) == known.end())
            lines.push_back(diskProblemLine(problem, after.charset));
    });
    return lines;
}
