// The table of drive errors, their codes and texts.
#include "disk/errorcodes.h"

namespace {

// Codes 2..11 stand for the drive errors 20..29.
constexpr int kFirstDriveError = 20;
constexpr ErrorCode kFirstErrorCode = 2;
constexpr ErrorCode kLastErrorCode = 11;

// The drive errors that have a text, and those the error adder writes.
struct Row {
    int driveError;
    std::string_view text;
    bool written;
};

constexpr Row kErrors[] = {
    {0, "OK", true},
    {20, "20, NO HEADER", true},
    {21, "21, NO SYNC", true},
    {22, "22, NO DATA", true},
    {23, "23, DATA CHECKSUM", true},
    // Read from a disk's GCR only: a byte of the data block is no code.
    {24, "24, BYTE DECODING", false},
    {25, "25, VERIFY ERROR", false},
    {26, "26, WRITE PROTECT", false},
    {27, "27, HDR CHECKSUM", true},
    {29, "29, ID MISMATCH", true},
};

ErrorCode codeOf(int driveError) {
    return driveError == 0 ? kNoError : static_cast<ErrorCode>(driveError - kFirstDriveError + kFirstErrorCode);
}

}  // namespace

std::optional<int> driveErrorOf(ErrorCode code) {
    if (code == kNoError) return 0;
    if (code >= kFirstErrorCode && code <= kLastErrorCode) return code - kFirstErrorCode + kFirstDriveError;
    return std::nullopt;
}

std::string_view errorCodeText(ErrorCode code) {
    const std::optional<int> error = driveErrorOf(code);
    for (const Row& r : kErrors)
        if (error && r.driveError == *error) return r.text;
    return {};
}

std::optional<ErrorCode> errorCodeFor(int16_t driveError) {
    for (const Row& r : kErrors)
        if (r.written && r.driveError == driveError) return codeOf(r.driveError);
    return std::nullopt;
}
