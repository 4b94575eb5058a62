// The G64 writer: tracks as strings of '0' and '1', packed at the end.
#include "g64_writer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// The 1541's code of each nybble.
constexpr uint8_t kCode[16] = {0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                               0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};
// No entry of kCode is zero, so five 0 bits can't be taken for a nybble.
constexpr uint8_t kNoCode = 0x00;
// Stated in the file's header and used as the least room each stored track takes. It has to be no
// less than the longest result of trackLength, 7692.
constexpr int kLargestTrack = 7928;
// Gaps in bytes. With 40-bit syncs a sector takes 120 bits of sync and header, 72 of gap, 2640 of
// sync and data and 64 of gap: 2896 bits or 362 bytes. 21 sectors make 7602 bytes, which fits the
// 7692 of track 1; larger gaps soon would not.
constexpr int kHeaderGap = 9;
constexpr int kSectorGap = 8;
constexpr uint8_t kGapByte = 0x55;
// Where a planted data fault lies in the sector.
constexpr size_t kFaultyByte = 100;

// A track's bytes as a 1541 writes it in each speed zone (3 on tracks 1 to
// 17, 2 to 24, 1 to 30, 0 from 31 on), and the zone.
int trackLength(int track) { return track <= 17 ? 7692 : track <= 24 ? 7142 : track <= 30 ? 6666 : 6250; }
// The bounds are those of trackLength; change both together, or a track's length and its stated
// zone disagree.
uint32_t standardZone(int track) { return track <= 17 ? 3 : track <= 24 ? 2 : track <= 30 ? 1 : 0; }

// Highest bit first: 0x0A in five bits gives 01010.
void appendBits(std::string& bits, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) bits += (value >> i & 1) ? '1' : '0';
}

// badNybble: the index of a nybble (two a byte, the high one first) whose
// code is replaced by one that is none of GCR's.
void appendGcr(std::string& bits, const std::vector<uint8_t>& bytes, size_t badNybble = SIZE_MAX) {
    // Each byte becomes ten bits, so only a multiple of four bytes ends on a whole byte. 0x08
    // becomes 01010 01001. The default badNybble matches no index.
    for (size_t i = 0; i < bytes.size(); ++i) {
        appendBits(bits, 2 * i == badNybble ? kNoCode : kCode[bytes[i] >> 4], 5);
        appendBits(bits, 2 * i + 1 == badNybble ? kNoCode : kCode[bytes[i] & 15], 5);
    }
}

// Alternating bits never put two 1 bits side by side, so a gap can't look like a sync. An even
// count ends on a 1 bit, which adds to the sync that follows.
void appendGap(std::string& bits, size_t count) {
    for (size_t i = 0; i < count; ++i) bits += (i % 2 == 0) ? '0' : '1';
}

