// The 1541's order of blocks: a file's first block, the interleave of ten
// with its wrap, the tracks outward and then the other side, tracks 36 to
// 40, directory sectors three apart, and the sectors never taken.
#include "disk/allocation.h"

#include <gtest/gtest.h>

#include <set>

#include "disk/format_disk.h"

namespace {

DiskImage blankDisk(const DiskFormat& format = kStandardDisk, bool errorBlock = false) {
    return formatDisk(format, nameField("TEST"), {'0', '0'}, errorBlock);
}

TrackSector at(int track, int sector) { return {static_cast<uint8_t>(track), static_cast<uint8_t>(sector)}; }

void takeTrack(BamEdit& bam, int track) {
    for (int s = 0; s < DiskFormat::sectorsInTrack(track); ++s) bam.take(at(track, s));
}

std::vector<TrackSector> blocks(DiskImage& image, int count) {
    BamEdit bam(image, writableExtension(image.sector(kHeaderSector), image.format()));
    BlockAllocator allocator(image, bam);
    return allocator.fileBlocks(count).value_or(std::vector<TrackSector>{});
}

TEST(Allocation, SectorsOnAsTheDosCountsThem) {
    struct {
        int sector, interleave, sectors, expected;
    } cases[] = {
        {0, 10, 21, 10}, {10, 10, 21, 20}, {20, 10, 21, 8},  // 30 - 21 = 9, one less
        {11, 10, 21, 0},                                     // 21 - 21 = 0 stays 0
        {12, 10, 21, 0},                                     // 22 - 21 = 1, one less
        {8, 10, 17, 0},  {16, 10, 17, 8}, {0, 10, 19, 10},   {9, 10, 19, 0},
        {1, 3, 19, 4},   {16, 3, 19, 0},  {17, 3, 19, 0},    {18, 3, 19, 1},
        {20, 10, 17, 12},  // a sector carried over from a longer track
    };
    for (const auto& c : cases)
        EXPECT_EQ(sectorsOn(c.sector, c.interleave, c.sectors), c.expected) << c.sector << "+" << c.interleave;
}

// A whole disk in one file: track 17 in the drive's own order, then the
// tracks below it outward, then those above 18 outward; every sector but
// track 18's once.
TEST(Allocation, AFullDiskInTheDrivesOrder) {
    DiskImage image = blankDisk();
    const std::vector<TrackSector> chain = blocks(image, 664);
    ASSERT_EQ(chain.size(), 664u);
    const std::vector<int> track17 = {0, 10, 20, 8, 18, 6, 16, 4, 14, 2, 12, 1, 11, 3, 13, 5, 15, 7, 17, 9, 19};
    for (size_t i = 0; i < track17.size(); ++i) EXPECT_EQ(chain[i], at(17, track17[i])) << i;
    // Track 16 goes on from sector 19 of track 17: 19 + 10 - 21, one less.
    EXPECT_EQ(chain[21], at(16, 7));
    std::vector<int> tracks;
    for (TrackSector ts : chain)
        if (tracks.empty() || tracks.back() != ts.track) tracks.push_back(ts.track);
    std::vector<int> expected;
    for (int t = 17; t >= 1; --t) expected.push_back(t);
    for (int t = 19; t <= 35; ++t) expected.push_back(t);
    EXPECT_EQ(tracks, expected);
    // The other side starts at sector 0 plus the interleave.
    const auto first19 = std::find_if(chain.begin(), chain.end(), [](TrackSector ts) { return ts.track == 19; });
    EXPECT_EQ(*first19, at(19, 10));
    EXPECT_EQ(std::set<int>(tracks.begin(), tracks.end()).count(18), 0u);
    std::set<std::pair<int, int>> distinct;
    for (TrackSector ts : chain) distinct.insert({ts.track, ts.sector});
    EXPECT_EQ(distinct.size(), 664u);
    EXPECT_TRUE(blocks(image, 1).empty()) << "nothing left";
}

// The first block: the nearest track to 18 with room, 17 before 19, at its
// first free sector from 0; a later block on a full track goes outward on
// its side, then to the other side.
TEST(Allocation, FirstAndNextTracks) {
    struct {
        std::vector<int> full;  // tracks taken beforehand
        int count;
        std::vector<TrackSector> expected;  // the first blocks
    } cases[] = {
        {{}, 2, {at(17, 0), at(17, 10)}},
        {{17}, 2, {at(19, 0), at(19, 10)}},
        {{17, 19}, 1, {at(16, 0)}},
        {{17, 19, 16, 20, 15}, 1, {at(21, 0)}},
        // All of one side full: a file that starts above 18 stays there.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 1, {at(19, 0)}},
        // Only track 35 left: the butterfly reaches it last.
        {{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34},
         2,
         {at(35, 0), at(35, 10)}},
    };
    for (const auto& c : cases) {
        DiskImage image = blankDisk();
        {
            BamEdit bam(image, std::nullopt);
            for (int t : c.full) takeTrack(bam, t);
        }
        const std::vector<TrackSector> chain = blocks(image, c.count);
        ASSERT_EQ(chain.size(), c.expected.size());
        for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i], c.expected[i]) << c.full.size() << " " << i;
    }

    // A file that fills track 16 from 16/0 goes on to 15, then 14, ...;
    // with 1 to 15 full it jumps to the other side, next to 18.
    DiskImage image = blankDisk();
    {
        BamEdit bam(image, std::nullopt);
        for (int t : {17, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) takeTrack(bam, t);
    }
    const std::vector<TrackSector> chain = blocks(image, 23);
    ASSERT_EQ(chain.size(), 23u);
    EXPECT_EQ(chain[0], at(16, 0));
    EXPECT_EQ(chain[20].track, 16);
    EXPECT_EQ(chain[21], at(20, sectorsOn(0, 10, 19)));
}

