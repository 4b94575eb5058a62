// The host's own escape sequences and the checker that allows no other.
#include "console/ansi.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeSet, RecognisesOwnAndForeignSequences) {
    EXPECT_TRUE(ansi::foreignControls("ab\x1b[3A\x1b[A\x1b[12;4H\x1b[H\x1b[K\x1b[2J\x1b[7C\r\n\a").empty());
    // The literal "\x1b" "c" is in two pieces because c is a hex digit and would be read into the
    // escape. \x1b[3J is refused although \x1b[2J passes above.
    for (std::string bad : {"\x1b[31m", "\x1b]0;title\a", "\x1bP1$q\x1b\\", "\x1b[?25l", "\x1b[3J", "\x1b" "c", "\x0e"}) {
        EXPECT_FALSE(ansi::foreignControls(bad).empty()) << bad.substr(1);
    }
}

TEST(EscapeSet, TheMapsColoursOnlyWhereAllowed) {
    const std::string colours = ansi::foreground(2) + "##" + std::string(ansi::kResetAttributes) + ansi::foreground(6) + "H";
    // Three are reported: two foreground colours and one reset; the text between them, ## and H,
    // adds none.
    EXPECT_EQ(ansi::foreignControls(colours).size(), 3u);
    EXPECT_TRUE(ansi::foreignControls(colours, ansi::kMapColours).empty());
    for (std::string bad : {"\x1b[34m", "\x1b[1m", "\x1b[m", "\x1b[31;1m"})
        EXPECT_FALSE(ansi::foreignControls(bad, ansi::kMapColours).empty()) << bad.substr(1);
}

}  // namespace
