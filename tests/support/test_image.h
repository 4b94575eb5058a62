// Test helpers: small D64 images in a temporary folder (temp_files.h), run
// error numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "temp_files.h"

constexpr int32_t kPlainLength = 174848;
constexpr int32_t kWithErrorsLength = 175531;

// Image bytes: `length` bytes of a recognisable pattern, with the disk name
// field (16 bytes from 1-based position 91537) holding name padded with 160.
std::string imageBytes(int32_t length, const std::string& name = "GAMES");

// The number of the RunError that action raises, 0 when it raises none.
int runErrorOf(const std::function<void()>& action);
