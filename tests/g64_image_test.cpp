// G64 dumps read as a drive reads them: clean dumps of 35 and 40 tracks,
// rotated and bit-shifted, back byte for byte; each drive error planted and
// read with its code; the facts of the track table; refused and hostile
// files, read between unreadable pages; and cc1541's dumps against its D64.
#include "disk/g64_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "g64_writer.h"
#include "guarded_bytes.h"
#include "image_builder.h"
#include "temp_files.h"

namespace {

std::span<const uint8_t> spanOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

std::string d64Of(const G64Disk& disk) {
    const std::vector<uint8_t> bytes = d64Bytes(disk);
    return {bytes.begin(), bytes.end()};
}

// Every byte of every sector different from its neighbours': a sector read
// from the wrong place shows.
std::string randomImage(const DiskFormat& format, unsigned seed = 64) {
    std::mt19937 random(seed);
    std::string bytes(static_cast<size_t>(format.plainLength()), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The disk read from a G64 held between unreadable pages, both ways; the
// two reads agree.
G64Disk readGuarded(const std::string& g64) {
    const GuardedBytes behind(g64, true);
    const GuardedBytes before(g64, false);
    const std::optional<G64Disk> first = readG64(behind.bytes());
    const std::optional<G64Disk> second = readG64(before.bytes());
    if (!first || !second) {
        ADD_FAILURE() << "refused";
        return {};
    }
    EXPECT_EQ(d64Of(*first), d64Of(*second));
    return *first;
}

uint8_t codeAt(const G64Disk& disk, int track, int sector) {
    return disk.errors.at(static_cast<size_t>(disk.format->sectorIndex(track, sector)));
}

std::string sectorAt(const std::string& d64, const DiskFormat& format, int track, int sector) {
    return d64.substr(static_cast<size_t>(format.sectorPosition(track, sector) - 1), kSectorSize);
}

const G64TrackFacts* factsOf(const G64Disk& disk, int entry) {
    for (const G64TrackFacts& t : disk.tracks)
        if (t.entry == entry) return &t;
    return nullptr;
}

// The bytes of a table entry's track (without its length field).
std::string trackBytes(const std::string& g64, int entry) {
    const G64Disk disk = readGuarded(g64);
    const G64TrackFacts* t = factsOf(disk, entry);
    return t ? g64.substr(t->offset + 2, static_cast<size_t>(t->length)) : std::string();
}

constexpr auto code = [](DriveError e) { return static_cast<uint8_t>(e); };

TEST(G64Image, CleanDumpsReadBackByteForByte) {
    // The writer's sector is 2896 bits long: sync, header, gap, sync, data
    // block, gap. Turned by 15001 bits, track 1's sector 5 runs over the
    // end and every block starts at an odd bit; turned by 2896 x 3 + 20,
    // track 2 ends in the first 20 bits of a sync.
    struct Case {
        const char* name;
        const DiskFormat* format;
        int entries;
        int syncBits;
        bool rotated;
    } cases[] = {
        {"35 tracks, 84 entries", &kStandardDisk, 84, 40, false},
        {"35 tracks, 70 entries", &kStandardDisk, 70, 40, false},
        {"40 tracks", &kFortyTrackDisk, 84, 40, false},
        {"syncs of 41 bits: odd offsets", &kStandardDisk, 84, 41, false},
        {"syncs of 10 bits", &kFortyTrackDisk, 84, 10, false},
        {"tracks turned", &kStandardDisk, 84, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = randomImage(*c.format);
        G64Writer writer(image, *c.format);
        writer.entries(c.entries).syncBits(c.syncBits);
        if (c.rotated) writer.rotate(1, 15001).rotate(2, 2896 * 3 + 20).rotate(18, 77).rotate(35, 6249 * 8);
        const G64Disk disk = readGuarded(writer.bytes());
        EXPECT_EQ(disk.format, c.format);
        EXPECT_TRUE(disk.allRead());
        EXPECT_EQ(d64Of(disk), image);
        EXPECT_EQ(disk.entries, c.entries);
        EXPECT_EQ(disk.largestTrackSize, 7928);
        ASSERT_EQ(disk.tracks.size(), static_cast<size_t>(c.format->trackCount()));
        for (const G64TrackFacts& t : disk.tracks) {
            const int sectors = DiskFormat::sectorsInTrack(t.track());
            EXPECT_FALSE(t.halfTrack());
            EXPECT_EQ(t.syncs, 2 * sectors) << t.track();
            EXPECT_EQ(t.headers, sectors) << t.track();
            EXPECT_EQ(t.goodSectors, sectors) << t.track();
            EXPECT_EQ(t.marks, t.track() >= 36 ? kMarkBeyond : 0) << t.track();
        }
    }
}

TEST(G64Image, EachPlantedErrorGivesItsCodeAndBytes) {
    const std::string image = randomImage(kStandardDisk);
    struct Case {
        TrackSector at;
        std::vector<SectorFault> faults;
        DriveError error;
    } cases[] = {
        {{1, 0}, {SectorFault::NoHeader}, DriveError::NoHeader},
        {{3, 20}, {SectorFault::HeaderChecksum}, DriveError::HeaderChecksum},
        {{17, 7}, {SectorFault::NoData}, DriveError::NoData},
        {{18, 1}, {SectorFault::DataByte}, DriveError::DataChecksum},
        {{24, 18}, {SectorFault::BadCode}, DriveError::ByteDecoding},
        {{35, 16}, {SectorFault::OtherId}, DriveError::IdMismatch},
        // The first that applies, in the drive's order.
        {{5, 1}, {SectorFault::HeaderChecksum, SectorFault::OtherId}, DriveError::HeaderChecksum},
        {{5, 2}, {SectorFault::OtherId, SectorFault::NoData}, DriveError::IdMismatch},
        {{5, 3}, {SectorFault::NoData, SectorFault::BadCode}, DriveError::NoData},
        {{5, 4}, {SectorFault::BadCode, SectorFault::DataByte}, DriveError::ByteDecoding},
        {{5, 5}, {SectorFault::NoHeader, SectorFault::HeaderChecksum}, DriveError::NoHeader},
    };
    G64Writer writer(image);
    for (const Case& c : cases)
        for (SectorFault f : c.faults) writer.plant(c.at, f);
    writer.withoutSyncs(30);
    const G64Disk disk = readGuarded(writer.bytes());
    ASSERT_EQ(disk.format, &kStandardDisk);

    std::string expected = image;
    std::string block(683, static_cast<char>(code(DriveError::Ok)));
    const auto mark = [&](TrackSector at, DriveError error, const std::vector<SectorFault>& faults) {
        const auto index = static_cast<size_t>(kStandardDisk.sectorIndex(at.track, at.sector));
        block[index] = static_cast<char>(code(error));
        // The bytes as decoded where the data block was read (the writer
        // plants data faults into byte 100; a bad code stands for the high
        // nybble), zeros where it was not.
        const auto has = [&](SectorFault f) { return std::find(faults.begin(), faults.end(), f) != faults.end(); };
        if (error == DriveError::DataChecksum || error == DriveError::ByteDecoding) {
            if (has(SectorFault::DataByte)) expected[index * 256 + 100] ^= 0x5A;
            if (has(SectorFault::BadCode)) expected[index * 256 + 100] &= 0x0F;
        } else {
            expected.replace(index * 256, 256, 256, '\0');
        }
    };
    for (const Case& c : cases) mark(c.at, c.error, c.faults);
    for (int s = 0; s < 18; ++s) mark({30, static_cast<uint8_t>(s)}, DriveError::NoSync, {});
    for (int t = 1; t <= 35; ++t)
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s)
            EXPECT_EQ(codeAt(disk, t, s), static_cast<uint8_t>(block.at(kStandardDisk.sectorIndex(t, s)))) << t << "/" << s;
    // The D64 with its error block.
    const std::string d64 = d64Of(disk);
    ASSERT_EQ(d64.size(), 175531u);
    EXPECT_TRUE(d64.substr(0, 174848) == expected.substr(0, 174848));
    EXPECT_EQ(d64.substr(174848), block);

    // The table's lines of the damaged tracks.
    const struct {
        int track, syncs, headers, good;
    } lines[] = {{1, 41, 20, 20}, {3, 42, 20, 20}, {5, 39, 19, 16}, {17, 41, 21, 20},
                 {18, 38, 19, 18}, {30, 0, 0, 0}, {35, 34, 17, 17}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.track);
        const G64TrackFacts* t = factsOf(disk, 2 * (l.track - 1));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->syncs, l.syncs);
        EXPECT_EQ(t->headers, l.headers);
        EXPECT_EQ(t->goodSectors, l.good);
        // The ID is not held against a track's good sectors.
        EXPECT_EQ(t->marks, l.good == DiskFormat::sectorsInTrack(l.track) ? 0 : kMarkSectors);
    }
}

TEST(G64Image, TheDiskIdIsTrack18sFirstGoodHeaders) {
    const std::string image = randomImage(kStandardDisk);
    // Track 18's first header names another ID: every other sector then
    // carries another ID than the disk's.
    G64Disk disk = readGuarded(G64Writer(image).plant({18, 0}, SectorFault::OtherId).bytes());
    EXPECT_EQ(codeAt(disk, 18, 0), code(DriveError::Ok));
    EXPECT_EQ(codeAt(disk, 18, 1), code(DriveError::IdMismatch));
    EXPECT_EQ(codeAt(disk, 1, 0), code(DriveError::IdMismatch));
    EXPECT_EQ(std::count(disk.errors.begin(), disk.errors.end(), code(DriveError::IdMismatch)), 682);
    // Its first header's checksum wrong: the next header of the track holds
    // the disk's ID.
    disk = readGuarded(
        G64Writer(image).plant({18, 0}, SectorFault::HeaderChecksum).plant({18, 0}, SectorFault::OtherId).bytes());
    EXPECT_EQ(codeAt(disk, 18, 0), code(DriveError::HeaderChecksum));
    EXPECT_EQ(std::count(disk.errors.begin(), disk.errors.end(), code(DriveError::Ok)), 682);
    // No good header on track 18: no ID is held against any sector.
    G64Writer noId(image);
    for (int s = 0; s < 19; ++s) noId.plant({18, static_cast<uint8_t>(s)}, SectorFault::HeaderChecksum);
    disk = readGuarded(noId.plant({1, 0}, SectorFault::OtherId).bytes());
    EXPECT_FALSE(disk.diskId);
    EXPECT_EQ(codeAt(disk, 1, 0), code(DriveError::Ok));
    EXPECT_EQ(std::count(disk.errors.begin(), disk.errors.end(), code(DriveError::HeaderChecksum)), 19);
    // The header's ID in the drive's order: the second character first.
    disk = readGuarded(G64Writer(image).bytes());
    ASSERT_TRUE(disk.diskId);
    EXPECT_EQ((*disk.diskId)[0], static_cast<uint8_t>(image[91392 + 163]));
    EXPECT_EQ((*disk.diskId)[1], static_cast<uint8_t>(image[91392 + 162]));
}

// Blocks built by hand, byte-aligned: a sync of five FF bytes, the block
// in GCR, a gap.
std::string headerBlock(uint8_t track, uint8_t sector, uint8_t id2, uint8_t id1, bool rightSum = true) {
    const auto sum = static_cast<uint8_t>((sector ^ track ^ id2 ^ id1) ^ (rightSum ? 0 : 1));
    const std::string bytes = {8, static_cast<char>(sum), static_cast<char>(sector), static_cast<char>(track),
                               static_cast<char>(id2), static_cast<char>(id1), 15, 15};
    return std::string(5, '\xFF') + gcrBytes(bytes) + std::string(9, '\x55');
}
std::string dataBlock(const std::string& sector) {
    char sum = 0;
    for (char c : sector) sum ^= c;
    return std::string(5, '\xFF') + gcrBytes("\x07" + sector + sum + std::string(2, '\0')) + std::string(8, '\x55');
}

TEST(G64Image, TheFirstGoodHeaderOfASectorFromTheTracksStart) {
    const std::string image = randomImage(kStandardDisk);
    const std::string s0 = sectorAt(image, kStandardDisk, 1, 0);
    const std::string s1 = sectorAt(image, kStandardDisk, 1, 1);
    const std::string s2 = sectorAt(image, kStandardDisk, 1, 2);
    const uint8_t id1 = static_cast<uint8_t>(image[91392 + 162]), id2 = static_cast<uint8_t>(image[91392 + 163]);
    // Sector 0: a header with a wrong checksum, then a good one with its
    // data. Sector 1: a good header without data, then one with. Sector 2:
    // a header of track 2 (not this track's), then its own at the track's
    // end, its data block after the track's first sync.
    const std::string track = dataBlock(s2) + headerBlock(1, 0, id2, id1, false) + dataBlock(std::string(256, 'x')) +
                              headerBlock(1, 0, id2, id1) + dataBlock(s0) + headerBlock(1, 1, id2, id1) +
                              headerBlock(1, 1, id2, id1) + dataBlock(s1) + headerBlock(2, 2, id2, id1) +
                              dataBlock(std::string(256, 'y')) + headerBlock(1, 2, id2, id1);
    const G64Disk disk = readGuarded(G64Writer(image).rawTrack(0, track).bytes());
    EXPECT_EQ(codeAt(disk, 1, 0), code(DriveError::Ok));
    EXPECT_EQ(sectorAt(d64Of(disk), kStandardDisk, 1, 0), s0);
    EXPECT_EQ(codeAt(disk, 1, 1), code(DriveError::NoData));
    EXPECT_EQ(codeAt(disk, 1, 2), code(DriveError::Ok));
    EXPECT_EQ(sectorAt(d64Of(disk), kStandardDisk, 1, 2), s2);
    EXPECT_EQ(codeAt(disk, 1, 3), code(DriveError::NoHeader));
    const G64TrackFacts* t = factsOf(disk, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->syncs, 11);
    EXPECT_EQ(t->headers, 5);
    EXPECT_EQ(t->goodSectors, 2);
    EXPECT_EQ(t->length, static_cast<int>(track.size()));
}

TEST(G64Image, FortyTracksWhenTracks36To40HoldTheirOwnSectors) {
    const std::string forty = randomImage(kFortyTrackDisk);
    // A 40-track dump with one bad sector: the error block has 768 codes.
    G64Disk disk = readGuarded(G64Writer(forty, kFortyTrackDisk).plant({40, 16}, SectorFault::DataByte).bytes());
    EXPECT_EQ(disk.format, &kFortyTrackDisk);
    const std::string d64 = d64Of(disk);
    ASSERT_EQ(d64.size(), 196608u + 768u);
    EXPECT_EQ(d64[196608 + 767], code(DriveError::DataChecksum));

    // Only track 38 holds a sector of its own: still 40 tracks, the others
    // of 36 to 40 with the errors their tracks give.
    const std::string image = randomImage(kStandardDisk);
    const std::string sector = sectorAt(forty, kFortyTrackDisk, 38, 4);
    const std::string track38 = headerBlock(38, 4, image[91392 + 163], image[91392 + 162]) + dataBlock(sector);
    disk = readGuarded(G64Writer(image).rawTrack(74, track38).rawTrack(72, std::string(100, '\xFF')).bytes());
    EXPECT_EQ(disk.format, &kFortyTrackDisk);
    EXPECT_EQ(codeAt(disk, 38, 4), code(DriveError::Ok));
    EXPECT_EQ(sectorAt(d64Of(disk), kFortyTrackDisk, 38, 4), sector);
    EXPECT_EQ(codeAt(disk, 38, 0), code(DriveError::NoHeader));
    EXPECT_EQ(codeAt(disk, 37, 0), code(DriveError::NoSync));
    EXPECT_EQ(codeAt(disk, 36, 0), code(DriveError::NoSync));
    EXPECT_EQ(d64Of(disk).substr(0, 174848), image);

    // Tracks 36 and 41 hold a copy of track 35 (headers of track 35), track
    // 37 a header of its own with a wrong checksum: 35 tracks; the table
    // marks them beyond.
    const std::string copy35 = trackBytes(G64Writer(image).bytes(), 68);
    disk = readGuarded(G64Writer(image)
                           .rawTrack(70, copy35)
                           .rawTrack(80, copy35)
                           .rawTrack(72, headerBlock(37, 0, 1, 2, false) + dataBlock(sector))
                           .bytes());
    EXPECT_EQ(disk.format, &kStandardDisk);
    EXPECT_TRUE(disk.allRead());
    EXPECT_EQ(d64Of(disk), image);
    for (int entry : {70, 72, 80}) {
        const G64TrackFacts* t = factsOf(disk, entry);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->marks, kMarkBeyond) << entry;
        EXPECT_EQ(t->goodSectors, 0);
    }
}

