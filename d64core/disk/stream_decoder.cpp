// liblzma and libzstd with their memory limits set, and libarchive's
// words for their failures.
#include "disk/stream_decoder.h"

#include <lzma.h>
#include <zstd.h>
#include <zstd_errors.h>

#include "disk/archive_reader.h"
#include "disk/archive_source.h"

namespace {

// The decoder's own state beside its window, in bytes.
constexpr uint64_t kXzStateAllowance = uint64_t{1} << 20;
// log2 of kLargestDecoderWindow.
constexpr int kLargestWindowLog = 26;
// zstd takes its limit as a power of two and xz in bytes; this keeps both at the same 64 MiB if
// either constant is changed.
static_assert(int64_t{1} << kLargestWindowLog == kLargestDecoderWindow);

// stream_ carries the decoding state from one decode call to the next, so an object serves one
// input, fed in order. A failed set-up is kept in init_ and reported by each decode call.
class XzDecoder : public StreamDecoder {
public:
    XzDecoder() {
        // liblzma's limit counts all decoder memory, not just the window, hence the allowance on
        // top. LZMA_CONCATENATED reads several xz streams in a row as one; with it LZMA_STREAM_END
        // comes only once LZMA_FINISH is given.
        init_ = lzma_stream_decoder(&stream_, kLargestDecoderWindow + kXzStateAllowance, LZMA_CONCATENATED);
    }
    ~XzDecoder() override { lzma_end(&stream_); }

    DecodeStep decode(std::span<const uint8_t> in, std::span<uint8_t> out, bool inputEnded) override {
        if (init_ != LZMA_OK) return {0, 0, false, failure(init_)};
        stream_.next_in = in.data();
        stream_.avail_in = in.size();
        stream_.next_out = out.data();
        stream_.avail_out = out.size();
        // LZMA_FINISH tells the library that no more input follows, so a stream that stops early
        // ends in LZMA_BUF_ERROR instead of waiting for more.
        const lzma_ret r = lzma_code(&stream_, inputEnded ? LZMA_FINISH : LZMA_RUN);
        // The library counts down what is left: of 4096 bytes given with 96 left, 4000 were
        // consumed. These counts are returned even when the step fails.
        DecodeStep step{in.size() - stream_.avail_in, out.size() - stream_.avail_out, r == LZMA_STREAM_END, {}};
        if (r != LZMA_OK && r != LZMA_STREAM_END) step.failure = failure(r);
        return step;
    }

private:
    static std::string failure(lzma_ret r) {
        switch (r) {
        case LZMA_MEMLIMIT_ERROR: return "the xz stream declares a window larger than 64 MiB";
        case LZMA_FORMAT_ERROR: return kUnrecognizedFormat;
        case LZMA_BUF_ERROR: return "Truncated xz input";
        case LZMA_MEM_ERROR: return "Lzma library error: Cannot allocate memory";
        case LZMA_OPTIONS_ERROR: return "Lzma library error: Invalid options";
        case LZMA_DATA_ERROR: return "Lzma library error: Corrupted input data";
        default: return "Lzma library error: " + std::to_string(static_cast<int>(r)) + ", unknown";
        }
    }

    lzma_stream stream_ = LZMA_STREAM_INIT;
    lzma_ret init_;
};

class ZstdDecoder : public StreamDecoder {
public:
    ZstdDecoder() : context_(ZSTD_createDCtx()) {
        // Without this the library's own default window limit would apply. A context that could
        // not be created is reported by decode.
        if (context_ != nullptr) ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, kLargestWindowLog);
    }
    ~ZstdDecoder() override { ZSTD_freeDCtx(context_); }

    DecodeStep decode(std::span<const uint8_t> in, std::span<uint8_t> out, bool inputEnded) override {
        if (context_ == nullptr) return {0, 0, false, "Can't allocate data for Zstd decompression"};
        ZSTD_inBuffer input{in.data(), in.size(), 0};
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        DecodeStep step;
        // With no input and no frame open the library is not called: it would ask for the next
        // frame's header with a nonzero result, and frameOpen_ would wrongly become true. An open
        // frame is still called with empty input, to hand out output it holds back.
        if (!in.empty() || frameOpen_) {
            const size_t r = ZSTD_decompressStream(context_, &output, &input);
            step.consumed = input.pos;
            step.produced = output.pos;
            if (ZSTD_isError(r)) {
                step.failure = failure(r);
                return step;
            }
            // Zero means a frame is fully decoded and handed out; any other value that is not an
            // error is a hint of how much input to give next.
            frameOpen_ = r != 0;
        }
        // Each frame ends on its own; the stream where the input does.
        if (inputEnded && step.consumed == in.size() && step.produced == 0) {
            // The end is judged only in a call that produced nothing, so output still held back is
            // fetched first. If the last 10 bytes are consumed inside an open frame, this call
            // reports neither end nor failure; the next one, with empty input and no progress,
            // reports the truncation.
            if (frameOpen_ && step.consumed == 0) step.failure = "Truncated zstd input";
            else step.ended = !frameOpen_;
        }
        return step;
    }

private:
    static std::string failure(size_t r) {
        switch (ZSTD_getErrorCode(r)) {
        case ZSTD_error_frameParameter_windowTooLarge: return "the zstd stream declares a window larger than 64 MiB";
        case ZSTD_error_prefix_unknown: return kUnrecognizedFormat;
        default: return std::string("Zstd decompression failed: ") + ZSTD_getErrorName(r);
        }
    }

    ZSTD_DCtx* context_;
    bool frameOpen_ = false;
};

}  // namespace

// The tar kinds get the same decoder as the bare ones, since only the compression is undone here.
// A kind using neither xz nor zstd gives nullptr, which the caller has to check.
std::unique_ptr<StreamDecoder> streamDecoderFor(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::TarXz:
    case ArchiveKind::Xz: return std::make_unique<XzDecoder>();
    case ArchiveKind::TarZstd:
    case ArchiveKind::Zstd: return std::make_unique<ZstdDecoder>();
    default: return nullptr;
    }
}
