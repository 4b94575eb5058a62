// The walks of --list and --map over an image crowded with problems of
// every kind, made a second time into the tables of the first: they
// allocate nothing, and the lines written from them allocate a few times
// per image, not per file, chain or problem. A binary of its own, since it
// counts every allocation of the process (operator new replaced).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <span>
#include <string>

#include "disk/disk_check.h"
#include "host/glyphs.h"
#include "image_builder.h"
#include "modes/disk_listing.h"
#include "modes/problem_lines.h"

namespace {

size_t allocations = 0;

void* counted(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return counted(size); }
void* operator new[](size_t size) { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// Forty files, a relative one among them; twelve entries more that start
// where the first does (a sector in more chains than a problem names); a
// loop, a link off the disk, a start off the disk, wrong block counts,
// stored errors on chains, sectors of chains free in the BAM, used sectors
// in no chain and a track whose count differs from its bitmap.
std::string crowdedImage() {
    ImageBuilder img("CROWDED", "CR");
    std::vector<TrackSector> starts;
    for (int i = 0; i < 40; ++i) {
        ImageBuilder::File file;
        file.name = "FILE" + std::to_string(i);
        file.data = std::string(254 * (1 + i % 5), 'x');
        if (i % 7 == 3) file.blocks = 99;
        if (i == 5) {
            file.type = 132;
            file.sideSectors = 1;
        }
        starts.push_back(img.addFile(file));
    }
    for (int i = 0; i < 12; ++i) img.addEntry(130, "SAME" + std::to_string(i), starts[0], 1);
    img.addEntry(130, "OFF", {36, 1}, 1);
    img.sector(starts[10].track, starts[10].sector)[0] = starts[10].track;  // back to itself
    img.sector(starts[10].track, starts[10].sector)[1] = starts[10].sector;
    img.sector(starts[11].track, starts[11].sector)[0] = 40;  // off the disk
    img.setErrorBlock(ErrorBlock(static_cast<size_t>(kStandardDisk.sectorCount()), 1));
    for (int i = 12; i < 20; ++i) img.setErrorCode(starts[i].track, starts[i].sector, 5);
    for (int i = 20; i < 26; ++i) img.setFree(starts[i], true);
    for (int s = 0; s < 10; ++s) img.setFree({30, static_cast<uint8_t>(s)}, false);
    img.sector(18, 0)[4 * 31] = 0;  // track 31's count
    return img.bytes();
}

TEST(WalkAllocation, ASecondWalkOfACrowdedImageAllocatesNothing) {
    const std::string bytes = crowdedImage();
    const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const ImageBytes disk(image, kStandardDisk);
    DiskMap map;
    DiskListing listing;
    size_t problems = 0;
    const ProblemVisitor count = [&](const DiskProblem&) { ++problems; };
    const auto walk = [&] {
        problems = 0;
        mapDisk(image, kStandardDisk, map);
        readListing(disk, ListingDepth::Contents, listing);
        forEachProblem(map, count);
        for (size_t f = 0; f < map.mappedEntries; ++f) forEachFileProblem(map, f, count);
    };
    walk();
    const size_t first = allocations;
    walk();
    EXPECT_EQ(allocations - first, 0u);
    EXPECT_GT(problems, 50u);

    // The lines: each a few times for the whole image.
    std::string text;
    text.reserve(1 << 20);
    const auto sink = [&](std::string_view part) { text += part; };
    const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8);
    const size_t beforeMap = allocations;
    writeMapText(map, glyphs, Charset::Cp437, false, sink);
    EXPECT_LT(allocations - beforeMap, 32u) << map.problemCount << " problems";
    const size_t beforeListing = allocations;
    forEachListingLine(listing, Charset::Cp437, nullptr, [&](const PlainLine& line) { appendPlainLine(text, glyphs, line); });
    EXPECT_LT(allocations - beforeListing, 32u) << listing.entries.size() << " files";
}

}  // namespace
