// Forty-track images: the BAM of tracks 36 to 40 in either extension or in
// neither, the map's five more tracks, and a file that lies there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "disk/bam.h"
#include "disk/disk_check.h"
#include "modes/problem_lines.h"
#include "disk/file_data.h"
#include "image_builder.h"

namespace {

std::vector<std::string> mapLines(const ImageBuilder& img) {
    const std::string bytes = img.bytes();
    const DiskMap map = mapDisk({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    std::vector<std::string> lines;
    std::istringstream in(mapText(map, Glyphs::of(TextEncoding::Utf8), Charset::Cp437, false));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A disk whose file FAR lies at 36/0, 36/1 and 40/16.
ImageBuilder farFile(size_t extension) {
    ImageBuilder img("FORTY", "FT", kFortyTrackDisk);
    img.setBamExtension(extension);
    img.addFile({"FAR", 130, std::string(254, 'f'), 3, TrackSector{36, 0}});
    img.sector(36, 0)[0] = 36;
    img.sector(36, 0)[1] = 1;
    img.sector(36, 1)[0] = 40;
    img.sector(36, 1)[1] = 16;
    img.sector(40, 16)[0] = 0;
    img.sector(40, 16)[1] = 3;
    img.setFree({36, 1}, false);
    img.setFree({40, 16}, false);
    return img;
}

TEST(FortyTracks, TheBamOfTracks36To40InEitherExtensionOrNeither) {
    for (size_t extension : {192, 172}) {
        SCOPED_TRACE(extension);
        ImageBuilder img = farFile(extension);
        const SectorBuffer header = img.sector(18, 0);
        const Bam bam(header, kFortyTrackDisk);
        EXPECT_TRUE(bam.covers(40));
        EXPECT_EQ(bam.freeCount(36), 15);
        EXPECT_FALSE(bam.marksFree(40, 16));
        EXPECT_TRUE(bam.marksFree(40, 15));
        const std::vector<std::string> lines = mapLines(img);
        ASSERT_EQ(lines.size(), 2 + 40 + 2u);
        EXPECT_EQ(lines[37], "36  ##...............");
        EXPECT_EQ(lines[41], "40  ................#");
        EXPECT_EQ(lines.back(), "No problems found.");
    }

    // Neither: the chains alone show, and no BAM problem for those tracks;
    // a block shared there is still a problem.
    ImageBuilder img = farFile(0);
    img.addEntry(130, "TWIN", {40, 16}, 1);
    const Bam bam(img.sector(18, 0), kFortyTrackDisk);
    EXPECT_FALSE(bam.covers(36));
    EXPECT_TRUE(bam.covers(35));
    const std::vector<std::string> lines = mapLines(img);
    EXPECT_EQ(lines[37], "36  ##...............");
    EXPECT_EQ(lines[41], "40  ................X");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"40/16 in the chains of \"FAR\" and \"TWIN\"", "1 problem."}));
}

TEST(FortyTracks, AnExtensionCountsOnlyWhereItAgreesAndHoldsAMap) {
    ImageBuilder img("FORTY", "FT", kFortyTrackDisk);
    SectorBuffer& header = img.sector(18, 0);
    EXPECT_TRUE(Bam(header, kFortyTrackDisk).covers(36));
    // A count at 192 that its bits do not make: that extension holds no
    // map, and 172 holds none either.
    header[192 + 4] = 5;
    EXPECT_FALSE(Bam(header, kFortyTrackDisk).covers(36));
    // A map at 172 is taken where 192 disagrees.
    img.setBamExtension(172);
    header[192 + 4] = 5;
    const Bam fromSecond(header, kFortyTrackDisk);
    EXPECT_TRUE(fromSecond.covers(40));
    EXPECT_EQ(fromSecond.freeCount(37), 17);
    // Entries all zero are no map; a 35-track disk never looks.
    img.setBamExtension(0);
    header[192 + 4] = 0;
    EXPECT_FALSE(Bam(header, kFortyTrackDisk).covers(36));
    EXPECT_FALSE(Bam(header, kStandardDisk).covers(36));
}

TEST(FortyTracks, AFileOnTracks36To40) {
    const ImageBuilder img = farFile(192);
    const std::string bytes = img.bytes();
    ASSERT_EQ(bytes.size(), 196608u);
    const ImageBytes disk({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, kFortyTrackDisk);
    const FileData data = readFileData(disk, {36, 0}, LinkRule::OffDisk);
    EXPECT_EQ(data.chain.sectors, (std::vector<TrackSector>{{36, 0}, {36, 1}, {40, 16}}));
    EXPECT_EQ(data.bytes.size(), 254u * 2 + 2);
    // The same links on 35 tracks lead off the disk.
    const ImageBytes standard({reinterpret_cast<const uint8_t*>(bytes.data()), 174848}, kStandardDisk);
    EXPECT_EQ(readFileData(standard, {36, 0}, LinkRule::OffDisk).chain.end, ChainEnd::StartsOffDisk);
}

}  // namespace
