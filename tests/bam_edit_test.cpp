// The BAM edited in the header: a sector taken and freed with its track's
// count, tracks the BAM does not hold left alone, and an extension's
// entries where a 40-track disk keeps them.
#include "disk/bam_edit.h"

#include <gtest/gtest.h>

#include "disk/bam.h"
#include "disk/format_disk.h"

namespace {

TEST(BamEdit, TakeAndReleaseKeepTheCountBesideTheBits) {
    for (const DiskFormat* format : {&kStandardDisk, &kFortyTrackDisk}) {
        DiskImage image = formatDisk(*format, nameField("X"), {'0', '0'}, false);
        const DiskImage fresh = image;
        BamEdit bam(image, writableExtension(image.sector(kHeaderSector), *format));
        EXPECT_EQ(bam.lastTrack(), format->trackCount());
        for (TrackSector at : sectorsInOrder(*format)) {
            if (at.track == 18) continue;
            ASSERT_TRUE(bam.isFree(at));
            bam.take(at);
            bam.take(at);  // twice: once is all it counts
            EXPECT_FALSE(bam.isFree(at));
        }
        // A full extension is all zero, which the map reads as none.
        const Bam read(image.sector(kHeaderSector), *format);
        EXPECT_FALSE(read.covers(36));
        EXPECT_EQ(writableExtension(image.sector(kHeaderSector), *format),
                  format->trackCount() > 35 ? std::optional<size_t>(192) : std::nullopt);
        for (int t = 1; t <= 35; ++t) {
            EXPECT_EQ(read.freeCount(t), t == 18 ? 17 : 0) << t;
            EXPECT_EQ(read.freeByBitmap(t), read.freeCount(t)) << t;
        }
        for (TrackSector at : sectorsInOrder(*format)) {
            bam.release(at);
            bam.release(at);
        }
        bam.take(kHeaderSector);
        bam.take({18, 1});
        EXPECT_EQ(image, fresh) << "every sector freed again";
    }
}

TEST(BamEdit, TracksWithoutABamAreLeftAlone) {
    DiskImage image = formatDisk(kFortyTrackDisk, nameField("X"), {'0', '0'}, false);
    const DiskImage fresh = image;
    BamEdit bam(image, std::nullopt);
    EXPECT_EQ(bam.lastTrack(), 35);
    EXPECT_FALSE(bam.covers(36));
    EXPECT_FALSE(bam.isFree({36, 0}));
    bam.take({36, 0});
    bam.release({40, 16});
    EXPECT_EQ(image, fresh);
    // Track 36's entry at 192, track 40's at 208.
    BamEdit extended(image, 192);
    extended.take({40, 16});
    EXPECT_EQ(image.sector(kHeaderSector)[208], 16);
    EXPECT_EQ(image.sector(kHeaderSector)[211], 0);
}

}  // namespace