TEST(G64Image, TheTrackTablesFacts) {
    const std::string image = randomImage(kStandardDisk);
    const std::string dump = G64Writer(image).bytes();
    const G64Disk plain = readGuarded(dump);
    const std::string copy18 = trackBytes(dump, 34);
    // The standard zones at each zone's edges.
    for (const auto& [track, zone] : {std::pair{1, 3}, {17, 3}, {18, 2}, {24, 2}, {25, 1}, {30, 1}, {31, 0}, {35, 0}}) {
        const G64TrackFacts* t = factsOf(plain, 2 * (track - 1));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->standardZone, zone) << track;
        EXPECT_EQ(t->zone, static_cast<uint32_t>(zone)) << track;
        EXPECT_EQ(t->length, t->statedLength);
    }
    // Half-track 18.5 with track 18's bytes; half-track 5.5 of only 0
    // bits; track 5 at another zone; track 6's zone an offset to a zone
    // block.
    const G64Disk disk = readGuarded(G64Writer(image)
                                         .rawTrack(35, copy18)
                                         .rawTrack(9, std::string(500, '\0'))
                                         .zone(8, 2)
                                         .zone(10, 4000)
                                         .bytes());
    EXPECT_TRUE(disk.allRead());
    ASSERT_EQ(disk.tracks.size(), 37u);
    EXPECT_EQ(disk.tracks[5].entry, 9);  // in table order
    const G64TrackFacts* half = factsOf(disk, 35);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->track(), 18);
    EXPECT_TRUE(half->halfTrack());
    EXPECT_EQ(half->goodSectors, 19);
    EXPECT_EQ(half->marks, kMarkHalfTrack | kMarkSectors);
    const G64TrackFacts* empty = factsOf(disk, 9);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->syncs, 0);
    EXPECT_EQ(empty->marks, 0);
    EXPECT_EQ(factsOf(disk, 8)->marks, kMarkZone);
    EXPECT_EQ(factsOf(disk, 10)->zone, 4000u);
    EXPECT_EQ(factsOf(disk, 10)->marks, kMarkZone);
}

