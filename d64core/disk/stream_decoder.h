// The xz and zstd streams, decoded here rather than by libarchive: its
// decoders take whatever window a stream declares (xz up to 4 GiB), these
// hold it to kLargestDecoderWindow.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "disk/archive_names.h"

// What one step of decoding did.
struct DecodeStep {
    size_t consumed = 0;  // bytes of the input taken
    size_t produced = 0;  // bytes of the output written
    bool ended = false;   // the stream (every frame of it) is complete
    std::string failure;  // cannot be decoded: why
};

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    // Decodes from in into out; inputEnded: in holds the last of the
    // input. A step that neither takes nor gives bytes is called again.
    virtual DecodeStep decode(std::span<const uint8_t> in, std::span<uint8_t> out, bool inputEnded) = 0;
};

// The decoder of an xz or zstd kind; none for the kinds libarchive decodes.
std::unique_ptr<StreamDecoder> streamDecoderFor(ArchiveKind kind);
