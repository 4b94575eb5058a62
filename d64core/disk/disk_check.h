// The checks of a disk: every chain of it walked read-only, a map of all its
// sectors beside the block availability map, the stored drive errors, and a
// problem for each place where they disagree. However many entries the
// directory lists and however many of them share one chain, the map keeps a
// few values for each sector, chain and entry, and makes its problems one
// at a time as they are shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "disk/directory.h"
#include "disk/disk_format.h"
#include "disk/disk_problems.h"

// What the map's problems are made from: its chains, the sectors each one
// holds, the chains that hold each sector (disk_check.cpp).
struct MapChains;

struct DiskMap {
    const DiskFormat* format = &kStandardDisk;
    // One cell per sector, in sector index order: 'X' in two or more
    // chains, '!' in one and free in the BAM, 'H' the header, 'D' the
    // directory, '#' a file or its side sectors, 'u' used in the BAM and in
    // no chain, '.' free and in no chain.
    std::vector<char> blocks;
    // With an error block: '.' for codes 0 and 1, the last digit of the
    // drive error for codes 2..11, '?' for any other.
    std::optional<std::vector<char>> errors;
    // The problems forEachProblem gives.
    size_t problemCount = 0;
    // The listed entries of the map's walk of the directory (the first ones
    // that the catalogue lists; --list follows a directory link that leads
    // off the disk, the map does not).
    size_t mappedEntries = 0;
    // The header, the directory, then each listed file's chain (even one
    // that starts on track 0, which holds no sector) and a relative file's
    // side sectors.
    std::shared_ptr<MapChains> chains;
};

// The map of an image's bytes (of a length that a format has: the sectors,
// and the error block where there is one). The map refers to the bytes, which must outlive it
// (a chain that crosses stored errors is walked again from them when its
// problems are made).
DiskMap mapDisk(std::span<const uint8_t> image, const DiskFormat& format);
// The same into `map`, an earlier image's: its tables (where no copy of the
// map holds them still) are emptied and filled again, their room kept, so
// that a run over many images allocates nothing for each.
void mapDisk(std::span<const uint8_t> image, const DiskFormat& format, DiskMap& map);
// The same for bytes whose format is not known yet (tests, the fuzzer): the
// format their length says.
DiskMap mapDisk(std::span<const uint8_t> image);

using ProblemVisitor = std::function<void(const DiskProblem&)>;

// The map's problems in the order of their lines: the chains' own problems
// (the header's, the directory's, each file's and its side sectors'), the
// block counts, the sectors in disk order (a shared one naming the first
// kNamedChains chains that hold it), the tracks' free counts.
void forEachProblem(const DiskMap& map, const ProblemVisitor& each);

// The problems of a listed file, entry (from 0) below map.mappedEntries:
// its chains' own problems, its block count, then in disk order the
// sectors of its chains that the BAM calls free and, where the first of
// its sectors that another chain holds too stands, one SharesSectors for
// all of those.
void forEachFileProblem(const DiskMap& map, size_t entry, const ProblemVisitor& each);

// A listed file's own problems where the map's walk of the directory does
// not reach its entry: its chains' problems and its block count, as the map
// would find them.
std::vector<DiskProblem> unmappedFileProblems(std::span<const uint8_t> image, const DirectoryEntry& entry);