std::string packed(const std::string& bits) {
    // The first bit goes to the top of the first byte; a last byte that is not full keeps 0 bits
    // at its low end.
    std::string out((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') out[i / 8] = static_cast<char>(out[i / 8] | 0x80 >> (i % 8));
    return out;
}

// Low byte first: 7928 (0x1EF8) in two bytes is F8 1E.
void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

// Only the format's address is kept, so the format must outlive the writer. The length is checked
// here because trackBits reads sectors from d64_ without a check.
G64Writer::G64Writer(std::string d64, const DiskFormat& format) : d64_(std::move(d64)), format_(&format) {
    if (d64_.size() < static_cast<size_t>(format.plainLength())) throw std::invalid_argument("G64Writer: short image");
}

G64Writer& G64Writer::plant(TrackSector at, SectorFault fault) {
    faults_[{at.track, at.sector}].insert(fault);
    return *this;
}
G64Writer& G64Writer::withoutSyncs(int track) {
    withoutSyncs_[track] = true;
    return *this;
}
// Applies to tracks made from sectors, not to raw ones. A later call for the same track replaces
// the earlier turn.
G64Writer& G64Writer::rotate(int track, size_t bits) {
    rotations_[track] = bits;
    return *this;
}
G64Writer& G64Writer::syncBits(int bits) {
    syncBits_ = bits;
    return *this;
}
G64Writer& G64Writer::rawTrack(int entry, std::string bytes) {
    rawTracks_[entry] = std::move(bytes);
    return *this;
}
// Shares its map with rawTrack, so the later call for an entry wins. An empty value is not the
// same as no value: without one, bytes() builds the track from the sectors.
G64Writer& G64Writer::absent(int entry) {
    rawTracks_[entry] = std::nullopt;
    return *this;
}
// The count is stored in one byte of the header. Raw tracks and zones set for entries at or past
// it are not written.
G64Writer& G64Writer::entries(int count) {
    entries_ = count;
    return *this;
}
// Changes the number in the zone table alone; the track keeps the length trackLength gives it.
G64Writer& G64Writer::zone(int entry, uint32_t value) {
    zones_[entry] = value;
    return *this;
}

// Builds the track as a string of bits, so that syncs of odd length and turns by single bits need
// no shifting; packing comes last. The format's positions count from 1, hence the - 1 here and
// below.
std::string G64Writer::trackBits(int track) const {
    const size_t headerAt = static_cast<size_t>(format_->headerPosition() - 1);
    const auto id1 = static_cast<uint8_t>(d64_[headerAt + 162]);
    const auto id2 = static_cast<uint8_t>(d64_[headerAt + 163]);
    // A sync cut to eight 1 bits, after the gap's last 1 bit: nine.
    const int sync = withoutSyncs_.count(track) ? 8 : syncBits_;
    std::string bits;
    for (int s = 0; s < DiskFormat::sectorsInTrack(track); ++s) {
        const auto found = faults_.find({track, s});
        const auto has = [&](SectorFault f) { return found != faults_.end() && found->second.count(f) > 0; };
        const auto t = static_cast<uint8_t>(track);
        const auto sector = static_cast<uint8_t>(s);
        // Flips the lowest bit, so 'C' becomes 'B'. The checksum below is taken over the changed
        // ID, so the header stays valid and only the ID differs.
        const uint8_t headerId2 = has(SectorFault::OtherId) ? static_cast<uint8_t>(id2 ^ 1) : id2;
        uint8_t headerSum = sector ^ t ^ headerId2 ^ id1;
        if (has(SectorFault::HeaderChecksum)) headerSum ^= 0xFF;
        std::string header(static_cast<size_t>(sync), '1');
        appendGcr(header, {0x08, headerSum, sector, t, headerId2, id1, 0x0F, 0x0F});
        // A missing block is replaced by gap of the same length, so the sectors after it stay
        // where they were.
        if (has(SectorFault::NoHeader))
            appendGap(bits, header.size());
        else
            bits += header;
        appendGap(bits, kHeaderGap * 8);

        // The mark, the sector, its checksum, two zeros.
        const size_t from = static_cast<size_t>(format_->sectorPosition(track, s) - 1);
        // 260 bytes, a multiple of four, so the block's GCR fills 325 whole bytes.
        std::vector<uint8_t> block(1 + kSectorSize + 3, 0);
        block[0] = 0x07;
        uint8_t dataSum = 0;
        for (size_t i = 0; i < static_cast<size_t>(kSectorSize); ++i) {
            block[1 + i] = static_cast<uint8_t>(d64_[from + i]);
            dataSum ^= block[1 + i];
        }
        block[1 + kSectorSize] = dataSum;
        // Comes after the checksum is stored, or the two would agree again.
        if (has(SectorFault::DataByte)) block[1 + kFaultyByte] ^= 0x5A;
        std::string data(static_cast<size_t>(sync), '1');
        // Nybble 202 is the high half of block[101], the same byte DataByte changes.
        appendGcr(data, block, has(SectorFault::BadCode) ? 2 * (1 + kFaultyByte) : SIZE_MAX);
        if (has(SectorFault::NoData))
            appendGap(bits, data.size());
        else
            bits += data;
        appendGap(bits, kSectorGap * 8);
    }
    // The track's end: gap to a whole byte and to the zone's length.
    const size_t length = std::max(static_cast<size_t>(trackLength(track)) * 8, (bits.size() + 7) / 8 * 8);
    // The length is never below bits.size(), so the subtraction can't wrap. Track 1 with standard
    // syncs gets 90 bytes here; long syncs can outgrow the zone's length, and then only the last
    // byte is filled up.
    appendGap(bits, length - bits.size());
    // The remainder keeps the turn inside the track, so a turn by its full length changes nothing.
    const auto turn = rotations_.find(track);
    if (turn != rotations_.end())
        std::rotate(bits.begin(), bits.begin() + static_cast<long>(turn->second % bits.size()), bits.end());
    return bits;
}

std::string G64Writer::bytes() const {
    // The tracks of the table's entries; none where the offset is 0.
    std::vector<std::optional<std::string>> tracks(static_cast<size_t>(entries_));
    // Entries set by hand come first, even those set to have no track. Otherwise even entries take
    // tracks 1, 2 and on (entry 68 is track 35), and odd ones, the half tracks, stay empty.
    for (int e = 0; e < entries_; ++e) {
        const auto raw = rawTracks_.find(e);
        if (raw != rawTracks_.end())
            tracks[static_cast<size_t>(e)] = raw->second;
        else if (e % 2 == 0 && e / 2 + 1 <= format_->trackCount())
            tracks[static_cast<size_t>(e)] = packed(trackBits(e / 2 + 1));
    }
    std::string out = "GCR-1541";
    out += '\0';
    out += static_cast<char>(entries_);
    appendLittleEndian(out, kLargestTrack, 2);
    // Twelve bytes of header, then four of offset and four of zone for each entry: with 84 entries
    // the first track starts at 684, and the next one present at 684 + 2 + 7928 = 8614.
    size_t at = out.size() + 8 * static_cast<size_t>(entries_);
    for (const std::optional<std::string>& t : tracks) {
        appendLittleEndian(out, t ? static_cast<uint32_t>(at) : 0, 4);
        if (t) at += 2 + std::max<size_t>(t->size(), kLargestTrack);
    }
    for (int e = 0; e < entries_; ++e) {
        const auto z = zones_.find(e);
        appendLittleEndian(out, z != zones_.end() ? z->second : standardZone(e / 2 + 1), 4);
    }
    // Must go through the tracks in the same order and with the same sizes as the offset loop
    // above, or the offsets point to the wrong place.
    for (const std::optional<std::string>& t : tracks) {
        if (!t) continue;
        appendLittleEndian(out, static_cast<uint32_t>(t->size()), 2);
        out += *t;
        out.append(std::max<size_t>(t->size(), kLargestTrack) - t->size(), static_cast<char>(kGapByte));
    }
    return out;
}

std::string gcrBytes(const std::string& bytes) {
    // Other lengths would leave packed() to fill the last byte with 0 bits that are no code.
    if (bytes.size() % 4 != 0) throw std::invalid_argument("gcrBytes: not a multiple of 4");
    std::string bits;
    appendGcr(bits, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return packed(bits);
}
