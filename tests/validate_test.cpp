// Validate: the BAM the chains imply, what it corrects (sectors freed and
// taken, counts), open files scratched, entries' block counts left alone,
// tracks 36 to 40 only where an extension holds them; GEOS disks told.
#include "disk/validate.h"

#include <gtest/gtest.h>

#include "disk/bam.h"
#include "disk/file_edits.h"
#include "disk/format_disk.h"
#include "disk/disk_check.h"
#include "image_builder.h"

namespace {

DiskImage imageOf(const ImageBuilder& builder) {
    const std::string bytes = builder.bytes();
    return *DiskImage::fromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

ImageBuilder::File file(const std::string& name, std::string data, uint8_t type = 130) {
    ImageBuilder::File f;
    f.name = name;
    f.type = type;
    f.data = std::move(data);
    return f;
}

TEST(Validate, ARightBamChangesNothing) {
    DiskImage image = formatDisk(kStandardDisk, nameField("V"), {'0', '0'}, false);
    FileEdits edits(image);
    ASSERT_FALSE(edits.add({nameField("A"), 130, std::string(3000, 'a')}));
    const DiskImage before = image;
    EXPECT_TRUE(validateBam(image).changesNothing());
    EXPECT_EQ(image, before);
}

TEST(Validate, WhatItCorrects) {
    ImageBuilder builder("V", "00");
    builder.addFile(file("KEPT", std::string(600, 'k')));    // 1/0, 1/1, 1/2
    builder.addFile(file("OPEN", std::string(300, 'o'), 2));  // 1/3, 1/4: never closed
    builder.setFree({1, 1}, true);                            // in a chain, marked free
    builder.setFree({5, 5}, false);                           // used, in no chain
    builder.sector(18, 0)[4 * 7] = 9;                         // track 7 counts 9 free
    DiskImage image = imageOf(builder);
    const uint16_t openBlocks = readDirectory(image).entries[1].entry.blocks;

    const BamCorrection correction = validateBam(image);
    EXPECT_EQ(correction.freed, (std::vector<TrackSector>{{1, 3}, {1, 4}, {5, 5}}));
    EXPECT_EQ(correction.taken, (std::vector<TrackSector>{{1, 1}}));
    ASSERT_EQ(correction.counts.size(), 1u);
    EXPECT_EQ(correction.counts[0].track, 7);
    EXPECT_EQ(correction.counts[0].was, 9);
    EXPECT_EQ(correction.counts[0].now, 21);
    ASSERT_EQ(correction.scratched.size(), 1u);
    EXPECT_EQ(nameBytes(correction.scratched[0].entry.name), "OPEN");

    const Directory after = readDirectory(image);
    ASSERT_EQ(after.entries.size(), 1u);
    EXPECT_EQ(nameBytes(after.entries[0].entry.name), "KEPT");
    // The scratched entry keeps its block count, as every entry does.
    EXPECT_EQ(entryOf(image.sector({18, 1}), 2).type, 0);
    EXPECT_EQ(entryOf(image.sector({18, 1}), 2).blocks, openBlocks);
    EXPECT_TRUE(mapDisk(image.bytes()).problemCount == 0);
    EXPECT_EQ(Bam(image.sector(kHeaderSector), kStandardDisk).blocksFree(), 664 - 3);
    EXPECT_TRUE(validateBam(image).changesNothing()) << "once is enough";
}

// Tracks 36 to 40 are validated where the map reads an extension, and left
// alone where it reads none.
TEST(Validate, FortyTracks) {
    for (size_t extension : {size_t{192}, size_t{172}, size_t{0}}) {
        ImageBuilder builder("V", "00", kFortyTrackDisk);
        builder.setBamExtension(extension);
        if (extension) builder.setFree({37, 3}, false);
        DiskImage image = imageOf(builder);
        const DiskImage before = image;
        const BamCorrection correction = validateBam(image);
        if (extension) {
            EXPECT_EQ(correction.freed, (std::vector<TrackSector>{{37, 3}})) << extension;
        } else {
            EXPECT_TRUE(correction.changesNothing());
            EXPECT_EQ(image, before);
        }
    }
}

TEST(Validate, GeosDisks) {
    ImageBuilder plain("PLAIN", "00");
    plain.addFile(file("REL", std::string(10, 'r'), 132));
    EXPECT_FALSE(isGeosDisk(imageOf(plain)));

    ImageBuilder signature("GEOS", "00");
    const std::string text = "GEOS format V1.0";
    std::copy(text.begin(), text.end(), signature.sector(18, 0).begin() + 173);
    EXPECT_TRUE(isGeosDisk(imageOf(signature)));

    // A VLIR file (structure 1) with a GEOS type; structure 1 alone is a
    // relative file's record length.
    ImageBuilder vlir("FILES", "00");
    vlir.addFile(file("APP", std::string(10, 'a')));
    vlir.sector(18, 1)[23] = 1;
    EXPECT_FALSE(isGeosDisk(imageOf(vlir)));
    vlir.sector(18, 1)[24] = 6;
    EXPECT_TRUE(isGeosDisk(imageOf(vlir)));
}

}  // namespace
