// One track's GCR bit stream as a 1541's head reads it, round and round:
// where its syncs end, and bytes decoded five bits to four from any bit on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A track's bytes (the first bit of the stream is bit 7 of byte 0), read
// where they lie, and a copy of the stream around the track's end, so that
// every read may run past the end and on at the start. Bit positions are
// counted from the track's first bit, 0 .. bitCount() - 1.
class GcrRing {
public:
    // The most bytes one decode gives: a sector's.
    static constexpr size_t kLongestDecode = 256;

    // Reads that track from now on; its bytes must outlive the reads. The
    // copy's storage is kept for the next track.
    void load(std::span<const uint8_t> track);
    size_t bitCount() const { return track_.size() * 8; }

    // The first bit position from `from` on where a sync ends: the first 0
    // bit after ten or more 1 bits (a run may start at the track's end and
    // end at its start); bitCount() where none ends before the track's end,
    // as on an empty track or one of 1 bits only.
    size_t nextSyncEnd(size_t from) const;

    // n (1..kLongestDecode) bytes decoded from bit position bit (below
    // bitCount()) on, into out[0 .. n rounded up to 4); a five-bit code
    // that is not a GCR code gives the nybble 0. Returns whether any of the
    // n bytes held one.
    bool decode(size_t bit, uint8_t* out, size_t n) const;

private:
    // count bytes of the stream from track byte `byte` on (byte may lie
    // before the track's start: the end's bytes lead up to it).
    const uint8_t* bytesAt(ptrdiff_t byte, size_t count) const;

    std::span<const uint8_t> track_;
    // The stream from kEdge bytes before the track's end to kEdge behind it.
    std::vector<uint8_t> edge_;
};