// A G64's header and tables by hand: entries, then each entry's offset
// and zone.
std::string g64Head(int entries, const std::vector<uint32_t>& offsets) {
    std::string out = std::string("GCR-1541") + '\0' + static_cast<char>(entries) + "\xF8\x1E";
    const auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    for (int e = 0; e < entries; ++e) put(e < static_cast<int>(offsets.size()) ? offsets[static_cast<size_t>(e)] : 0);
    for (int e = 0; e < entries; ++e) put(3);
    return out;
}

TEST(G64Image, RefusedOnlyForItsHeaderAndTables) {
    const std::string good = g64Head(84, {});
    EXPECT_TRUE(readG64(spanOf(good)));
    for (const std::string& bad : {std::string("GCR-1541"), std::string("GCR-1571") + good.substr(8),
                                   good.substr(0, 8) + '\1' + good.substr(9), good.substr(0, 11),
                                   good.substr(0, good.size() - 1), std::string()}) {
        const GuardedBytes guarded(bad, true);
        EXPECT_FALSE(readG64(guarded.bytes())) << bad.size();
    }
}

TEST(G64Image, HostileDumpsAreReadAsFarAsTheyHold) {
    const std::string image = randomImage(kStandardDisk);
    const std::string bytes1 = trackBytes(G64Writer(image).bytes(), 0);
    // Track 1 with its length field.
    const std::string track1 =
        std::string{static_cast<char>(bytes1.size() & 0xFF), static_cast<char>(bytes1.size() >> 8)} + bytes1;
    const auto offset = static_cast<uint32_t>(12 + 8 * 84);
    std::mt19937 random(7);
    std::string noise(7000, '\0');
    for (char& c : noise) c = static_cast<char>(random());

    // What tracks 1 and 2 to 35 read as: track 1's sectors all Ok, or all
    // with no sync; the others with no header of their own, or no sync.
    struct Case {
        const char* name;
        std::string g64;
        bool track1Read;
        std::optional<DriveError> others;  // none: whatever the noise holds
    } cases[] = {
        {"zero tracks", g64Head(0, {}), false, DriveError::NoSync},
        {"offsets past the file", g64Head(84, {offset, 0xFFFFFFF0u, offset + 1, 0xFFFFFFFFu}), false,
         DriveError::NoSync},
        {"a length field cut by the file's end", g64Head(84, {offset}) + "\x10", false, DriveError::NoSync},
        {"84 entries at one track", g64Head(84, std::vector<uint32_t>(84, offset)) + track1, true,
         DriveError::NoHeader},
        {"a length past the largest size and the file", g64Head(84, {offset}) + "\xFF\xFF" + track1.substr(2),
         true, DriveError::NoSync},
        {"a track of 1 bits", g64Head(84, {offset}) + std::string("\x00\x10") + std::string(4096, '\xFF'), false,
         DriveError::NoSync},
        {"a track of 0 bits", g64Head(84, {offset}) + std::string("\x00\x10") + std::string(4096, '\0'), false,
         DriveError::NoSync},
        {"a track of one byte", g64Head(84, {offset}) + "\x01\x00\xFE", false, DriveError::NoSync},
        {"an empty track", g64Head(84, {offset}) + std::string(2, '\0'), false, DriveError::NoSync},
        {"random bytes", g64Head(84, std::vector<uint32_t>(84, offset)) + "\x58\x1B" + noise, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const G64Disk disk = readGuarded(c.g64);
        EXPECT_EQ(disk.format, &kStandardDisk);
        EXPECT_EQ(d64Of(disk).size(), disk.allRead() ? 174848u : 175531u);
        for (uint8_t e : disk.errors) EXPECT_TRUE(e == 1 || (e >= 2 && e <= 6) || e == 9 || e == 11) << int(e);
        if (!c.others) continue;
        for (int s = 0; s < 21; ++s)
            EXPECT_EQ(codeAt(disk, 1, s), code(c.track1Read ? DriveError::Ok : DriveError::NoSync)) << s;
        for (int t = 2; t <= 35; ++t)
            for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) EXPECT_EQ(codeAt(disk, t, s), code(*c.others)) << t;
        EXPECT_EQ(d64Of(disk).substr(0, 21 * 256) == image.substr(0, 21 * 256), c.track1Read);
    }
}

