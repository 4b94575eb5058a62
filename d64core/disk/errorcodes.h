// The error block's codes, the drive errors they stand for, and their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// One byte per sector: 1 is "read without error", 2..11 are drive errors
// 20..29 (code = error number - 18).
using ErrorCode = uint8_t;
// The code of a sector read without error.
constexpr ErrorCode kNoError = 1;

// The text the viewer shows for a code ("OK", "23, DATA CHECKSUM", ...);
// empty for codes without one (0, 10, 12..255).
std::string_view errorCodeText(ErrorCode code);
// The drive error a code stands for: 0 for code 1 (read without error),
// 20..29 for codes 2..11; nullopt for every other code, which stands for
// none.
std::optional<int> driveErrorOf(ErrorCode code);
// The code written for a drive error number (0 for none); nullopt for the
// numbers that are not written (24, 25, 26, 28 and all others).
std::optional<ErrorCode> errorCodeFor(int16_t driveError);
