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

}  // namespace
