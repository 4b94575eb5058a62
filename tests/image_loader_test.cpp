// The one way into an image: what the loader opens, what it refuses, and
// what it reads whole.
#include "disk/image_loader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "g64_writer.h"
#include "image_builder.h"
#include "test_image.h"

namespace {

const uint8_t* asBytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Every length that a format has, and lengths next to them that none has:
// the layout says which, and the image is opened either way (a program
// tells the user about a length it does not take).
TEST(ImageLoader, TakesEveryImageLengthAndNamesNoFormatForOthers) {
    struct Case {
        int32_t length;
        const DiskFormat* format;  // nullptr: no format has the length
        bool errorBlock;
    };
    const Case cases[] = {
        {174848, &kStandardDisk, false},  {175531, &kStandardDisk, true},  {196608, &kFortyTrackDisk, false},
        {197376, &kFortyTrackDisk, true}, {174847, nullptr, false},        {174849, nullptr, false},
        {0, nullptr, false},              {197377, nullptr, false},
    };
    TempDir dir;
    const std::string path = dir.file("game.d64");
    ImageLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string bytes = imageBytes(c.length);
        writeFile(path, bytes);
        Image image = loader.load(path);
        EXPECT_EQ(image.path, path);
        EXPECT_EQ(image.length, c.length);
        EXPECT_TRUE(image.file.isOpen());
        ASSERT_EQ(image.layout.has_value(), c.format != nullptr);
        if (!c.format) continue;
        EXPECT_EQ(&image.format(), c.format);
        EXPECT_EQ(image.layout->errorBlock, c.errorBlock);
        // Read whole, once: the bytes as stored, and the error block behind
        // the sectors where the length has one.
        const std::span<const uint8_t> whole = loader.readWhole(image);
        ASSERT_EQ(whole.size(), bytes.size());
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), asBytes(bytes)));
        EXPECT_EQ(image.bytes.data(), whole.data());
        EXPECT_EQ(image.disk().errorCodes() != nullptr, c.errorBlock);
        // The screens' source reads the same sectors from the file.
        EXPECT_EQ(image.sectorsByOpen().sector(18, 0), image.disk().sector(18, 0));
    }
}

