// A track's GCR bits: where syncs end (against a bit-by-bit reference, on
// tracks of every short length and round the end), and bytes decoded from
// any bit, over the end, with codes that are none of GCR's.
#include "disk/gcr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "g64_writer.h"

namespace {

std::span<const uint8_t> spanOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

std::vector<size_t> syncEnds(const GcrRing& ring) {
    std::vector<size_t> ends;
    for (size_t bit = ring.nextSyncEnd(0); bit < ring.bitCount(); bit = ring.nextSyncEnd(bit + 1)) ends.push_back(bit);
    return ends;
}

// Bit by bit: the 0 bits that follow ten or more 1 bits, the track read
// round as often as a run needs.
std::vector<size_t> referenceSyncEnds(const std::string& track) {
    const size_t bits = track.size() * 8;
    const auto bit = [&](size_t i) { return (static_cast<uint8_t>(track[i % bits / 8]) >> (7 - i % 8)) & 1; };
    std::vector<size_t> ends;
    for (size_t i = 0; i < bits; ++i) {
        if (bit(i) != 0) continue;
        size_t ones = 0;
        while (ones < 10 && bit(i + bits * 10 - 1 - ones) == 1) ++ones;
        if (ones == 10) ends.push_back(i);
    }
    return ends;
}

TEST(GcrRing, SyncsEndAtTheFirst0BitAfterTenOrMore1Bits) {
    struct {
        std::string track;
        std::vector<size_t> ends;
    } cases[] = {
        {std::string("\xFF\xC0\0\0", 4), {10}},  // ten 1 bits
        {std::string("\xFF\x80\0\0", 4), {}},    // nine
        {"\xFF\xFE", {15}},                       // fifteen, the 0 at the end
        {"\x0F\xFF", {0}},                        // twelve up to the end: it ends at the start
        {"\xFF\xBF", {9}},                        // six at the end, nine at the start
        {std::string(9, '\xFF'), {}},             // 1 bits only
        {std::string(9, '\0'), {}},               // 0 bits only
        {"\xFE", {}},                             // runs of seven, round and round
        {"", {}},
        {"\x55\xFF\xFF\xFF\xFF\xFF\x52", {48}},    // a 1541's sync, the gap's last 1 bit with it
    };
    GcrRing ring;
    for (const auto& c : cases) {
        ring.load(spanOf(c.track));
        EXPECT_EQ(syncEnds(ring), c.ends) << testing::PrintToString(c.track);
        EXPECT_EQ(referenceSyncEnds(c.track), c.ends) << testing::PrintToString(c.track);
    }
    // Random tracks of every short length and of a whole track's, their 1
    // bits thick enough for many syncs.
    std::mt19937 random(10);
    for (size_t length : {1u, 2u, 3u, 5u, 6u, 7u, 8u, 9u, 13u, 14u, 15u, 47u, 48u, 49u, 7692u}) {
        for (int round = 0; round < 20; ++round) {
            std::string track(length, '\0');
            for (char& c : track) c = static_cast<char>(random() | random() | random());
            ring.load(spanOf(track));
            ASSERT_EQ(syncEnds(ring), referenceSyncEnds(track)) << length << " " << testing::PrintToString(track);
        }
    }
}

// The bytes' GCR placed at bit `at` of a track of `length` bytes, the rest
// 0x55.
std::string trackWith(const std::string& gcr, size_t at, size_t length) {
    std::string bits;
    for (size_t i = 0; i < length * 8; ++i) bits += (i % 2) ? '1' : '0';
    for (size_t i = 0; i < gcr.size() * 8; ++i)
        bits[(at + i) % bits.size()] = (static_cast<uint8_t>(gcr[i / 8]) >> (7 - i % 8) & 1) ? '1' : '0';
    std::string track(length, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') track[i / 8] = static_cast<char>(track[i / 8] | 0x80 >> (i % 8));
    return track;
}

TEST(GcrRing, BytesDecodedFromAnyBitAndOverTheEnd) {
    std::mt19937 random(5);
    std::string bytes(256, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string gcr = gcrBytes(bytes);
    GcrRing ring;
    std::vector<uint8_t> out(256);
    // From every bit of a byte, in the track's middle and over its end;
    // and on a track shorter than the block, which it then fills.
    for (size_t at : {0u, 1u, 3u, 7u, 800u, 803u, 3000u - 1000u, 2996u, 2999u}) {
        const std::string track = trackWith(gcr, at, 375);
        ring.load(spanOf(track));
        EXPECT_FALSE(ring.decode(at, out.data(), 256)) << at;
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes) << at;
    }
    const std::string whole = trackWith(gcr, 5, gcr.size());
    ring.load(spanOf(whole));
    EXPECT_FALSE(ring.decode(5, out.data(), 256));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);

    // A code that is none of GCR's: the nybble 0, and told only where it
    // lies among the bytes asked for.
    std::string bad = gcr;
    bad[5] = 0;  // byte 4's codes: 00000 00000
    const std::string badTrack = trackWith(bad, 11, 400);
    ring.load(spanOf(badTrack));
    EXPECT_TRUE(ring.decode(11, out.data(), 256));
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], static_cast<uint8_t>(bytes[5]));
    EXPECT_FALSE(ring.decode(11, out.data(), 4));
    EXPECT_TRUE(ring.decode(11, out.data(), 5));
    // A track of one byte: the reads go round it.
    const std::string tiny = "\x52";
    ring.load(spanOf(tiny));
    EXPECT_TRUE(ring.decode(3, out.data(), 256));
}

}  // namespace
