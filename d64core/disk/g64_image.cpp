// The G64 file's header and tables, each track of them read, and the disk
// put together from the whole tracks 1 to 40.
#include "disk/g64_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kSignature = "GCR-1541";
constexpr size_t kVersionAt = 8;
constexpr size_t kEntriesAt = 9;
constexpr size_t kLargestTrackAt = 10;
constexpr size_t kTrackTableAt = 12;
constexpr size_t kTableEntrySize = 4;
constexpr size_t kLengthFieldSize = 2;
constexpr int kFirstTrackBeyond = 36;

uint32_t littleEndian(std::span<const uint8_t> file, size_t at, size_t size) {
    uint32_t value = 0;
    // Goes from the last byte down, so the first ends up lowest: the bytes F8 1E give 0x1EF8, or
    // 7928. The caller makes sure that all of them lie in the file.
    for (size_t i = size; i-- > 0;) value = value << 8 | file[at + i];
    return value;
}

// The speed zone a 1541 writes a track with: 3 on the tracks of 21
// sectors, 2 on those of 19, 1 on those of 18, 0 on those of 17.
int standardZoneOf(int track) {
    switch (DiskFormat::sectorsInTrack(track)) {
        case 21: return 3;
        case 19: return 2;
        case 18: return 1;
        default: return 0;
    }
}

// Whether a sector read so had a header with a right checksum, whose ID is
// then held against the disk's.
bool hadGoodHeader(DriveError error) {
    return error == DriveError::Ok || error == DriveError::NoData || error == DriveError::ByteDecoding ||
           error == DriveError::DataChecksum;
}

uint8_t marksOf(const G64TrackFacts& t, const DiskFormat& format) {
    const bool sectorTrack = !t.halfTrack() && t.track() <= format.trackCount();
    // A half-track or a track beyond the format should hold no sectors, so a good sector found
    // there sets the sectors mark.
    const int expected = sectorTrack ? DiskFormat::sectorsInTrack(t.track()) : 0;
    uint8_t marks = 0;
    // Compared as the full 32-bit table value, so anything above 3 differs from every standard
    // zone and is marked.
    if (t.zone != static_cast<uint32_t>(t.standardZone)) marks |= kMarkZone;
    if (t.goodSectors != expected) marks |= kMarkSectors;
    if (t.halfTrack() && t.syncs > 0) marks |= kMarkHalfTrack;
    if (t.track() >= kFirstTrackBeyond && t.syncs > 0) marks |= kMarkBeyond;
    return marks;
}

}  // namespace

std::vector<std::string_view> gcrMarkNames(uint8_t marks) {
    constexpr std::pair<GcrMark, std::string_view> kNames[] = {
        {kMarkZone, "zone"}, {kMarkSectors, "sectors"}, {kMarkHalfTrack, "half-track"}, {kMarkBeyond, "beyond"}};
    std::vector<std::string_view> names;
    for (const auto& [mark, name] : kNames)
        if ((marks & mark) != 0) names.push_back(name);
    return names;
}

std::string gcrTrackNumber(const G64TrackFacts& facts) {
    return std::to_string(facts.track()) + (facts.halfTrack() ? ".5" : "");
}

bool G64Disk::allRead() const {
    return std::all_of(errors.begin(), errors.end(),
                       [](uint8_t code) { return code == static_cast<uint8_t>(DriveError::Ok); });
}

bool hasG64Signature(std::span<const uint8_t> file) {
    // The size is tested first, so that memcmp does not read past a shorter file.
    return file.size() >= kSignature.size() && std::memcmp(file.data(), kSignature.data(), kSignature.size()) == 0;
}

