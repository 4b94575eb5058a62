// The character sets a byte of the screen can be shown in: code page 437
// (the PC's, and the default), and the two sets of the C64.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Charset : uint8_t { Cp437, Petscii, PetsciiLower };
constexpr int kCharsetCount = 3;

// The code point that shows byte in the set.
char32_t codePointOf(Charset charset, uint8_t byte);
inline char32_t glyphCodePoint(uint8_t byte) { return codePointOf(Charset::Cp437, byte); }
// The code page 437 byte whose glyph is cp, or -1 when none is.
int byteForCodePoint(char32_t cp);

// "cp437", "petscii", "petscii-lower", as the command line names them.
std::string_view charsetName(Charset charset);
std::optional<Charset> charsetNamed(std::string_view name);
