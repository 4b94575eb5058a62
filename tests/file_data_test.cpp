// A file's bytes along its chain: whole sectors, the last one as far as its
// second byte says, and chains cut short.
#include "disk/file_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "image_builder.h"

namespace {

// Checks which bytes a chain of sectors yields, using a three-sector file whose links or last
// index are damaged in memory. Each case reads the file twice, collected by readFileData and piece
// by piece through walkFileData, and both must give the same bytes. The link rule of the case
// decides what a link off the disk does.
std::string pattern(size_t n) {
    std::string out;
    // The letters are never zero, so padding shows up, and 254 is no multiple of 26, so the three
    // sectors start with different letters and a swapped or repeated one is noticed.
    for (size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
    return out;
}

// 600 bytes are 254 + 254 + 92, so the last sector has 162 unused zeros. Its second byte n gives n
// - 1 bytes: 255 gives 254, 2 gives one, and 1 or 0 give none.
TEST(FileData, TheBytesOfTheChain) {
    struct {
        const char* what;
        std::function<void(ImageBuilder&)> damage;  // of a file of 600 bytes at 1/0, 1/1, 1/2
        LinkRule rule;
        std::string bytes;
    } cases[] = {
        {"whole", [](ImageBuilder&) {}, LinkRule::OffDisk, pattern(600)},
        {"a last sector that uses all of it", [](ImageBuilder& b) { b.sector(1, 2)[1] = 255; }, LinkRule::OffDisk,
         pattern(600) + std::string(254 - 92, '\0')},
        {"a last byte of 2: one byte", [](ImageBuilder& b) { b.sector(1, 2)[1] = 2; }, LinkRule::OffDisk,
         pattern(509)},
        {"a last byte of 1: none", [](ImageBuilder& b) { b.sector(1, 2)[1] = 1; }, LinkRule::OffDisk, pattern(508)},
        {"a last byte of 0: none", [](ImageBuilder& b) { b.sector(1, 2)[1] = 0; }, LinkRule::OffDisk, pattern(508)},
        {"a loop: each sector once, the last whole", [](ImageBuilder& b) {
             b.sector(1, 2)[0] = 1;
             b.sector(1, 2)[1] = 0;
         }, LinkRule::OffDisk, pattern(600) + std::string(254 - 92, '\0')},
        {"off the disk: up to there, the last whole", [](ImageBuilder& b) {
             b.sector(1, 1)[0] = 36;
             b.sector(1, 1)[1] = 0;
         }, LinkRule::OffDisk, pattern(508)},
        {"read on past the disk: a sector of zeros ends it", [](ImageBuilder& b) {
             // The same link as in the case before, but followed: the sector of zeros reads as a
             // last sector with index 0 and adds nothing.
             b.sector(1, 1)[0] = 36;
             b.sector(1, 1)[1] = 0;
         }, LinkRule::ReadOn, pattern(508)},
    };
    for (const auto& c : cases) {
        ImageBuilder img;
        const TrackSector first = img.addFile({"F", 130, pattern(600), {}, {}});
        c.damage(img);
        const std::string image = img.bytes();
        const ImageBytes disk({reinterpret_cast<const uint8_t*>(image.data()), image.size()}, kStandardDisk);
        EXPECT_EQ(readFileData(disk, first, c.rule).bytes, c.bytes) << c.what;
        // The same bytes a sector's share at a time, none kept.
        std::string pieces;
        size_t count = 0;
        const Chain chain = walkFileData(disk, first, c.rule, [&](std::string_view bytes) {
            EXPECT_LE(bytes.size(), 254u) << c.what;
            pieces += bytes;
            ++count;
        });
        EXPECT_EQ(pieces, c.bytes) << c.what;
        // The callback runs once for each sector of the chain, even for a last one that gives no
        // bytes.
        EXPECT_EQ(count, chain.sectors.size()) << c.what;
    }
}

TEST(FileData, NoBytesWithoutAChain) {
    ImageBuilder img;
    const std::string image = img.bytes();
    const ImageBytes disk({reinterpret_cast<const uint8_t*>(image.data()), image.size()}, kStandardDisk);
    // Two starts on track 0, one past track 35, and sector 21 on track 1, whose sectors end at 20.
    for (TrackSector start : {TrackSector{0, 0}, TrackSector{0, 5}, TrackSector{36, 0}, TrackSector{1, 21}})
        EXPECT_EQ(readFileData(disk, start, LinkRule::OffDisk).bytes, "") << int(start.track) << "/" << int(start.sector);
}

}  // namespace
