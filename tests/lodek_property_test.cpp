// Random sequences of add, replace, delete, rename and lock on 35- and
// 40-track images with stored errors, each step made as lodek makes it (the
// edit, then the map's check) and the image held against a model: the files
// and their bytes, the refusals the model predicts, a BAM computed here from
// the chains alone, no chain on track 18 or on a sector with a stored error.
#include <gtest/gtest.h>

#include <malloc.h>
#include <map>
#include <random>

#include "disk/bam.h"
#include "checked_edit.h"
#include "disk/format_disk.h"
#include "disk/disk_check.h"
#include "file_commands.h"
#include "disk/file_data.h"

namespace {

struct ModelFile {
    uint8_t type;
    std::string data;
    bool locked = false;
};

class Sequence {
public:
    Sequence(std::mt19937& random, const DiskFormat& format) : random_(random), image_(blank(format)) {
        // Stored errors on a few sectors, track 18 among them; now and then
        // on all of track 18 but the header and the first directory sector,
        // so that the directory fills with 8 files.
        std::vector<uint8_t> bytes(image_.bytes().begin(), image_.bytes().end());
        const bool smallDirectory = pick(0, 2) == 0;
        if (smallDirectory) {
            for (int s = 2; s < DiskFormat::sectorsInTrack(18); ++s)
                bytes[static_cast<size_t>(format.plainLength() + format.sectorIndex(18, s))] = 5;
        }
        const int bad = pick(0, 12);
        for (int i = 0; i < bad; ++i) {
            const int track = pick(0, 3) == 0 ? 18 : pick(1, format.trackCount());
            const int sector = pick(track == 18 ? 2 : 0, DiskFormat::sectorsInTrack(track) - 1);
            bytes[static_cast<size_t>(format.plainLength() + format.sectorIndex(track, sector))] =
                static_cast<uint8_t>(pick(2, 11));
        }
        image_ = *DiskImage::fromBytes(bytes);
        for (TrackSector at : sectorsInOrder(format)) {
            if (!image_.readsClean(at) || at == kHeaderSector || at == TrackSector{18, 1}) continue;
            if (at.track == 18) ++directoryRoom_;
            else ++room_;
        }
        EXPECT_TRUE(mapDisk(image_.bytes()).problemCount == 0);
        // A directory of one sector starts with six of its eight files.
        for (int i = 0; smallDirectory && i < 6; ++i) {
            const std::string n(1, static_cast<char>('A' + i % 3));
            add(false, i < 3 ? n : n + "0");
        }
    }

