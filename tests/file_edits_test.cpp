// Files added, replaced, scratched, renamed and locked in an image in
// memory: the chain and its last sector, the entry in the first free slot,
// new directory sectors up to the 144th entry, room for both chains on a
// replace, and the bytes each edit leaves alone.
#include "disk/file_edits.h"

#include <gtest/gtest.h>

#include "disk/bam.h"
#include "disk/chain_sectors.h"
#include "disk/format_disk.h"
#include "disk/file_data.h"
#include "image_builder.h"

namespace {

DiskImage blankDisk() { return formatDisk(kStandardDisk, nameField("EDITS"), {'0', '0'}, false); }

NewFile fileOf(const std::string& name, std::string bytes, uint8_t type = 130) {
    return {nameField(name), type, std::move(bytes)};
}

std::string patterned(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 254) & 0xFF);
    return s;
}

const ListedEntry* find(const Directory& directory, const std::string& name) {
    for (const ListedEntry& listed : directory.entries)
        if (nameBytes(listed.entry.name) == name) return &listed;
    return nullptr;
}

std::string contents(const DiskImage& image, const std::string& name) {
    const Directory directory = readDirectory(image);
    const ListedEntry* listed = find(directory, name);
    return listed ? readFileData(DiskImageSectors(image), listed->entry.first, LinkRule::OffDisk).bytes : "<none>";
}

// The BAM is what the chains imply, and the counts are the bits.
void expectBamOfChains(const DiskImage& image) {
    const std::vector<bool> held = chainSectors(DiskImageSectors(image), FileChains::Listed);
    const Bam bam(image.sector(kHeaderSector), image.format());
    for (TrackSector at : sectorsInOrder(image.format())) {
        if (!bam.covers(at.track)) continue;
        EXPECT_EQ(bam.marksFree(at.track, at.sector),
                  !held[static_cast<size_t>(image.format().sectorIndex(at.track, at.sector))])
            << int(at.track) << "/" << int(at.sector);
    }
    for (int t = 1; t <= image.format().trackCount() && bam.covers(t); ++t)
        EXPECT_EQ(bam.freeCount(t), bam.freeByBitmap(t));
}

TEST(FileEdits, AFileAndItsEntry) {
    struct {
        size_t bytes;
        int blocks;
        uint8_t lastByte;  // byte 1 of the last sector
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {253, 1, 254}, {254, 1, 255}, {255, 2, 2}, {508, 2, 255}, {10000, 40, 95}};
    for (const auto& c : cases) {
        DiskImage image = blankDisk();
        FileEdits edits(image);
        ASSERT_FALSE(edits.add(fileOf("DATA", patterned(c.bytes), 129)));
        const Directory directory = edits.directory();
        ASSERT_EQ(directory.entries.size(), 1u);
        const ListedEntry& listed = directory.entries[0];
        EXPECT_EQ(listed.sector, (TrackSector{18, 1}));
        EXPECT_EQ(listed.slot, 1);
        EXPECT_EQ(listed.entry.type, 129);
        EXPECT_EQ(listed.entry.blocks, c.blocks);
        EXPECT_EQ(listed.entry.first, (TrackSector{17, 0}));
        const FileData data = readFileData(DiskImageSectors(image), listed.entry.first, LinkRule::OffDisk);
        EXPECT_TRUE(data.bytes == patterned(c.bytes)) << c.bytes;
        EXPECT_EQ(data.chain.end, ChainEnd::LastSector);
        ASSERT_EQ(data.chain.sectors.size(), static_cast<size_t>(c.blocks));
        const SectorBuffer& last = image.sector(data.chain.sectors.back());
        EXPECT_EQ(last[0], 0);
        EXPECT_EQ(last[1], c.lastByte) << c.bytes;
        for (size_t i = static_cast<size_t>(last[1]) + 1; i < kSectorSize; ++i) EXPECT_EQ(last[i], 0);
        // Slot bytes 21 to 29 of a new entry are 0.
        for (size_t i = 21; i < 30; ++i) EXPECT_EQ(image.sector({18, 1})[i], 0);
        EXPECT_EQ(Bam(image.sector(kHeaderSector), kStandardDisk).blocksFree(), 664 - c.blocks);
        expectBamOfChains(image);
    }
}

