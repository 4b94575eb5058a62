// What the map finds wrong with a disk, as values: the problems of one
// chain, a sector in several chains, a sector of a chain that the block
// availability map (BAM) calls free, a used sector in no chain, a track
// whose free count differs from its bitmap, a file whose listed block count
// differs from its chains, a file whose chains share sectors with others;
// and the line each one is printed as.
#pragma once

#include <cstddef>
#include <vector>

#include "chain_problems.h"
#include "plain_report.h"

enum class DiskProblemKind {
    Chain,          // chain: what is wrong with the one chain
    Shared,         // at: in two or more chains
    FreeInBam,      // at: in one chain, free in the BAM
    UsedUnowned,    // at: used in the BAM, in no chain
    BamCount,       // track: the BAM's free count differs from its bitmap
    BlockCount,     // the file's directory entry lists another number of blocks than its chains hold
    SharesSectors,  // count: the sectors of a file's chains that other chains hold too (a file's own problem)
};

// The most chains a problem names; the others it counts.
inline constexpr size_t kNamedChains = 8;

struct DiskProblem {
    DiskProblemKind kind = DiskProblemKind::Chain;
    // The chain it is about, as the lines name it ("the header", "the
    // directory", "\"GAME\"", "\"DATA\" (side sectors)"): Chain and
    // FreeInBam; BlockCount and SharesSectors the file's own chain, which
    // names the file.
    PlainLine name{};
    // Shared: the chains that hold the sector; SharesSectors: the chains but
    // the file's own that hold one of its shared sectors. The first
    // kNamedChains of them in the map's order of chains, named; others: how
    // many more there are.
    std::vector<PlainLine> chains{};
    size_t others = 0;
    ChainProblem chain{};      // Chain
    TrackSector at{};          // Shared, FreeInBam, UsedUnowned
    int track = 0;             // BamCount
    int count = 0;             // BamCount: the free count; SharesSectors: the sectors shared
    int bitmap = 0;            // BamCount: the sectors its bitmap marks free
    int listed = 0;            // BlockCount: the directory's count (slot bytes 30 and 31)
    int held = 0;              // BlockCount: the sectors in the file's chains
};

// The problem's line.
PlainLine diskProblemLine(const DiskProblem& problem);
