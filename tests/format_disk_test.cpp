// A new disk, byte for byte: the header, the BAM, the empty directory, the
// zeros everywhere else, on 35 and 40 tracks, with and without an error
// block; and what the map and the BAM reader make of it.
#include "disk/format_disk.h"

#include <gtest/gtest.h>

#include "disk/bam.h"
#include "disk/disk_check.h"

namespace {

TEST(FormatDisk, TheHeaderAndDirectoryByteForByte) {
    for (const DiskFormat* format : {&kStandardDisk, &kFortyTrackDisk}) {
        for (bool errorBlock : {false, true}) {
            const DiskImage image = formatDisk(*format, nameField("GAMES"), {'G', '1'}, errorBlock);
            const std::span<const uint8_t> bytes = image.bytes();
            ASSERT_EQ(bytes.size(),
                      static_cast<size_t>(errorBlock ? format->errorBlockLength() : format->plainLength()));
            // The expected header is put together here byte by byte, without the Bam class, so a
            // mistake shared by writer and reader would still show.
            SectorBuffer header{};
            header[0] = 18;
            header[1] = 1;
            header[2] = 'A';
            for (int t = 1; t <= format->trackCount(); ++t) {
                // Four bytes per track: track 1 at 4, track 35 at 140 to 143, just before the name
                // at 144. Tracks 36 to 40 therefore go elsewhere, from 192 to 211.
                const size_t at = t <= 35 ? 4 * static_cast<size_t>(t) : 192 + 4 * static_cast<size_t>(t - 36);
                const int n = DiskFormat::sectorsInTrack(t);
                // Bit s set means sector s is free. Track 18 has 19 sectors, and the header and
                // directory take sectors 0 and 1, so 0x7FFFF becomes 0x7FFFC, with a count of 17
                // and the bytes FC FF 07.
                const uint32_t bits = t == 18 ? ((1u << n) - 1) & ~3u : (1u << n) - 1;
                header[at] = static_cast<uint8_t>(t == 18 ? n - 2 : n);
                header[at + 1] = static_cast<uint8_t>(bits);
                header[at + 2] = static_cast<uint8_t>(bits >> 8);
                header[at + 3] = static_cast<uint8_t>(bits >> 16);
            }
            // The literal is split because \xa0 followed directly by 2A would be read as one
            // longer hex escape. The name starts at 144, G1 lands at 162 and 2A at 165.
            const std::string tail = "GAMES\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0G1\xa0"
                                     "2A\xa0\xa0\xa0\xa0";
            std::copy(tail.begin(), tail.end(), header.begin() + 144);
            EXPECT_EQ(image.sector(kHeaderSector), header) << format->trackCount();
            SectorBuffer directory{};
            // Track 0 in byte 0 ends the directory chain; byte 1 is then the last used position,
            // here the whole sector.
            directory[1] = 255;
            EXPECT_EQ(image.sector({18, 1}), directory);
            // Every other sector is zeros; the error block all 1.
            for (TrackSector at : sectorsInOrder(*format)) {
                if (at == kHeaderSector || at == TrackSector{18, 1}) continue;
                EXPECT_EQ(image.sector(at), SectorBuffer{}) << int(at.track) << "/" << int(at.sector);
            }
            // Without an error block this loop has nothing to run over.
            for (size_t i = static_cast<size_t>(format->plainLength()); i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 1);

            const Bam bam(image.sector(kHeaderSector), *format);
            // Track 18 is left out of the total: 683 - 19 = 664, and 768 - 19 = 749.
            EXPECT_EQ(bam.blocksFree(), format->trackCount() == 35 ? 664 : 749);
            EXPECT_EQ(bam.covers(format->trackCount()), true);
            EXPECT_TRUE(mapDisk(bytes).problemCount == 0);
        }
    }
}

TEST(FormatDisk, SameArgumentsSameBytes) {
    EXPECT_EQ(formatDisk(kStandardDisk, nameField(""), {'0', '0'}, false),
              formatDisk(kStandardDisk, nameField(""), {'0', '0'}, false));
    const DiskImage empty = formatDisk(kStandardDisk, nameField(""), {'0', '0'}, false);
    // An empty name is still 16 bytes of padding, not zeros.
    for (size_t i = 144; i < 160; ++i) EXPECT_EQ(empty.sector(kHeaderSector)[i], 160);
}

}  // namespace