// What is no image file fails at the load, as the file layer numbers it:
// a name that leads nowhere, a folder, a FIFO (which is never opened to
// wait for a writer).
TEST(ImageLoader, RefusesWhatIsNoImageFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.d64"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.d64").c_str(), 0600), 0);
    ImageLoader loader;
    EXPECT_EQ(runErrorOf([&] { loader.load(dir.file("missing.d64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { loader.load(dir.file("folder.d64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { loader.load(dir.file("fifo.d64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { loader.load(dir.file("folder"), ImageName::D64Added); }), 53);
    EXPECT_EQ(runErrorOf([&] { loader.load(dir.file("fifo"), ImageName::D64Added); }), 53);
}

// A name as given is resolved as the program resolves it: ".D64" added, or
// the path as it stands; either found ignoring case. The name stays as given.
TEST(ImageLoader, ResolvesANameAsGiven) {
    TempDir dir;
    writeFile(dir.file("Games.D64"), imageBytes(kPlainLength));
    writeFile(dir.file("notes"), imageBytes(kWithErrorsLength));
    ImageLoader loader;
    const Image added = loader.load(dir.file("games"), ImageName::D64Added);
    EXPECT_EQ(added.name, dir.file("games"));
    EXPECT_EQ(added.path, dir.file("Games.D64"));
    EXPECT_EQ(added.length, kPlainLength);
    const Image asGiven = loader.load(dir.file("NOTES"), ImageName::AsGiven);
    EXPECT_EQ(asGiven.path, dir.file("notes"));
    EXPECT_TRUE(asGiven.layout->errorBlock);
    // As given, nothing is added to the name.
    EXPECT_EQ(runErrorOf([&] { loader.load(dir.file("games"), ImageName::AsGiven); }), 53);
}

// An entry of a folder open at a descriptor: opened through that folder,
// known by the path shown; the folder's own path is never opened again.
TEST(ImageLoader, OpensAnEntryThroughItsFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("deep"));
    writeFile(dir.file("deep/game.d64"), imageBytes(kPlainLength));
    const int folder = ::open(dir.file("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::filesystem::rename(dir.file("deep"), dir.file("moved"));
    ImageLoader loader;
    Image image = loader.loadAt(folder, "game.d64", "shown/game.d64");
    EXPECT_EQ(image.name, "shown/game.d64");
    EXPECT_EQ(image.path, "shown/game.d64");
    EXPECT_EQ(image.length, kPlainLength);
    EXPECT_EQ(image.checked().identity, image.file.identity());
    EXPECT_EQ(runErrorOf([&] { loader.loadAt(folder, "missing.d64", "shown/missing.d64"); }), 53);
    ::close(folder);
}

// A file cut short after the loader looked at it: the whole read fails
// rather than hand on an image padded with zeros; the buffer kept from an
// image before is of no help to the next.
TEST(ImageLoader, AnImageCutShortAfterItsLoadFailsToReadWhole) {
    TempDir dir;
    const std::string path = dir.file("game.d64");
    ImageLoader loader;
    writeFile(path, imageBytes(kWithErrorsLength));
    Image first = loader.load(path);
    loader.readWhole(first);
    writeFile(path, imageBytes(kPlainLength));
    Image image = loader.load(path);
    ASSERT_EQ(::truncate(path.c_str(), kPlainLength - 1), 0);
    EXPECT_EQ(runErrorOf([&] { loader.readWhole(image); }), 62);
}

}  // namespace

namespace {

// A G64 dump is found by its signature in a file of no D64's length,
// whatever its name, and decoded once: its D64 bytes held (an error block
// behind them where a sector has an error), the dump itself what --hash
// hashes, its tracks' facts kept; opened for writing it is only named a
// dump; refused (a version other than 0) it has no layout.
TEST(ImageLoader, AG64DumpIsDecodedIntoHeldD64Bytes) {
    ImageBuilder disk("DUMP", "DU");
    disk.addFile({"FILE", 130, std::string(600, 'x'), {}, {}});
    const std::string plain = disk.bytes();
    TempDir dir;
    ImageLoader loader;
    struct Case {
        const char* name;
        std::string dump;
        bool errorBlock;
    };
    const Case cases[] = {
        {"clean.g64", G64Writer(plain).bytes(), false},
        {"faulty.d64", G64Writer(plain).plant({1, 0}, SectorFault::DataByte).bytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeFile(path, c.dump);
        Image image = loader.load(path);
        ASSERT_TRUE(image.layout);
        EXPECT_TRUE(image.gcrDump);
        EXPECT_EQ(image.formatName(), "g64");
        EXPECT_EQ(image.layout->errorBlock, c.errorBlock);
        EXPECT_EQ(image.length, static_cast<int32_t>(c.dump.size()));
        ASSERT_TRUE(image.gcrTracks);
        EXPECT_EQ(image.gcrTracks->size(), 35u);
        const std::span<const uint8_t> bytes = loader.readWhole(image);
        EXPECT_EQ(bytes.size(), c.errorBlock ? 175531u : 174848u);
        // Every sector as written but 1/0, which the fault changed.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 256, 174848 - 256), plain.substr(256));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.fileBytes.data()), image.fileBytes.size()), c.dump);
        if (c.errorBlock) {
            EXPECT_EQ(bytes[174848], 5);  // 23, DATA CHECKSUM
        }
        EXPECT_EQ(image.sectorsByOpen().sector(18, 0), ImageBytes(bytes, kStandardDisk).sector(18, 0));
        Image forWriting = loader.load(path, ImageAccess::ReadWrite);
        EXPECT_TRUE(forWriting.gcrDump);
        EXPECT_FALSE(forWriting.layout);
    }
    std::string refused = G64Writer(plain).bytes();
    refused[8] = 1;
    writeFile(dir.file("v1.g64"), refused);
    const Image image = loader.load(dir.file("v1.g64"));
    EXPECT_TRUE(image.gcrDump);
    EXPECT_FALSE(image.layout);
}

}  // namespace
