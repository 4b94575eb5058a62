// tavik --map: every chain of a disk walked read-only, a map of all its
// sectors beside the block availability map, the stored drive errors, and a
// line for each place where they disagree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "disk/directory.h"
#include "disk/disk_format.h"
#include "disk_problems.h"
#include "host/glyphs.h"
#include "plain_report.h"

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
    // The header, the directory, then each listed file's chain (even one
    // that starts on track 0, which holds no sector) and a relative file's
    // side sectors.
    std::vector<MapChain> chains;
    // In the order of their lines: the chains' own problems (the header's,
    // the directory's, each file's and its side sectors'), the block counts,
    // the sectors in disk order, the tracks' free counts.
    std::vector<DiskProblem> problems;
};

// The map of an image's bytes (of a length that a format has: the sectors,
// and the error block where there is one); the names in the problem lines
// are shown in charset. fileChains: the chains of the first listed files,
// walked by the map's rule already (as the listing's contents are), which
// the map then takes instead of walking them again.
DiskMap mapDisk(std::span<const uint8_t> image, Charset charset, std::span<const Chain* const> fileChains = {});

// The lines of the map's problems, in order.
std::vector<PlainLine> problemLines(const DiskMap& map);

// A listed file's own problems, with the chains they name, where the map's
// walk of the directory does not reach its entry (--list follows a
// directory link that leads off the disk, the map does not): its chains'
// problems and its block count, as the map would find them.
struct FileProblems {
    std::vector<MapChain> chains;
    std::vector<DiskProblem> problems;
};
FileProblems unmappedFileProblems(std::span<const uint8_t> image, const DirectoryEntry& entry, Charset charset);

// The map as lines: the heading and a line per track, the same for the
// errors where there are any, an empty line, the problem lines and a last
// line that counts them. With colour, each run of cells of one colour
// stands between ESC [ 3 N m and ESC [ 0 m.
std::string mapText(const DiskMap& map, const Glyphs& glyphs, bool colour);
