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
    // Kinds without a filter return from the first switch, while the rest break out with the tar
    // or raw format set and go on to the second. A .tar.gz ends with tar plus gzip, a plain .gz
    // with raw plus gzip.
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
    default: return;  // xz and zstd are decoded before libarchive reads
    }
}

int filterOfKind(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::TarGzip:
    case ArchiveKind::Gzip: return ARCHIVE_FILTER_GZIP;
    case ArchiveKind::TarBzip2:
    case ArchiveKind::Bzip2: return ARCHIVE_FILTER_BZIP2;
    default: return ARCHIVE_FILTER_NONE;
    }
}

}  // namespace

std::string reasonOf(archive* a) {
    const char* reason = archive_error_string(a);
    return reason != nullptr ? reason : kDamagedInput;
}

bool filteredAsNamed(archive* a, ArchiveKind kind) {
    const int filter = filterOfKind(kind);
    // libarchive counts the unfiltered source as the last filter of its own, so one gzip layer
    // gives a count of 2 and no compression gives 1. An xz or zstd kind expects 1, since its bytes
    // arrive already decoded. A gzip inside a gzip counts 3 and is refused.
    return archive_filter_code(a, 0) == filter && archive_filter_count(a) == (filter == ARCHIVE_FILTER_NONE ? 1 : 2);
}

struct SourceCallbacks {
    static la_ssize_t read(archive*, void* data, const void** buffer) {
        return static_cast<OpenedArchive*>(data)->next(buffer);
    }
    static la_int64_t seek(archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<OpenedArchive*>(data);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->offset_ : self->length_;
        // Only a place before the start is refused. One behind the end is kept, and the next pread
        // there returns 0, which reads as the end.
        if (base + offset < 0) return ARCHIVE_FATAL;
        self->offset_ = base + offset;
        return self->offset_;
    }
    static la_int64_t skip(archive*, void* data, la_int64_t request) {
        auto* self = static_cast<OpenedArchive*>(data);
        // The skip stops at the end of the file: at offset 90 of 100, a request for 64 moves 10.
        // The outer max keeps the step from going negative when a seek has left offset_ behind the
        // end.
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(request, self->length_ - self->offset_));
        self->offset_ += n;
        return n;
    }
};

OpenedArchive::OpenedArchive(ArchiveKind kind) : a_(archive_read_new()), decoder_(streamDecoderFor(kind)) {
    supportKind(a_, kind);
}

// No close callback is registered, so a descriptor given to openFile stays open and remains the
// caller's to close.
OpenedArchive::~OpenedArchive() { archive_read_free(a_); }

std::string OpenedArchive::openFile(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    fd_ = fd;
    length_ = st.st_size;
    return open(From::File);
}

std::string OpenedArchive::openMemory(std::span<const uint8_t> bytes) {
    // Without a decoder libarchive reads the span itself and can seek in it, so none of the
    // callbacks here take part. With one, the bytes must pass through pull and decoded first.
    if (!decoder_)
        return archive_read_open_memory(a_, bytes.data(), bytes.size()) == ARCHIVE_OK ? std::string() : reasonOf(a_);
    memory_ = bytes;
    return open(From::Memory);
}

// Reading consumes the data of the outer archive's current entry, so outer must not move to
// another entry while this one is being read.
std::string OpenedArchive::openMember(archive* outer) {
    outer_ = outer;
    return open(From::Member);
}

std::string OpenedArchive::open(From from) {
    from_ = from;
    block_.resize(kBlockSize);
    // The callbacks get this object's address back as their data, so it must stay where it is for
    // as long as a_ is in use.
    archive_read_set_callback_data(a_, this);
    archive_read_set_read_callback(a_, SourceCallbacks::read);
    // A file is sought in, and skipped over, where its bytes are what
    // libarchive reads.
    if (from == From::File && !decoder_) {
        archive_read_set_seek_callback(a_, SourceCallbacks::seek);
        archive_read_set_skip_callback(a_, SourceCallbacks::skip);
    }
    // Opening already calls the read callback to recognize filters and format, so the source, the
    // block and the callbacks have to be in place before it.
    return archive_read_open1(a_) == ARCHIVE_OK ? std::string() : reasonOf(a_);
}

