// The command tail: the text after the program's name, as typed and
// upper-cased.
#include "host/command_tail.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Blanks in front of a name drop away; a tail of blanks only is a name of
// blanks, never no name.
TEST(CommandTail, DropsLeadingBlanksAndUpperCasesLetters) {
    struct {
        std::string line;
        std::string tail;
    } cases[] = {
        {"  Game.d64  ", "GAME.D64  "},
        {"", ""},
        {"    ", "    "},
        {" ", " "},
        {"abc xyz", "ABC XYZ"},
        {"\tfile", "\tFILE"},
        {"a-z_{}@[`", "A-Z_{}@[`"},
        {"\x84z\xe4", "\x84Z\xe4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandTail(c.line), c.tail) << c.line;
    }
}

}  // namespace