    void step() {
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: add(false); break;
        case 3:
        case 4: add(true); break;
        case 5:
        case 6: erase(); break;
        case 7: rename(); break;
        default: lock(); break;
        }
        check();
    }

private:
    static DiskImage blank(const DiskFormat& format) {
        return formatDisk(format, nameField("PROPERTY"), {'P', 'T'}, true);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Names of one to two characters of a few letters, so that they meet.
    std::string name() {
        std::string n(1, static_cast<char>('A' + pick(0, 3)));
        if (pick(0, 1)) n += static_cast<char>('0' + pick(0, 1));
        return n;
    }

    std::string data() {
        const int kind = pick(0, 9);
        const size_t n = kind == 0   ? 0
                         : kind < 4  ? static_cast<size_t>(pick(1, 254))
                         : kind < 7  ? static_cast<size_t>(pick(255, 3000))
                                     : static_cast<size_t>(pick(3000, 120000));
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(random_() >> 24);
        return s;
    }

    int blocks(const std::string& bytes) const { return blocksFor(bytes.size()); }

    int heldBlocks() const {
        int n = 0;
        for (const auto& [name, file] : files_) n += blocks(file.data);
        return n;
    }

    // The edit made as lodek makes it; the messages of a refusal, or none.
    std::optional<std::vector<std::string>> edit(const ImageEdit& edit) {
        try {
            const CheckedEdit checked = checkEdit(image_, edit, {});
            EXPECT_NE(checked.outcome, CheckedEdit::Outcome::Damaged);
            EXPECT_NE(checked.outcome, CheckedEdit::Outcome::NewProblems);
            image_ = checked.after;
            return std::nullopt;
        } catch (const EditFailure& failure) {
            return failure.messages;
        }
    }

    void expectRefused(const std::optional<std::vector<std::string>>& refused, const std::string& message) {
        ASSERT_TRUE(refused) << message;
        EXPECT_EQ(refused->at(0), message);
    }

    void add(bool replace, std::optional<std::string> named = std::nullopt) {
        const std::string n = named.value_or(name());
        const uint8_t type = static_cast<uint8_t>(129 + pick(0, 2));
        const std::string bytes = data();
        const auto old = files_.find(n);
        const bool exists = old != files_.end();
        const auto refused = edit(addEdit({{nameField(n), type, bytes}}, replace, Charset::Petscii));
        if (exists && !replace) return expectRefused(refused, "\"" + n + "\" exists (use --replace to replace it)");
        if (exists && old->second.locked) return expectRefused(refused, "\"" + n + "\" is locked");
        // A replace needs room for both chains at once.
        if (blocks(bytes) > room_ - heldBlocks()) return expectRefused(refused, "disk full");
        if (!exists && files_.size() == static_cast<size_t>(8 * (1 + directoryRoom_)))
            return expectRefused(refused, "directory full");
        ASSERT_FALSE(refused) << refused->at(0);
        files_[n] = {type, bytes, false};
    }

    void erase() {
        const std::string n = name();
        const auto file = files_.find(n);
        const auto refused = edit(deleteEdit({n}, Charset::Petscii));
        if (file == files_.end()) return expectRefused(refused, "no file " + n);
        if (file->second.locked) return expectRefused(refused, "\"" + n + "\" is locked");
        ASSERT_FALSE(refused);
        files_.erase(file);
    }

    void rename() {
        const std::string from = name(), to = name();
        const auto refused = edit(renameEdit(from, nameField(to), Charset::Petscii));
        if (!files_.count(from)) return expectRefused(refused, "no file " + from);
        if (files_.count(to)) return expectRefused(refused, "\"" + to + "\" exists");
        ASSERT_FALSE(refused);
        files_[to] = files_[from];
        files_.erase(from);
    }

    void lock() {
        const std::string n = name();
        const bool locked = pick(0, 1) == 0;
        const auto refused = edit(lockEdit({n}, locked, Charset::Petscii));
        if (!files_.count(n)) return expectRefused(refused, "no file " + n);
        ASSERT_FALSE(refused);
        files_[n].locked = locked;
    }

    // The image against the model, and its BAM against one computed from
    // the chains link by link.
    void check() {
        const DiskFormat& format = image_.format();
        const DiskImageSectors disk(image_);
        std::vector<bool> held(static_cast<size_t>(format.sectorCount()), false);
        const auto hold = [&](TrackSector at) {
            ASSERT_TRUE(format.onDisk(at));
            const size_t i = static_cast<size_t>(format.sectorIndex(at.track, at.sector));
            ASSERT_FALSE(held[i]) << "shared " << int(at.track) << "/" << int(at.sector);
            held[i] = true;
        };
        hold(kHeaderSector);
        std::map<std::string, ModelFile> found;
        for (TrackSector at = linkOf(image_.sector(kHeaderSector)); at.track != 0;) {
            hold(at);
            EXPECT_EQ(at.track, 18);
            const SectorBuffer& sector = image_.sector(at);
            for (int slot = 1; slot <= kSlotsPerSector; ++slot) {
                const DirectoryEntry entry = entryOf(sector, slot);
                if (entry.type == 0) continue;
                int chain = 0;
                for (TrackSector block = entry.first; block.track != 0; block = linkOf(image_.sector(block))) {
                    hold(block);
                    EXPECT_NE(block.track, 18);
                    EXPECT_TRUE(image_.readsClean(block));
                    ++chain;
                }
                EXPECT_EQ(entry.blocks, chain);
                const bool locked = (entry.type & 0x40) != 0;
                found[nameBytes(entry.name)] = {static_cast<uint8_t>(entry.type & ~0x40),
                                                readFileData(disk, entry.first, LinkRule::OffDisk).bytes, locked};
            }
            at = linkOf(sector);
        }
        ASSERT_EQ(found.size(), files_.size());
        for (const auto& [n, file] : files_) {
            ASSERT_TRUE(found.count(n)) << n;
            EXPECT_EQ(found[n].type, file.type) << n;
            EXPECT_TRUE(found[n].data == file.data)
                << n << ": " << found[n].data.size() << " bytes, not " << file.data.size();
            EXPECT_EQ(found[n].locked, file.locked) << n;
        }
        const Bam bam(image_.sector(kHeaderSector), format);
        for (int t = 1; t <= format.trackCount(); ++t) {
            if (!bam.covers(t)) continue;
            int free = 0;
            for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
                const bool isFree = !held[static_cast<size_t>(format.sectorIndex(t, s))];
                EXPECT_EQ(bam.marksFree(t, s), isFree) << t << "/" << s;
                free += isFree ? 1 : 0;
            }
            EXPECT_EQ(bam.freeCount(t), free) << t;
        }
        // The map's problems need no check here: the first image has none,
        // and the edit's own check refuses any that a step would bring.
    }

    std::mt19937& random_;
    DiskImage image_;
    std::map<std::string, ModelFile> files_;
    int room_ = 0;           // sectors a file can take on an empty disk
    int directoryRoom_ = 0;  // sectors of track 18 a directory can grow into
};

// Under AddressSanitizer every copy of an image is fresh memory (freed
// memory waits in its quarantine), which makes each step some twenty times
// slower: a fifth of the sequences there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSequences = 400;
#else
constexpr int kSequences = 2000;
#endif

TEST(LodekProperty, RandomSequencesAgainstAModel) {
    // Each step copies an image of 175 KB: kept in the heap rather than
    // given back to the system and faulted in again every time, the run
    // takes a third of the time.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    std::mt19937 random(1541);
    for (int run = 0; run < kSequences; ++run) {
        Sequence sequence(random, run % 3 == 2 ? kFortyTrackDisk : kStandardDisk);
        for (int step = 0; step < 10; ++step) {
            sequence.step();
            if (::testing::Test::HasFailure()) FAIL() << "sequence " << run << ", step " << step;
        }
    }
}

}  // namespace
