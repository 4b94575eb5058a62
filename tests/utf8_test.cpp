// Strict UTF-8: text made valid, each byte that is no UTF-8 replaced.
#include "host/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, ValidTextHasEachInvalidByteReplaced) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct {
        std::string text;
        std::string valid;
    } cases[] = {
        {"", ""},
        {"game.d64", "game.d64"},
        {"spiele-\xC3\xA4\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80", "spiele-\xC3\xA4\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xE2\x82" "A", r + r + "A"},           // a sequence cut short: each of its bytes
        {"\xC0\xAF", r + r},                     // an overlong form
        {"\xED\xA0\x80", r + r + r},             // a surrogate
        {"\xA0\xA0", r + r},                     // continuation bytes alone
        {"x\xF4\x90\x80\x80", "x" + r + r + r + r},  // above U+10FFFF
        {"\xC3", r},
    };
    for (const auto& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;
}

// Text read in pieces waits only for a character that more bytes can still
// complete.
TEST(Utf8, CutShortOnlyWhileMoreBytesCanComplete) {
    struct {
        std::string text;
        size_t at;
        bool cutShort;
    } cases[] = {
        {"\xC3", 0, true},
        {"\xE2\x82", 0, true},
        {"\xF0\x9F\x98", 0, true},
        {"a\xF0", 1, true},
        {"\xC3\xA4", 0, false},      // whole
        {"\xE2" "A", 0, false},        // broken by a byte that continues nothing
        {"\xFF", 0, false},           // begins no character
        {"\xA0", 0, false},           // a continuation byte alone
        {"a", 0, false},
        {"\xE2\x82\xAC\xE2", 0, false},  // the first character is whole
    };
    for (const auto& c : cases) EXPECT_EQ(utf8CutShort(c.text, c.at), c.cutShort) << c.text;
}

}  // namespace