// A disk's capacity: 664 blocks of 254 bytes; one byte more does not fit,
// and a refused file leaves the image as it was.
TEST(FileEdits, AFullDisk) {
    DiskImage image = blankDisk();
    FileEdits edits(image);
    const DiskImage before = image;
    EXPECT_EQ(edits.add(fileOf("TOO BIG", patterned(168657))), EditRefusal::DiskFull);
    EXPECT_EQ(image, before);
    ASSERT_FALSE(edits.add(fileOf("ALL", patterned(168656))));
    EXPECT_TRUE(contents(image, "ALL") == patterned(168656));
    EXPECT_EQ(Bam(image.sector(kHeaderSector), kStandardDisk).blocksFree(), 0);
    const DiskImage full = image;
    EXPECT_EQ(edits.add(fileOf("EMPTY", "")), EditRefusal::DiskFull);
    EXPECT_EQ(image, full);
    expectBamOfChains(image);
}

// 144 entries fill 18 directory sectors in the drive's order; the 145th is
// refused; a scratched slot is taken again first.
TEST(FileEdits, AFullDirectory) {
    DiskImage image = blankDisk();
    FileEdits edits(image);
    for (int i = 1; i <= 144; ++i) ASSERT_FALSE(edits.add(fileOf("F" + std::to_string(i), "x"))) << i;
    const Directory directory = edits.directory();
    ASSERT_EQ(directory.entries.size(), 144u);
    std::vector<int> order;
    for (TrackSector at : directory.chain.sectors) order.push_back(at.sector);
    EXPECT_EQ(order, (std::vector<int>{1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18}));
    EXPECT_EQ(linkOf(image.sector({18, 18})), (TrackSector{0, 255}));
    EXPECT_EQ(linkOf(image.sector({18, 1})), (TrackSector{18, 4}));
    EXPECT_EQ(directory.entries[143].sector, (TrackSector{18, 18}));
    EXPECT_EQ(directory.entries[143].slot, 8);
    const DiskImage full = image;
    EXPECT_EQ(edits.add(fileOf("F145", "x")), EditRefusal::DirectoryFull);
    EXPECT_EQ(image, full) << "nor its chain";
    ASSERT_FALSE(edits.scratch(*find(directory, "F20")));
    ASSERT_FALSE(edits.add(fileOf("NEW", "y")));
    const Directory now = edits.directory();
    const ListedEntry* added = find(now, "NEW");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->sector, find(directory, "F20")->sector);
    EXPECT_EQ(added->slot, find(directory, "F20")->slot);
    expectBamOfChains(image);
}

TEST(FileEdits, ANameThatExists) {
    DiskImage image = blankDisk();
    FileEdits edits(image);
    ASSERT_FALSE(edits.add(fileOf("HELLO", "1")));
    const DiskImage before = image;
    EXPECT_EQ(edits.add(fileOf("HELLO", "2")), EditRefusal::Exists);
    EXPECT_EQ(edits.rename(*find(edits.directory(), "HELLO"), nameField("HELLO")), EditRefusal::Exists);
    EXPECT_EQ(image, before);
}

// A replace writes the new chain while the old one is held, then gives the
// entry in its own slot the new start, type and count, and frees the old.
TEST(FileEdits, Replace) {
    DiskImage image = blankDisk();
    FileEdits edits(image);
    ASSERT_FALSE(edits.add(fileOf("A", "first")));
    ASSERT_FALSE(edits.add(fileOf("OLD", patterned(254 * 300), 129)));
    ASSERT_FALSE(edits.add(fileOf("C", "third")));
    const ListedEntry old = *find(edits.directory(), "OLD");
    // 664 - 302 = 362 free: a new chain of 363 does not fit beside the old
    // one, though it would in its place.
    const DiskImage before = image;
    EXPECT_EQ(edits.replace(fileOf("OLD", patterned(254 * 363))), EditRefusal::DiskFull);
    EXPECT_EQ(image, before);
    ASSERT_FALSE(edits.replace(fileOf("OLD", patterned(254 * 362 - 1), 131)));
    const ListedEntry now = *find(edits.directory(), "OLD");
    EXPECT_EQ(now.sector, old.sector);
    EXPECT_EQ(now.slot, old.slot);
    EXPECT_EQ(now.entry.type, 131);
    EXPECT_EQ(now.entry.blocks, 362);
    EXPECT_NE(now.entry.first, old.entry.first);
    EXPECT_TRUE(contents(image, "OLD") == patterned(254 * 362 - 1));
    EXPECT_EQ(contents(image, "A"), "first");
    EXPECT_EQ(contents(image, "C"), "third");
    EXPECT_EQ(Bam(image.sector(kHeaderSector), kStandardDisk).blocksFree(), 664 - 2 - 362);
    expectBamOfChains(image);
    // No file of the name: one is added.
    ASSERT_FALSE(edits.replace(fileOf("D", "")));
    EXPECT_EQ(edits.directory().entries.size(), 4u);
}

