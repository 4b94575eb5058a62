// What the map finds wrong with a disk, as values: the problems of one
// chain, a sector in several chains, a sector of a chain that the block
// availability map (BAM) calls free, a used sector in no chain, a track
// whose free count differs from its bitmap, a file whose listed block count
// differs from its chains; and the line each one is printed as.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "chain_problems.h"
#include "plain_report.h"

// A chain the map walked: its name as the problem lines show it ("the
// header", "the directory", "\"GAME\"", "\"DATA\" (side sectors)"), and the
// listed entry it belongs to.
struct MapChain {
    PlainLine name;
    // The file's place among the listed entries of the map's walk of the
    // directory (from 0); -1 for the header and the directory.
    int entry = -1;
};

enum class DiskProblemKind {
    Chain,        // chain: what is wrong with the one chain
    Shared,       // at: in two or more chains
    FreeInBam,    // at: in one chain, free in the BAM
    UsedUnowned,  // at: used in the BAM, in no chain
    BamCount,     // track: the BAM's free count differs from its bitmap
    BlockCount,   // the file's directory entry lists another number of blocks than its chains hold
};

struct DiskProblem {
    DiskProblemKind kind = DiskProblemKind::Chain;
    // The chains it is about, by their place in the map's list of chains:
    // Shared, every chain that holds the sector (two or more, in the
    // list's order); Chain, FreeInBam and BlockCount one (BlockCount: the
    // file's own chain, which names it); none for the others.
    std::vector<size_t> chains{};
    ChainProblem chain{};      // Chain
    TrackSector at{};          // Shared, FreeInBam, UsedUnowned
    int track = 0;             // BamCount
    int count = 0;             // BamCount: the free count
    int bitmap = 0;            // BamCount: the sectors its bitmap marks free
    int listed = 0;            // BlockCount: the directory's count (slot bytes 30 and 31)
    int held = 0;              // BlockCount: the sectors in the file's chains
};

// The problem's line; chains: the map's chains, which its indices name.
PlainLine diskProblemLine(const DiskProblem& problem, std::span<const MapChain> chains);