TEST(G64Image, TheSectorSourceReadsAsItsD64) {
    const std::string image = randomImage(kStandardDisk);
    G64Sectors clean(*readG64(spanOf(G64Writer(image).bytes())));
    EXPECT_EQ(clean.errorCodes(), nullptr);
    const ImageBytes d64(spanOf(image), kStandardDisk);
    for (TrackSector at : {TrackSector{1, 0}, {18, 0}, {35, 16}, {35, 17}, {36, 0}, {1, 21}})
        EXPECT_EQ(clean.sector(at), d64.sector(at)) << int(at.track) << "/" << int(at.sector);
    G64Sectors damaged(*readG64(spanOf(G64Writer(image).plant({18, 0}, SectorFault::NoData).bytes())));
    ASSERT_NE(damaged.errorCodes(), nullptr);
    EXPECT_EQ(damaged.errorCodes()[357], code(DriveError::NoData));
    EXPECT_EQ(damaged.sector(18, 0), SectorBuffer{});
}

// cc1541 writes a G64 beside the D64 it builds: the G64 read gives that
// D64, byte for byte, every sector without error.
TEST(G64Image, Cc1541sDumpsGiveItsD64) {
    TempDir dir;
    std::mt19937 random(1541);
    for (size_t size : {1000u, 254u * 3, 40000u, 254u * 500}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        writeFile(dir.file("f" + std::to_string(size)), bytes);
    }
    const std::string cd = "cd '" + dir.path() + "' && cc1541 -q ";
    const std::string commands[] = {
        "-n empty -i e0 -g empty.g64 empty.d64",
        "-n \"one file\" -i 1f -f one -w f1000 -g one.g64 one.d64",
        "-n full -i ff -f a -w f762 -f b -w f40000 -f c -T SEQ -w f127000 -g full.g64 full.d64",
    };
    for (const std::string& c : commands) {
        SCOPED_TRACE(c);
        ASSERT_EQ(std::system((cd + c + " >/dev/null").c_str()), 0)
            << "cc1541 failed (scripts/ensure-deps test installs it)";
        const std::string name = c.substr(c.rfind(' ') + 1, c.size() - c.rfind(' ') - 5);
        const std::string d64 = readFile(dir.file(name + ".d64"));
        ASSERT_EQ(d64.size(), 174848u);
        const G64Disk disk = readGuarded(readFile(dir.file(name + ".g64")));
        EXPECT_TRUE(disk.allRead());
        EXPECT_TRUE(d64Of(disk) == d64);
        EXPECT_EQ(disk.entries, 70);
        EXPECT_EQ(disk.largestTrackSize, 7692);
        EXPECT_EQ(disk.tracks.size(), 35u);
        for (const G64TrackFacts& t : disk.tracks) EXPECT_EQ(t.marks, 0) << t.track();
    }
}

}  // namespace