int64_t OpenedArchive::pull(const void** bytes) {
    switch (from_) {
    case From::File: {
        ssize_t n;
        // pread takes its place from offset_ and leaves the descriptor's own position alone. A
        // read interrupted by a signal is tried again at the same offset.
        do n = ::pread(fd_, block_.data(), block_.size(), offset_);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            archive_set_error(a_, errno, "%s", std::strerror(errno));
            return -1;
        }
        offset_ += n;
        *bytes = block_.data();
        return n;
    }
    case From::Memory: {
        *bytes = memory_.data();
        const int64_t n = static_cast<int64_t>(memory_.size());
        // The whole span is handed out in one piece, without a copy. Emptying it makes the next
        // call return 0, the end.
        memory_ = {};
        return n;
    }
    case From::Member: break;
    }
    const la_ssize_t n = archive_read_data(outer_, block_.data(), block_.size());
    if (n < 0) {
        const int err = archive_errno(outer_);
        // The outer archive's reason is copied to a_, because callers ask only the inner archive
        // what went wrong.
        archive_set_error(a_, err != 0 ? err : kNoErrno, "%s", reasonOf(outer_).c_str());
        return -1;
    }
    *bytes = block_.data();
    return n;
}

int64_t OpenedArchive::next(const void** bytes) {
    if (decoder_) return decoded(bytes);
    const int64_t n = pull(bytes);
    return n < 0 ? ARCHIVE_FATAL : n;
}

int64_t OpenedArchive::decoded(const void** bytes) {
    out_.resize(kBlockSize);
    *bytes = out_.data();
    for (int idle = 0; !decodedAll_;) {
        // New bytes are pulled only once the old ones are used up: pending_ may point into block_,
        // which the next pull overwrites.
        if (pending_.empty() && !pulledAll_) {
            const void* pulled = nullptr;
            const int64_t n = pull(&pulled);
            if (n < 0) return ARCHIVE_FATAL;
            // An empty pull marks the end of the input but not of the output. The decoder is still
            // called with no input, to give out what it holds back.
            pulledAll_ = n == 0;
            pending_ = {static_cast<const uint8_t*>(pulled), static_cast<size_t>(n)};
        }
        const DecodeStep step = decoder_->decode(pending_, out_, pulledAll_);
        pending_ = pending_.subspan(step.consumed);
        decodedAll_ = step.ended;
        // A decoder that, at the end of its input, twice neither takes nor
        // gives a byte has a stream cut short.
        idle = step.consumed == 0 && step.produced == 0 && pulledAll_ ? idle + 1 : 0;
        // One idle step is allowed and the second is an error, but a reason of the decoder's own
        // goes before this general one.
        if (step.failure.empty() && idle == 2) return fail(kDamagedInput);
        if (!step.failure.empty()) return fail(step.failure);
        // A count of 0 would tell libarchive that the data has ended, so a step that gave nothing
        // goes round again. Bytes given along with the stream's end are returned here, and the
        // following call skips the loop and returns 0.
        if (step.produced > 0) return static_cast<int64_t>(step.produced);
    }
    return 0;
}

int64_t OpenedArchive::fail(const std::string& reason) {
    archive_set_error(a_, kNoErrno, "%s", reason.c_str());
    return ARCHIVE_FATAL;
}

std::string holdWhole(archive* outer, std::optional<int64_t> statedLength, std::vector<uint8_t>& held) {
    constexpr char kTooLong[] = "a 7z inside another archive must fit in 16 MiB of memory";
    // A stated length over the limit is refused before any memory is taken for it. The length is
    // only a hint otherwise, and the loop below goes by the bytes that really come.
    if (statedLength && *statedLength > kLargestNestedSevenZip) return kTooLong;
    // One byte more than stated, to meet the end in the first read.
    held.resize(static_cast<size_t>(std::max<int64_t>(statedLength.value_or(kBlockSize), 0)) + 1);
    size_t have = 0;
    for (;;) {
        if (have == held.size()) {
            // The buffer may grow to one byte over the limit. If even that byte is filled, the
            // entry is too long, whereas one of exactly the limit leaves it free and meets the
            // end.
            if (held.size() > static_cast<size_t>(kLargestNestedSevenZip)) return kTooLong;
            held.resize(std::min<size_t>(held.size() * 2 + 1, kLargestNestedSevenZip + 1));
        }
        const la_ssize_t n = archive_read_data(outer, held.data() + have, held.size() - have);
        if (n < 0) return reasonOf(outer);
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    // Cuts off the spare room, so held is exactly the entry's data, and empty for an empty entry.
    held.resize(have);
    return {};
}
