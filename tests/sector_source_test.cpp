// Sectors read from an image file, one open each, and from its bytes.
#include "disk/sector_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <unistd.h>

#include "host/run_error.h"
#include "test_image.h"

namespace {

TEST(SectorSource, SectorReadsBehindTheSectorsAndTheEnd) {
    TempDir dir;
    std::string plain = imageBytes(kPlainLength);
    std::string withErrors = imageBytes(kPlainLength);
    for (int i = 0; i < 683; ++i) withErrors += static_cast<char>(1 + i % 11);
    writeFile(dir.file("plain.d64"), plain);
    writeFile(dir.file("errors.d64"), withErrors);

    const ImageFile plainFile(dir.file("plain.d64"), {&kStandardDisk, false});
    const ImageFile errorsFile(dir.file("errors.d64"), {&kStandardDisk, true});
    SectorBuffer header = plainFile.sector(18, 0);
    EXPECT_EQ(std::string(header.begin(), header.end()), plain.substr(91392, 256));
    SectorBuffer behind = plainFile.sector(35, 17);
    EXPECT_EQ(std::string(behind.begin(), behind.end()), std::string(256, '\0'));
    SectorBuffer last = errorsFile.sector(35, 16);
    EXPECT_EQ(std::string(last.begin(), last.end()), withErrors.substr(174592, 256));
    // Past the last sector lies no sector of the disk, not the error block.
    for (TrackSector past : {TrackSector{35, 17}, {36, 0}, {36, 2}, {37, 0}, {255, 255}}) {
        behind = errorsFile.sector(past.track, past.sector);
        EXPECT_EQ(std::string(behind.begin(), behind.end()), std::string(256, '\0'))
            << int(past.track) << "/" << int(past.sector);
    }

    ErrorBlock none = plainFile.errorBlock();
    EXPECT_EQ(std::string(none.begin(), none.end()), std::string(683, '\0'));
    ErrorBlock block = errorsFile.errorBlock();
    EXPECT_EQ(std::string(block.begin(), block.end()), withErrors.substr(174848));

    // The same image held in memory reads the same.
    const auto bytesOf = [](const std::string& image) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    };
    const ImageBytes inMemory(bytesOf(withErrors), kStandardDisk);
    for (TrackSector at : {TrackSector{1, 0}, {18, 0}, {1, 21}, {35, 16}, {35, 17}, {36, 0}, {255, 255}})
        EXPECT_EQ(inMemory.sector(at), errorsFile.sector(at)) << int(at.track) << "/" << int(at.sector);
    EXPECT_EQ(inMemory.errorCodes(), bytesOf(withErrors).data() + 174848);
    EXPECT_EQ(ImageBytes(bytesOf(plain), kStandardDisk).errorCodes(), nullptr);

    // Bytes held for an image are read where they are: the path is never
    // opened (it names no file here).
    const auto held = std::make_shared<const std::vector<uint8_t>>(withErrors.begin(), withErrors.end());
    const ImageFile heldFile(dir.file("gone.d64"), {&kStandardDisk, true}, held);
    for (TrackSector at : {TrackSector{18, 0}, {35, 16}, {36, 0}})
        EXPECT_EQ(heldFile.sector(at), errorsFile.sector(at)) << int(at.track) << "/" << int(at.sector);
    EXPECT_EQ(heldFile.errorBlock(), block);
    const ImageFile heldPlain(dir.file("gone.d64"), {&kStandardDisk, false},
                              std::make_shared<const std::vector<uint8_t>>(plain.begin(), plain.end()));
    EXPECT_EQ(heldPlain.errorBlock(), none);

    // Reads never create the image.
    try {
        ImageFile(dir.file("gone.d64"), {&kStandardDisk, false}).sector(18, 0);
        ADD_FAILURE() << "no error for a missing image";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.d64")));
}

// An image cut short after its length was checked: what the layout has and
// the file no longer holds is a failed read, never zeros; what lies past the
// disk still reads as zeros.
TEST(SectorSource, AnImageCutShortAfterTheCheckFailsToRead) {
    TempDir dir;
    std::string withErrors = imageBytes(kPlainLength) + std::string(683, '\x01');
    for (int32_t cut : {kPlainLength + 682, kPlainLength, 91392 + 255, 0}) {
        SCOPED_TRACE(cut);
        writeFile(dir.file("cut.d64"), withErrors);
        BinaryFile held;
        held.openForCheck(dir.file("cut.d64"));
        held.setCheckedLength(static_cast<int32_t>(withErrors.size()));
        ASSERT_EQ(::truncate(dir.file("cut.d64").c_str(), cut), 0);
        const ImageFile file(dir.file("cut.d64"), {&kStandardDisk, true});
        const HeldImageFile open(held, kStandardDisk);
        EXPECT_EQ(runErrorOf([&] { file.errorBlock(); }), 62);
        for (const SectorSource* disk : {static_cast<const SectorSource*>(&file), static_cast<const SectorSource*>(&open)}) {
            EXPECT_EQ(runErrorOf([&] { disk->sector(18, 0); }), cut > 91392 + 255 ? 0 : 62);
            EXPECT_EQ(runErrorOf([&] { disk->sector(1, 0); }), cut >= 256 ? 0 : 62);
            EXPECT_EQ(disk->sector(36, 0), SectorBuffer{});
        }
    }
    // Sectors of a plain image cut short fail alike; its error block,
    // which it never had, is zeros.
    writeFile(dir.file("plain.d64"), imageBytes(kPlainLength));
    ASSERT_EQ(::truncate(dir.file("plain.d64").c_str(), kPlainLength - 1), 0);
    const ImageFile plain(dir.file("plain.d64"), {&kStandardDisk, false});
    EXPECT_EQ(runErrorOf([&] { plain.sector(35, 16); }), 62);
    EXPECT_EQ(plain.errorBlock(), ErrorBlock(683, 0));
}

}  // namespace