// A relative file's side sectors go with it, scratched or replaced.
TEST(FileEdits, RelativeFilesSideSectors) {
    ImageBuilder builder("REL", "00");
    ImageBuilder::File rec;
    rec.name = "REC";
    rec.type = 132;
    rec.data = patterned(3000);
    rec.sideSectors = 1;
    builder.addFile(rec);
    ImageBuilder::File keep;
    keep.name = "KEEP";
    keep.data = "kept";
    builder.addFile(keep);
    const std::string bytes = builder.bytes();
    const DiskImage built = *DiskImage::fromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (bool replace : {false, true}) {
        DiskImage image = built;
        FileEdits edits(image);
        if (replace) {
            ASSERT_FALSE(edits.replace(fileOf("REC", "plain now")));
            const ListedEntry rec = *find(edits.directory(), "REC");
            EXPECT_EQ(rec.entry.sideSectors, (TrackSector{}));
            EXPECT_EQ(rec.entry.recordLength, 0);
        } else {
            ASSERT_FALSE(edits.scratch(*find(edits.directory(), "REC")));
        }
        EXPECT_EQ(Bam(image.sector(kHeaderSector), kStandardDisk).blocksFree(), 664 - 1 - (replace ? 1 : 0));
        expectBamOfChains(image);
    }
}

// Scratch, rename, lock and unlock change only what they name; a locked
// file is neither scratched nor replaced.
TEST(FileEdits, TheBytesEachEditChanges) {
    DiskImage image = blankDisk();
    FileEdits edits(image);
    ASSERT_FALSE(edits.add(fileOf("ONE", patterned(600))));
    ASSERT_FALSE(edits.add(fileOf("TWO", "two")));
    const DiskImage before = image;
    const ListedEntry one = *find(edits.directory(), "ONE");
    const size_t slot = slotOffset(one.slot);

    const auto differing = [&](const DiskImage& a, const DiskImage& b) {
        std::vector<size_t> bytes;
        const std::span<const uint8_t> x = a.bytes(), y = b.bytes();
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i] != y[i]) bytes.push_back(i);
        return bytes;
    };
    const size_t entryAt = static_cast<size_t>(kStandardDisk.sectorPosition(18, 1) - 1) + slot;

    edits.setLocked(one, true);
    EXPECT_EQ(differing(before, image), std::vector<size_t>{entryAt + 2});
    EXPECT_EQ(image.sector({18, 1})[slot + 2], 0xC2);
    EXPECT_EQ(edits.scratch(one), EditRefusal::Locked);
    EXPECT_EQ(edits.replace(fileOf("ONE", "x")), EditRefusal::Locked);
    edits.setLocked(one, false);
    EXPECT_EQ(image, before);

    ASSERT_FALSE(edits.rename(one, nameField("RENAMED")));
    for (size_t i : differing(before, image)) {
        EXPECT_GE(i, entryAt + 5);
        EXPECT_LT(i, entryAt + 21);
    }
    EXPECT_TRUE(contents(image, "RENAMED") == patterned(600));

    DiskImage scratched = before;
    FileEdits other(scratched);
    ASSERT_FALSE(other.scratch(one));
    EXPECT_EQ(scratched.sector({18, 1})[slot + 2], 0);
    // The entry's other bytes and the freed sectors' bytes stay.
    for (size_t i = 3; i < kSlotSize; ++i)
        EXPECT_EQ(scratched.sector({18, 1})[slot + i], before.sector({18, 1})[slot + i]);
    for (int s : {0, 10, 20})
        EXPECT_EQ(scratched.sector({17, static_cast<uint8_t>(s)}), before.sector({17, static_cast<uint8_t>(s)}));
    EXPECT_EQ(Bam(scratched.sector(kHeaderSector), kStandardDisk).blocksFree(), 663);
    expectBamOfChains(scratched);
}

}  // namespace
