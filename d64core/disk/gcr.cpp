// The 1541's five-to-four code, and a track's bits read 64 at a time: syncs
// found with masks over a word, bytes decoded ten bits a lookup.
#include "disk/gcr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// The five-bit code of each nybble, as the 1541 writes it.
constexpr std::array<uint8_t, 16> kCodeOf = {0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                             0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};
constexpr uint16_t kInvalid = 0x100;

// Ten bits (two codes, the high nybble's first) to a byte, with kInvalid
// set where either code is none of the sixteen.
constexpr std::array<uint16_t, 1024> kByteOf = [] {
    std::array<uint16_t, 32> nybble{};
    nybble.fill(kInvalid);
    for (uint16_t n = 0; n < 16; ++n) nybble[kCodeOf[n]] = n;
    std::array<uint16_t, 1024> table{};
    for (size_t bits = 0; bits < table.size(); ++bits) {
        const uint16_t high = nybble[bits >> 5];
        const uint16_t low = nybble[bits & 31];
        table[bits] = static_cast<uint16_t>(((high & 15) << 4 | (low & 15)) | ((high | low) & kInvalid));
    }
    return table;
}();

// The bytes a decode of kLongestDecode bytes reads from its first byte on:
// five a group, and three more of the last group's word.
constexpr size_t kReadBytes = GcrRing::kLongestDecode / 4 * 5 + 3;
// How much of the stream on either side of the track's end is copied: any
// read that runs over the end starts and ends inside it.
constexpr size_t kEdge = kReadBytes;
// Each word of 64 bits tells of the sync ends in its last 48 bits, the 16
// before them being the run that may lead up to them.
constexpr size_t kWordStep = 6;
constexpr ptrdiff_t kWordLead = 2;
constexpr uint64_t kEndsInWord = (uint64_t{1} << 48) - 1;

uint64_t bigEndianWord(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// The table's entries of the four bytes in the forty bits at bit `shift`
// of in[0] on.
struct Group {
    uint16_t b0, b1, b2, b3;
};
inline Group lookUp(const uint8_t* in, unsigned shift) {
    const uint64_t word = bigEndianWord(in) << shift;
    return {kByteOf[word >> 54 & 1023], kByteOf[word >> 44 & 1023], kByteOf[word >> 34 & 1023],
            kByteOf[word >> 24 & 1023]};
}

// The four bytes into out; kInvalid set where a code of the first `count`
// of them is none.
inline uint16_t decodeGroup(const uint8_t* in, unsigned shift, uint8_t* out, size_t count) {
    const Group g = lookUp(in, shift);
    out[0] = static_cast<uint8_t>(g.b0);
    out[1] = static_cast<uint8_t>(g.b1);
    out[2] = static_cast<uint8_t>(g.b2);
    out[3] = static_cast<uint8_t>(g.b3);
    return static_cast<uint16_t>(g.b0 | (count > 1 ? g.b1 : 0) | (count > 2 ? g.b2 : 0) | (count > 3 ? g.b3 : 0));
}

// The same for a group that another follows, the decoder's inner step:
// each entry is stored whole, its high byte landing where the next byte
// goes (out[4] too, which the next group writes); fewer steps than storing
// the low bytes alone.
inline uint16_t decodeInnerGroup(const uint8_t* in, unsigned shift, uint8_t* out) {
    if constexpr (std::endian::native != std::endian::little) return decodeGroup(in, shift, out, 4);
    const Group g = lookUp(in, shift);
    std::memcpy(out, &g.b0, 2);
    std::memcpy(out + 1, &g.b1, 2);
    std::memcpy(out + 2, &g.b2, 2);
    std::memcpy(out + 3, &g.b3, 2);
    return static_cast<uint16_t>(g.b0 | g.b1 | g.b2 | g.b3);
}

}  // namespace

void GcrRing::load(std::span<const uint8_t> track) {
    track_ = track;
    const size_t n = track.size();
    if (n == 0) return;
    // The copy starts kEdge bytes before the end (for a track shorter than
    // that, as many turns before it) and repeats the track as often as the
    // copy is long.
    edge_.resize(2 * kEdge);
    size_t from = (n - kEdge % n) % n;
    for (size_t filled = 0; filled < edge_.size(); from = 0) {
        const size_t run = std::min(n - from, edge_.size() - filled);
        std::memcpy(edge_.data() + filled, track.data() + from, run);
        filled += run;
    }
}

const uint8_t* GcrRing::bytesAt(ptrdiff_t byte, size_t count) const {
    const auto n = static_cast<ptrdiff_t>(track_.size());
    if (byte < 0) byte = (byte % n + n) % n;
    if (static_cast<size_t>(byte) + count <= track_.size()) return track_.data() + byte;
    // The read runs over the end: it starts in the copy's first half.
    return edge_.data() + (static_cast<size_t>(byte) + kEdge - track_.size());
}

size_t GcrRing::nextSyncEnd(size_t from) const {
    const size_t bits = bitCount();
    // The word of the eight bytes from `at` - 2 on tells of the sync ends
    // at the track's bits 8 x at .. 8 x at + 47.
    for (size_t at = from / 8; at * 8 < bits; at += kWordStep) {
        const uint64_t x = bigEndianWord(bytesAt(static_cast<ptrdiff_t>(at) - kWordLead, 8));
        // The stream's bits run from the word's top bit down: the bits
        // before a bit stand above it. Each mask marks the bits that end a
        // run of that many 1 bits.
        const uint64_t two = x & (x >> 1);
        const uint64_t four = two & (two >> 2);
        const uint64_t ten = four & (four >> 4) & (two >> 8);
        uint64_t ends = (ten >> 1) & ~x & kEndsInWord;
        while (ends != 0) {
            const int fromTop = std::countl_zero(ends);
            const size_t bit = at * 8 + static_cast<size_t>(fromTop) - kWordLead * 8;
            if (bit >= from) return std::min(bit, bits);
            ends &= ~(uint64_t{1} << (63 - fromTop));
        }
    }
    return bits;
}

bool GcrRing::decode(size_t bit, uint8_t* out, size_t n) const {
    // Forty bits a group: each starts five bytes after the one before, at
    // the same bit of its byte.
    const size_t groups = (n + 3) / 4;
    const uint8_t* in = bytesAt(static_cast<ptrdiff_t>(bit / 8), groups * 5 + 3);
    const auto shift = static_cast<unsigned>(bit % 8);
    uint16_t invalid = 0;
    size_t i = 0;
    for (; i + 4 < n; i += 4, in += 5) invalid |= decodeInnerGroup(in, shift, out + i);
    if (i < n) invalid |= decodeGroup(in, shift, out + i, n - i);
    return (invalid & kInvalid) != 0;
}
