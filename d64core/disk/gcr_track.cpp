// Headers and data blocks found after a track's syncs, in one pass: a block
// whose codes are all GCR holds no sync (GCR has no run of more than eight
// 1 bits), so the search for the next sync goes on behind it.
#include "disk/gcr_track.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kHeaderMark = 0x08;
constexpr uint8_t kDataMark = 0x07;
constexpr size_t kByteBits = 10;  // the GCR bits of a byte
// The header's bytes that are read: the mark, the checksum, the sector,
// the track and the ID.
constexpr size_t kHeaderBytes = 6;
constexpr auto kSectorBytes = static_cast<size_t>(kSectorSize);

bool dataRead(DriveError error) {
    return error == DriveError::Ok || error == DriveError::ByteDecoding || error == DriveError::DataChecksum;
}

uint8_t exclusiveOr(const uint8_t* bytes) {
    uint64_t all = 0;
    for (size_t i = 0; i < kSectorBytes; i += sizeof all) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        all ^= word;
    }
    all ^= all >> 32;
    all ^= all >> 16;
    all ^= all >> 8;
    return static_cast<uint8_t>(all);
}

}  // namespace

void GcrTrack::load(std::span<const uint8_t> bytes, int ownTrack, std::span<uint8_t> sectors) {
    ring_.load(bytes);
    sectors_ = sectors;
    ownTrack_ = ownTrack;
    syncs_ = 0;
    goodHeaders_ = 0;
    goodSectors_ = 0;
    holdsSectors_ = false;
    firstGoodId_.reset();
    pending_ = -1;
    const size_t bits = ring_.bitCount();
    const size_t first = ring_.nextSyncEnd(0);
    errors_.fill(first < bits ? DriveError::NoHeader : DriveError::NoSync);
    for (size_t bit = first; bit < bits;) bit = ring_.nextSyncEnd(bit + std::max<size_t>(readBlock(bit), 1));
    // The last header's data block is the one after the track's first sync.
    if (pending_ >= 0) {
        std::array<uint8_t, 4> mark;
        const bool badMark = ring_.decode(first, mark.data(), 1);
        if (mark[0] == kDataMark) readData(first, badMark);
    }

    for (size_t s = 0; s < sectors_.size() / kSectorBytes; ++s)
        if (!dataRead(errors_[s])) std::memset(sectorBytes(s), 0, kSectorBytes);
}

size_t GcrTrack::readBlock(size_t bit) {
    ++syncs_;
    // Room for the rounding of a decode to whole groups of four bytes.
    std::array<uint8_t, kHeaderBytes + 2> b;
    const bool badMark = ring_.decode(bit, b.data(), 1);
    if (b[0] == kDataMark && pending_ >= 0) return readData(bit, badMark);
    pending_ = -1;
    if (b[0] != kHeaderMark) return badMark ? 0 : kByteBits;

    const bool badCode = ring_.decode(bit, b.data(), kHeaderBytes);
    const uint8_t sector = b[2];
    const uint8_t track = b[3];
    const HeaderId id = {b[4], b[5]};
    const bool checksumRight = b[1] == (b[2] ^ b[3] ^ b[4] ^ b[5]);
    if (checksumRight) {
        ++goodHeaders_;
        if (!firstGoodId_) firstGoodId_ = id;
    }
    if (track == ownTrack_) {
        DriveError& error = errors_[sector];
        if (error == DriveError::NoHeader) error = DriveError::HeaderChecksum;
        if (checksumRight && error == DriveError::HeaderChecksum) {
            holdsSectors_ = true;
            error = DriveError::NoData;
            ids_[sector] = id;
            pending_ = sector;
        }
    }
    return badCode ? 0 : kHeaderBytes * kByteBits;
}

size_t GcrTrack::readData(size_t bit, bool badMark) {
    const size_t bits = ring_.bitCount();
    uint8_t* bytes = sectorBytes(static_cast<size_t>(pending_));
    std::array<uint8_t, 4> checksum;
    const bool badData = ring_.decode((bit + kByteBits) % bits, bytes, kSectorBytes);
    const bool badSum = ring_.decode((bit + (1 + kSectorBytes) * kByteBits) % bits, checksum.data(), 1);
    DriveError& error = errors_[static_cast<size_t>(pending_)];
    pending_ = -1;
    if (badData || badSum)
        error = DriveError::ByteDecoding;
    else if (exclusiveOr(bytes) != checksum[0])
        error = DriveError::DataChecksum;
    else {
        error = DriveError::Ok;
        ++goodSectors_;
    }
    return badMark || badData || badSum ? 0 : (2 + kSectorBytes) * kByteBits;
}

uint8_t* GcrTrack::sectorBytes(size_t sector) {
    return sector < sectors_.size() / kSectorBytes ? sectors_.data() + sector * kSectorBytes : scratch_.data();
}
