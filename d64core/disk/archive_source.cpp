// libarchive's read callbacks over a file, memory or another archive's
// entry, and the formats and filters each kind is read with.
#include "disk/archive_source.h"

#include <archive.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "disk/archive_reader.h"

namespace {

// Bytes handed to libarchive per read callback.
constexpr size_t kBlockSize = 64 * 1024;
// The error number libarchive gives a failure that no errno names.
constexpr int kNoErrno = -1;

// The format and the one filter a kind is read with.
void supportKind(archive* a, ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::Zip: archive_read_support_format_zip(a); return;
    case ArchiveKind::SevenZip: archive_read_support_format_7zip(a); return;
    case ArchiveKind::Tar: archive_read_support_format_tar(a); return;
    case ArchiveKind::TarGzip:
    case ArchiveKind::TarBzip2:
    case ArchiveKind::TarXz:
    case ArchiveKind::TarZstd: archive_read_support_format_tar(a); break;
    case ArchiveKind::Gzip:
    case ArchiveKind::Bzip2:
    case ArchiveKind::Xz:
    case ArchiveKind::Zstd: archive_read_support_format_raw(a); break;
    }
    switch (kind) {
    case ArchiveKind::TarGzip:
    case ArchiveKind::Gzip: archive_read_support_filter_gzip(a); return;
    case ArchiveKind::TarBzip2:
    case ArchiveKind::Bzip2: archive_read_support_filter_bzip2(a); return;
    case ArchiveKind::TarXz:
    case ArchiveKind::Xz: archive_read_support_filter_xz(a); return;
    default: archive_read_support_filter_zstd(a); return;
    }
}

int filterOfKind(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::TarGzip:
    case ArchiveKind::Gzip: return ARCHIVE_FILTER_GZIP;
    case ArchiveKind::TarBzip2:
    case ArchiveKind::Bzip2: return ARCHIVE_FILTER_BZIP2;
    case ArchiveKind::TarXz:
    case ArchiveKind::Xz: return ARCHIVE_FILTER_XZ;
    case ArchiveKind::TarZstd:
    case ArchiveKind::Zstd: return ARCHIVE_FILTER_ZSTD;
    default: return ARCHIVE_FILTER_NONE;
    }
}

}  // namespace

std::string reasonOf(archive* a) {
    // libarchive fails without a word where a stream ends before its
    // trailer (gzip's last 8 bytes, say).
    const char* reason = archive_error_string(a);
    return reason != nullptr ? reason : "damaged or truncated input";
}

bool filteredAsNamed(archive* a, ArchiveKind kind) {
    const int filter = filterOfKind(kind);
    return archive_filter_code(a, 0) == filter && archive_filter_count(a) == (filter == ARCHIVE_FILTER_NONE ? 1 : 2);
}

struct SourceCallbacks {
    static la_ssize_t readFile(archive* a, void* data, const void** buffer) {
        auto* self = static_cast<OpenedArchive*>(data);
        ssize_t n;
        do n = ::pread(self->fd_, self->block_.data(), self->block_.size(), self->offset_);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            archive_set_error(a, errno, "%s", std::strerror(errno));
            return ARCHIVE_FATAL;
        }
        self->offset_ += n;
        *buffer = self->block_.data();
        return n;
    }
    static la_int64_t seekFile(archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<OpenedArchive*>(data);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->offset_ : self->length_;
        if (base + offset < 0) return ARCHIVE_FATAL;
        self->offset_ = base + offset;
        return self->offset_;
    }
    static la_int64_t skipFile(archive*, void* data, la_int64_t request) {
        auto* self = static_cast<OpenedArchive*>(data);
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(request, self->length_ - self->offset_));
        self->offset_ += n;
        return n;
    }
    static la_ssize_t readMember(archive* a, void* data, const void** buffer) {
        auto* self = static_cast<OpenedArchive*>(data);
        const la_ssize_t n = archive_read_data(self->outer_, self->block_.data(), self->block_.size());
        if (n < 0) {
            const int err = archive_errno(self->outer_);
            archive_set_error(a, err != 0 ? err : kNoErrno, "%s", reasonOf(self->outer_).c_str());
            return ARCHIVE_FATAL;
        }
        *buffer = self->block_.data();
        return n;
    }
};

OpenedArchive::OpenedArchive(ArchiveKind kind) : a_(archive_read_new()) { supportKind(a_, kind); }

OpenedArchive::~OpenedArchive() { archive_read_free(a_); }

std::string OpenedArchive::openFile(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    fd_ = fd;
    length_ = st.st_size;
    block_.resize(kBlockSize);
    archive_read_set_callback_data(a_, this);
    archive_read_set_read_callback(a_, SourceCallbacks::readFile);
    archive_read_set_seek_callback(a_, SourceCallbacks::seekFile);
    archive_read_set_skip_callback(a_, SourceCallbacks::skipFile);
    return archive_read_open1(a_) == ARCHIVE_OK ? std::string() : reasonOf(a_);
}

std::string OpenedArchive::openMemory(std::span<const uint8_t> bytes) {
    return archive_read_open_memory(a_, bytes.data(), bytes.size()) == ARCHIVE_OK ? std::string() : reasonOf(a_);
}

std::string OpenedArchive::openMember(archive* outer) {
    outer_ = outer;
    block_.resize(kBlockSize);
    archive_read_set_callback_data(a_, this);
    archive_read_set_read_callback(a_, SourceCallbacks::readMember);
    return archive_read_open1(a_) == ARCHIVE_OK ? std::string() : reasonOf(a_);
}

std::string holdWhole(archive* outer, std::optional<int64_t> statedLength, std::vector<uint8_t>& held) {
    constexpr char kTooLong[] = "a 7z archive inside another is read in memory, at most 16 MiB";
    if (statedLength && *statedLength > kLargestNestedSevenZip) return kTooLong;
    held.resize(static_cast<size_t>(statedLength.value_or(kBlockSize)));
    size_t have = 0;
    for (;;) {
        if (have == held.size()) {
            if (held.size() > static_cast<size_t>(kLargestNestedSevenZip)) return kTooLong;
            held.resize(std::min<size_t>(held.size() * 2 + 1, kLargestNestedSevenZip + 1));
        }
        const la_ssize_t n = archive_read_data(outer, held.data() + have, held.size() - have);
        if (n < 0) return reasonOf(outer);
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    held.resize(have);
    return {};
}
