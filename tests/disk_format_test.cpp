// The 35-track format: zones, sector index and position, image kinds.
#include "disk/disk_format.h"

#include <gtest/gtest.h>

#include "test_image.h"

namespace {

// Positions count bytes from 1 with 256 to a sector, so position = index * 256 + 1: 17/20 has
// index 16 * 21 + 20 = 356 and position 91137. The sector is not checked against its track: 1/21
// gives 21, which is also the index of 2/0.
TEST(DiskFormat, IndexAndPositionAtEveryZoneBoundary) {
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
        EXPECT_EQ(kStandardDisk.sectorIndex(c.track, c.sector), c.index) << c.track << "," << c.sector;
        EXPECT_EQ(kStandardDisk.sectorPosition(c.track, c.sector), c.position) << c.track << "," << c.sector;
    }
}

TEST(DiskFormat, SectorsPerTrackByZone) {
    struct {
        int track, sectors;
    } cases[] = {{1, 21}, {17, 21}, {18, 19}, {24, 19}, {25, 18}, {30, 18}, {31, 17}, {35, 17}, {36, 17}};
    int total = 0;
    for (auto c : cases) EXPECT_EQ(DiskFormat::sectorsInTrack(c.track), c.sectors) << c.track;
    // 17 * 21 + 7 * 19 + 6 * 18 + 5 * 17 = 683.
    for (int t = 1; t <= 35; ++t) total += DiskFormat::sectorsInTrack(t);
    EXPECT_EQ(total, 683);
    EXPECT_EQ(kStandardDisk.sectorCount(), 683);
    // 683 * 256 = 174848 bytes; the error block adds one byte for each sector and starts at the
    // 1-based position just behind the last sector.
    EXPECT_EQ(kStandardDisk.plainLength(), 174848);
    EXPECT_EQ(kStandardDisk.errorBlockLength(), 175531);
    EXPECT_EQ(kStandardDisk.errorBlockPosition(), 174849);
    EXPECT_EQ(kStandardDisk.headerPosition(), 91393);
}

TEST(DiskFormat, ImageKindByLengthAlone) {
    EXPECT_EQ(imageKindOf(174848), ImageKind::Plain);
    EXPECT_EQ(imageKindOf(175531), ImageKind::WithErrorBlock);
    EXPECT_EQ(imageKindOf(196608), ImageKind::Plain);
    // 768 sectors of 256 bytes and 768 error bytes.
    EXPECT_EQ(imageKindOf(197376), ImageKind::WithErrorBlock);
    EXPECT_EQ(imageLayoutOf(174848)->format, &kStandardDisk);
    EXPECT_EQ(imageLayoutOf(197376)->format, &kFortyTrackDisk);
    EXPECT_TRUE(imageLayoutOf(197376)->errorBlock);
    // One byte more or less than an accepted length is refused; 349696 is twice the plain length.
    for (int32_t length : {0, 174847, 174849, 175530, 175532, 196607, 196609, 197375, 197377, 349696})
        EXPECT_EQ(imageKindOf(length), ImageKind::Unsupported) << length;
}

}  // namespace
