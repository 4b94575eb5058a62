// One archive opened through libarchive for one pass, over the bytes it
// comes from: a file read with pread (seekable), bytes in memory
// (seekable), or the data of another archive's current entry (a stream);
// an xz or zstd stream decoded on the way (see stream_decoder.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/archive_names.h"
#include "disk/stream_decoder.h"

struct archive;

// What libarchive last said went wrong with a.
std::string reasonOf(archive* a);

// libarchive's words for bytes that are not the kind their name says.
inline constexpr char kUnrecognizedFormat[] = "Unrecognized archive format";
// The reason where libarchive or a decoder fails without a word (gzip cut
// before its last 8 bytes, say).
inline constexpr char kDamagedInput[] = "damaged or truncated input";
// Whether the opened archive is compressed as its name says: by the kind's
// filter, once, and by no other (a raw format takes any bytes, so a .gz
// that holds no gzip stream would otherwise read as its own member).
bool filteredAsNamed(archive* a, ArchiveKind kind);

class OpenedArchive {
public:
    // Reads the kind's format and filter, no other.
    explicit OpenedArchive(ArchiveKind kind);
    ~OpenedArchive();
    OpenedArchive(const OpenedArchive&) = delete;
    OpenedArchive& operator=(const OpenedArchive&) = delete;

    // Each returns libarchive's reason when the archive cannot be opened,
    // or "" when it can. The bytes or the outer archive must outlive it.
    std::string openFile(int fd);
    std::string openMemory(std::span<const uint8_t> bytes);
    std::string openMember(archive* outer);

    archive* get() const { return a_; }

private:
    enum class From { File, Memory, Member };
    std::string open(From from);
    // The source's next bytes: their count, 0 at its end, or -1 with
    // the reason set on a_.
    int64_t pull(const void** bytes);
    // What libarchive reads: the bytes pulled, or decoded from them.
    int64_t next(const void** bytes);
    int64_t decoded(const void** bytes);
    int64_t fail(const std::string& reason);

    archive* a_;
    std::unique_ptr<StreamDecoder> decoder_;
    From from_ = From::File;
    int fd_ = -1;
    int64_t length_ = 0;
    int64_t offset_ = 0;
    std::span<const uint8_t> memory_;
    archive* outer_ = nullptr;
    std::vector<uint8_t> block_;
    // Decoding: the pulled bytes not yet taken, whether they are the last.
    std::span<const uint8_t> pending_;
    bool pulledAll_ = false;
    bool decodedAll_ = false;
    std::vector<uint8_t> out_;

    friend struct SourceCallbacks;
};

// The whole data of outer's current entry, for an archive that must be
// sought in: at most kLargestNestedSevenZip bytes, else a reason.
std::string holdWhole(archive* outer, std::optional<int64_t> statedLength, std::vector<uint8_t>& held);