bool G64Reader::read(std::span<const uint8_t> file, G64Disk& disk) {
    // All the checks that can fail come before disk is touched, so a file refused leaves it as it
    // was.
    if (!hasG64Signature(file) || file.size() < kTrackTableAt || file[kVersionAt] != 0) return false;
    const size_t entries = file[kEntriesAt];
    // The speed table follows the track table and has as many entries: with 84 of them it starts
    // at 12 + 84 * 4 = 348 and ends at 684. A file too short for both tables is refused.
    const size_t speedTableAt = kTrackTableAt + entries * kTableEntrySize;
    if (speedTableAt + entries * kTableEntrySize > file.size()) return false;
    disk.entries = static_cast<int>(entries);
    disk.largestTrackSize = static_cast<int>(littleEndian(file, kLargestTrackAt, 2));
    disk.diskId.reset();
    disk.tracks.clear();

    // Tracks 36 to 40 are read whatever the format turns out to be.
    const DiskFormat& widest = kFortyTrackDisk;
    disk.sectors.resize(static_cast<size_t>(widest.plainLength()));
    disk.errors.resize(static_cast<size_t>(widest.sectorCount()));
    // Resizing keeps what an earlier read left in a reused reader or disk. That does no harm to
    // the errors and IDs, as each of the 40 tracks goes through takeSectors, from the table or in
    // the loop for missing tracks.
    ids_.resize(disk.errors.size());
    // One place more than there are tracks, so that the track number itself is the index; place 0
    // is unused.
    std::array<bool, kFortyTrackDisk.trackCount() + 1> inTable{};
    bool forty = false;
    // A whole track's errors and IDs taken from the track just loaded.
    const auto takeSectors = [&](int track) {
        for (int s = 0; s < DiskFormat::sectorsInTrack(track); ++s) {
            const auto index = static_cast<size_t>(widest.sectorIndex(track, s));
            disk.errors[index] = static_cast<uint8_t>(track_.error(s));
            ids_[index] = track_.id(s);
        }
    };
    const auto sectorsOf = [&](int track) {
        // A track's sectors lie together in the image: track 18 starts at index 357, so its share
        // is 19 * 256 bytes from byte 91392.
        const auto first = static_cast<size_t>(widest.sectorIndex(track, 0)) * kSectorSize;
        const auto count = static_cast<size_t>(DiskFormat::sectorsInTrack(track)) * kSectorSize;
        return std::span<uint8_t>(disk.sectors).subspan(first, count);
    };

    for (size_t e = 0; e < entries; ++e) {
        const uint32_t offset = littleEndian(file, kTrackTableAt + e * kTableEntrySize, kTableEntrySize);
        // An offset of 0 means that the file holds no such track. It gets no facts, and a whole
        // track up to 40 is dealt with after the loop.
        if (offset == 0) continue;
        G64TrackFacts facts{};
        // Set before track() and halfTrack() are asked, which have only the entry to go by.
        facts.entry = static_cast<int>(e);
        facts.offset = offset;
        facts.zone = littleEndian(file, speedTableAt + e * kTableEntrySize, kTableEntrySize);
        facts.standardZone = standardZoneOf(facts.track());
        std::span<const uint8_t> bytes;
        // The offset is compared with the size before the subtraction, which would wrap around for
        // an offset past the end. Such a track keeps an empty span and is still loaded and listed,
        // with length 0.
        if (offset <= file.size() && file.size() - offset >= kLengthFieldSize) {
            facts.statedLength = static_cast<int>(littleEndian(file, offset, kLengthFieldSize));
            // A track cut off by the end of the file is read as far as it goes; the facts keep
            // both the stated length and the length held.
            const size_t held = std::min<size_t>(static_cast<size_t>(facts.statedLength),
                                                 file.size() - offset - kLengthFieldSize);
            bytes = file.subspan(offset + kLengthFieldSize, held);
            facts.length = static_cast<int>(held);
        }
        const int track = facts.track();
        const bool diskTrack = !facts.halfTrack() && track <= widest.trackCount();
        // Half-tracks and tracks past 40 have no place in the sector image, so they get an empty
        // span and are read for their facts alone.
        track_.load(bytes, track, diskTrack ? sectorsOf(track) : std::span<uint8_t>());
        facts.syncs = track_.syncs();
        facts.headers = track_.goodHeaders();
        facts.goodSectors = track_.goodSectors();
        if (diskTrack) {
            inTable[static_cast<size_t>(track)] = true;
            takeSectors(track);
            // The disk's ID is the one on the header track, and it stays unset if no good ID is
            // found there.
            if (track == DiskFormat::header().track) disk.diskId = track_.firstGoodId();
            // One track from 36 to 40 that holds sectors is enough to make this a 40-track disk.
            if (track >= kFirstTrackBeyond && track_.holdsSectors()) forty = true;
        }
        disk.tracks.push_back(facts);
    }
    // A track not in the table has no sync.
    for (int track = 1; track <= widest.trackCount(); ++track) {
        if (inTable[static_cast<size_t>(track)]) continue;
        // Loaded with no bytes, so that its sectors and errors are set like those of a track that
        // was read.
        track_.load({}, track, sectorsOf(track));
        takeSectors(track);
    }

    disk.format = forty ? &kFortyTrackDisk : &kStandardDisk;
    // Tracks 36 to 40 lie last, so on a 35-track disk resizing drops just them: 768 sectors become
    // 683, and the indexes of the others stay valid.
    disk.sectors.resize(static_cast<size_t>(disk.format->plainLength()));
    disk.errors.resize(static_cast<size_t>(disk.format->sectorCount()));
    // Has to wait until all tracks are read, since track 18 comes after the first 17. Without a
    // disk ID no sector is compared.
    if (disk.diskId) {
        for (size_t i = 0; i < disk.errors.size(); ++i) {
            // Only a sector whose header was good has an ID worth comparing; the others keep the
            // error they have.
            if (!hadGoodHeader(static_cast<DriveError>(disk.errors[i])) || ids_[i] == *disk.diskId) continue;
            disk.errors[i] = static_cast<uint8_t>(DriveError::IdMismatch);
            // A sector with a foreign ID loses its data as well, and the mismatch replaces
            // whatever error it had.
            std::fill_n(disk.sectors.begin() + static_cast<long>(i * kSectorSize), kSectorSize, 0);
        }
    }
    // Marks come last because they depend on the format: on a 40-track disk track 36 should hold
    // 17 sectors, on a 35-track disk none.
    for (G64TrackFacts& t : disk.tracks) t.marks = marksOf(t, *disk.format);
    return true;
}

std::optional<G64Disk> readG64(std::span<const uint8_t> file) {
    G64Reader reader;
    G64Disk disk;
    if (!reader.read(file, disk)) return std::nullopt;
    return disk;
}

std::vector<uint8_t> d64Bytes(const G64Disk& disk) {
    std::vector<uint8_t> out(disk.sectors);
    // The error block is added only when some sector has an error: a 35-track disk gives 174848
    // bytes without it and 174848 + 683 = 175531 with it.
    if (!disk.allRead()) out.insert(out.end(), disk.errors.begin(), disk.errors.end());
    return out;
}

SectorBuffer G64Sectors::sector(int track, int sector) const {
    // Read through ImageBytes, so that a place off the disk is answered as it is for a D64 file's
    // bytes.
    return ImageBytes(disk_.sectors, *disk_.format).sector(track, sector);
}
