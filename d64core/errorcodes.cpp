/*
 * Looks up one fixed table in both directions, a code to its text and a drive error to its code,
 * stopping at the first match. A miss gives an empty text or no code.
 */
#include "errorcodes.h"

namespace {

struct Row {
    ErrorCode code;
    int driveError;
    std::string_view text;
    bool written;  // the error adder writes it
};

constexpr Row kCodes[] = {
    {1, 0, "OK", true},
    {2, 20, "20, NO HEADER", true},
    {3, 21, "21, NO SYNC", true},
    {4, 22, "22, NO DATA", true},
    {5, 23, "23, DATA CHECKSUM", true},
    {7, 25, "25, VERIFY ERROR", false},
    {8, 26, "26, WRITE PROTECT", false},
    {9, 27, "27, HDR CHECKSUM", true},
    {11, 29, "29, ID MISMATCH", true},
};

}  // namespace

std::string_view errorCodeText(ErrorCode code) {
    for (const Row& r : kCodes)
        if (r.code == code) return r.text;
    return {};
}

// Rows not marked written are passed over, so 25 and 26 give no code.
std::optional<ErrorCode> errorCodeFor(int16_t driveError) {
    for (const Row& r : kCodes)
        if (r.written && r.driveError == driveError) return r.code;
    return std::nullopt;
}
