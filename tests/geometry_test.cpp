/*
 * Checks the arithmetic that places a track and sector in a disk image, how the kind of image is
 * told from its length, and the reads that rest on both. The first three tests call the functions
 * with numbers alone; the last writes a plain image and one with an error block to a temporary
 * folder and reads sectors and error blocks back. Both images are built on the same sector bytes,
 * so slices of the strings serve as the expected results.
 */
#include "geometry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "binary_file.h"
#include "test_image.h"

namespace {

// Positions count bytes from 1, at 256 bytes a sector: 17 * 21 = 357 sectors lie before track 18,
// so 18/0 is at 357 * 256 + 1 = 91393. A sector number too high for its track just runs on, as
// 35/17 does to index 683.
TEST(Geometry, IndexAndPositionAtEveryZoneBoundary) {
    struct {
        int track, sector, index;
        int32_t position;
    } cases[] = {
        {1, 0, 0, 1},           {17, 20, 356, 91137},   {18, 0, 357, 91393},   {18, 1, 358, 91649},
        {24, 18, 489, 125185},  {25, 0, 490, 125441},   {30, 17, 597, 152833}, {31, 0, 598, 153089},
        {35, 16, 682, 174593},  {1, 21, 21, 5377},      {35, 17, 683, 174849}, {35, 255, 921, 235777},
        // Tracks beyond 35 keep zone 4's row: always behind the sectors.
        {36, 2, 685, 175361},   {255, 255, 4661, 1193217},
    };
    for (auto c : cases) {
        EXPECT_EQ(sectorIndex(c.track, c.sector), c.index) << c.track << "," << c.sector;
        EXPECT_EQ(sectorPosition(c.track, c.sector), c.position) << c.track << "," << c.sector;
    }
}

TEST(Geometry, SectorsPerTrackByZone) {
    struct {
        int track, sectors;
    } cases[] = {{1, 21}, {17, 21}, {18, 19}, {24, 19}, {25, 18}, {30, 18}, {31, 17}, {35, 17}, {36, 17}};
    int total = 0;
    for (auto c : cases) EXPECT_EQ(sectorsInTrack(c.track), c.sectors) << c.track;
    // The zones add up as 17 * 21 + 7 * 19 + 6 * 18 + 5 * 17 = 683.
    for (int t = 1; t <= kTrackCount; ++t) total += sectorsInTrack(t);
    EXPECT_EQ(total, kSectorCount);
}

TEST(Geometry, ImageKindByLengthAlone) {
    EXPECT_EQ(imageKindOf(174848), ImageKind::Plain);
    EXPECT_EQ(imageKindOf(175531), ImageKind::WithErrorBlock);
    for (int32_t length : {0, 174847, 174849, 175530, 175532, 196608})
        EXPECT_EQ(imageKindOf(length), ImageKind::Unsupported) << length;
}

TEST(Geometry, SectorReadsBehindTheSectorsAndTheEnd) {
    TempDir dir;
    std::string plain = imageBytes(kPlainLength);
    std::string withErrors = imageBytes(kPlainLength);
    // 1 + i % 11 is never 0, so error bytes wrongly read as a sector would differ from the zeros
    // expected below.
    for (int i = 0; i < 683; ++i) withErrors += static_cast<char>(1 + i % 11);
    writeFile(dir.file("plain.d64"), plain);
    writeFile(dir.file("errors.d64"), withErrors);

    SectorBuffer header = readSector(dir.file("plain.d64"), 18, 0);
    EXPECT_EQ(std::string(header.begin(), header.end()), plain.substr(91392, 256));
    SectorBuffer behind = readSector(dir.file("plain.d64"), 35, 17);
    EXPECT_EQ(std::string(behind.begin(), behind.end()), std::string(256, '\0'));
    SectorBuffer last = readSector(dir.file("errors.d64"), 35, 16);
    EXPECT_EQ(std::string(last.begin(), last.end()), withErrors.substr(174592, 256));
    // Past the last sector lies no sector of the disk, not the error block.
    for (TrackSector past : {TrackSector{35, 17}, {36, 0}, {36, 2}, {37, 0}, {255, 255}}) {
        behind = readSector(dir.file("errors.d64"), past.track, past.sector);
        EXPECT_EQ(std::string(behind.begin(), behind.end()), std::string(256, '\0'))
            << int(past.track) << "/" << int(past.sector);
    }

    ErrorBlock none = readErrorBlock(dir.file("plain.d64"));
    EXPECT_EQ(std::string(none.begin(), none.end()), std::string(683, '\0'));
    ErrorBlock block = readErrorBlock(dir.file("errors.d64"));
    EXPECT_EQ(std::string(block.begin(), block.end()), withErrors.substr(174848));

    // Reads never create the image.
    try {
        readSector(dir.file("gone.d64"), 18, 0);
        ADD_FAILURE() << "no error for a missing image";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.d64")));
}

}  // namespace
