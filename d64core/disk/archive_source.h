// One archive opened through libarchive for one pass, over the bytes it
// comes from: a file read with pread (seekable), bytes in memory
// (seekable), or the data of another archive's current entry (a stream).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/archive_names.h"

struct archive;

// What libarchive last said went wrong with a.
std::string reasonOf(archive* a);

// libarchive's words for bytes that are not the kind their name says.
inline constexpr char kUnrecognizedFormat[] = "Unrecognized archive format";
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
    archive* a_;
    // What the read callbacks read from.
    int fd_ = -1;
    int64_t length_ = 0;
    int64_t offset_ = 0;
    archive* outer_ = nullptr;
    std::vector<uint8_t> block_;

    friend struct SourceCallbacks;
};

// The whole data of outer's current entry, for an archive that must be
// sought in: at most kLargestNestedSevenZip bytes, else a reason.
std::string holdWhole(archive* outer, std::optional<int64_t> statedLength, std::vector<uint8_t>& held);