// Tracks 36 to 40 come after 35 where the BAM holds them; a 40-track disk
// without an extension a writer can use keeps to tracks 1 to 35.
TEST(Allocation, FortyTracks) {
    DiskImage image = blankDisk(kFortyTrackDisk);
    const std::vector<TrackSector> chain = blocks(image, 664 + 85);
    ASSERT_EQ(chain.size(), 749u);
    EXPECT_EQ(chain[663].track, 35);
    for (size_t i = 664; i < chain.size(); ++i) EXPECT_GE(chain[i].track, 36) << i;
    EXPECT_EQ(chain[664], at(36, sectorsOn(chain[663].sector, 10, 17)));

    // A first block with 1..35 full goes to 36.
    DiskImage other = blankDisk(kFortyTrackDisk);
    {
        BamEdit bam(other, writableExtension(other.sector(kHeaderSector), kFortyTrackDisk));
        for (int t = 1; t <= 35; ++t)
            if (t != 18) takeTrack(bam, t);
    }
    EXPECT_EQ(blocks(other, 1), std::vector<TrackSector>{at(36, 0)});

    // An extension whose counts disagree with its bits: tracks 36 to 40 are
    // left alone.
    DiskImage refused = blankDisk(kFortyTrackDisk);
    refused.sector(kHeaderSector)[192] = 3;
    refused.sector(kHeaderSector)[172] = 9;
    EXPECT_FALSE(writableExtension(refused.sector(kHeaderSector), kFortyTrackDisk));
    EXPECT_TRUE(blocks(refused, 665).empty());
    const std::vector<TrackSector> most = blocks(refused, 664);
    ASSERT_EQ(most.size(), 664u);
    for (TrackSector ts : most) EXPECT_LE(ts.track, 35);

    // The extension at 172 where the one at 192 holds nothing.
    DiskImage dolphin = blankDisk(kFortyTrackDisk);
    SectorBuffer& header = dolphin.sector(kHeaderSector);
    for (int i = 0; i < 20; ++i) {
        header[static_cast<size_t>(172 + i)] = header[static_cast<size_t>(192 + i)];
        header[static_cast<size_t>(192 + i)] = 0;
    }
    EXPECT_EQ(writableExtension(header, kFortyTrackDisk), std::optional<size_t>(172));
    // All zero at 192 and nothing at 172: a full extension at 192.
    std::fill(header.begin() + 172, header.begin() + 192, 0);
    EXPECT_EQ(writableExtension(header, kFortyTrackDisk), std::optional<size_t>(192));
    EXPECT_FALSE(writableExtension(header, kStandardDisk));
}

// A sector whose stored code is a drive error is never taken and is no
// room; codes 0 and 1 are read without error.
TEST(Allocation, SectorsWithStoredErrorsSkipped) {
    DiskImage image = blankDisk(kStandardDisk, true);
    ASSERT_TRUE(image.hasErrorBlock());
    // Codes by sector index: 17/10 has 23 (code 5), 17/20 code 0, 17/8 code 9.
    DiskImage marked = image;
    std::vector<uint8_t> bytes(marked.bytes().begin(), marked.bytes().end());
    const size_t block = static_cast<size_t>(kStandardDisk.plainLength());
    bytes[block + static_cast<size_t>(kStandardDisk.sectorIndex(17, 10))] = 5;
    bytes[block + static_cast<size_t>(kStandardDisk.sectorIndex(17, 20))] = 0;
    bytes[block + static_cast<size_t>(kStandardDisk.sectorIndex(17, 8))] = 9;
    marked = *DiskImage::fromBytes(bytes);
    DiskImage first = marked;
    const std::vector<TrackSector> chain = blocks(first, 4);
    // 0, then 10 (bad) gives the next free after it, 11; 11 + 10 = 21 wraps
    // to 0 (taken), so 1 ...
    EXPECT_EQ(chain, (std::vector<TrackSector>{at(17, 0), at(17, 11), at(17, 1), at(17, 12)}));
    DiskImage full = marked;
    BamEdit bam(full, std::nullopt);
    BlockAllocator allocator(full, bam);
    EXPECT_EQ(allocator.room(), 662);
    EXPECT_FALSE(allocator.fileBlocks(663));
    EXPECT_EQ(full, marked) << "a refused file takes nothing";
    const std::vector<TrackSector> all = *allocator.fileBlocks(662);
    for (TrackSector ts : all) EXPECT_FALSE(ts == at(17, 10) || ts == at(17, 8));
}

// Directory sectors three apart on track 18, as a 1541's directory grows:
// 1, 4, 7, ..., 16, 2, 5, ..., 17, 3, ..., 18; then none.
TEST(Allocation, DirectorySectors) {
    DiskImage image = blankDisk();
    BamEdit bam(image, std::nullopt);
    BlockAllocator allocator(image, bam);
    std::vector<int> order{1};
    for (int i = 0; i < 17; ++i) {
        const std::optional<TrackSector> next = allocator.directoryBlock(at(18, order.back()));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->track, 18);
        order.push_back(next->sector);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18}));
    EXPECT_FALSE(allocator.directoryBlock(at(18, 18)));
    EXPECT_EQ(bam.entry(18).freeCount, 0);
}

}  // namespace
