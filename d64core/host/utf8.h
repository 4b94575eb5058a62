// UTF-8 read one character at a time from a whole text (a file name, a
// command-line word), strictly: overlong forms, surrogates and cut-off
// sequences are no character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Utf8Char {
    char32_t codePoint = 0;
    size_t length = 1;    // bytes taken: the character's, or 1 when invalid
    bool valid = false;
};

// The character that begins at byte `at` of text (at < text.size()).
Utf8Char utf8At(std::string_view text, size_t at);

// Whether the bytes from `at` to the end of text are a lead byte and fewer
// continuation bytes than it announces: text read in pieces (keys from a
// terminal) that the next piece may complete.
bool utf8CutShort(std::string_view text, size_t at);

// The text as valid UTF-8: its characters as they are, each byte that is
// no UTF-8 as U+FFFD.
std::string validUtf8(std::string_view text);
