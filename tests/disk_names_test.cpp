// Names typed in UTF-8 as the bytes a C64 types for them: every byte of
// both sets' ranges back from its own glyph, a to z as capitals in petscii,
// the separators and 17 characters refused, and a host file's name and
// type.
#include "disk_names.h"

#include <gtest/gtest.h>

#include "host/glyphs.h"

namespace {

std::optional<std::string> bytesOf(std::string_view text, Charset charset = Charset::Petscii) {
    NameProblem problem;
    return diskBytesOf(text, charset, 16, problem);
}

std::string whyNot(std::string_view text, Charset charset = Charset::Petscii) {
    NameProblem problem;
    EXPECT_FALSE(diskBytesOf(text, charset, 16, problem)) << text;
    return problem.why;
}

// Each byte of 32..95 and 161..223 comes back from the glyph the set shows
// it as (so extraction's names are typed again as they were), but the
// separators; no byte outside those ranges is ever written.
TEST(DiskNames, EveryByteFromItsGlyph) {
    for (Charset charset : {Charset::Petscii, Charset::PetsciiLower}) {
        int written = 0;
        for (int b = 32; b <= 223; ++b) {
            if (b > 95 && b < 161) continue;
            std::string glyph;
            GlyphTable::of(TextEncoding::Utf8, charset).append(glyph, std::string(1, static_cast<char>(b)));
            if (std::string_view(",:\"*?=").find(static_cast<char>(b)) != std::string_view::npos) {
                EXPECT_NE(whyNot(glyph, charset), "");
                continue;
            }
            EXPECT_EQ(bytesOf(glyph, charset), std::string(1, static_cast<char>(b))) << b << " " << glyph;
            ++written;
        }
        EXPECT_EQ(written, 64 + 63 - 6);
    }
}

TEST(DiskNames, LettersAndRefusals) {
    EXPECT_EQ(bytesOf("hello"), "HELLO");
    EXPECT_EQ(bytesOf("Hello 1"), "HELLO 1");
    EXPECT_EQ(bytesOf("Hello", Charset::PetsciiLower), "\xC8"
                                                       "ELLO");
    EXPECT_EQ(bytesOf("£↑←"), "\x5C\x5E\x5F");
    EXPECT_EQ(bytesOf("♥"), "\xD3");
    EXPECT_EQ(bytesOf(""), "");
    EXPECT_EQ(bytesOf("SIXTEEN CHARS 16"), "SIXTEEN CHARS 16");
    EXPECT_EQ(whyNot("SEVENTEEN CHARS17"), "longer than 16 characters");
    EXPECT_EQ(whyNot("a,b"), "',' is not allowed in a name");
    for (const char* refused : {":", "\"", "*", "?", "="}) EXPECT_NE(whyNot(refused), "") << refused;
    EXPECT_EQ(whyNot("my_game"), "'_' has no place in petscii");
    EXPECT_EQ(whyNot("ä"), "'ä' has no place in petscii");
    EXPECT_EQ(whyNot("a\xff"), "holds bytes that are no UTF-8");
    EXPECT_EQ(whyNot("\xc2\xa0"), "'\xc2\xa0' has no place in petscii") << "U+00A0 is no character of a name";
    NameProblem problem;
    EXPECT_EQ(diskBytesOf("AB", Charset::Petscii, 2, problem), "AB");
    EXPECT_FALSE(diskBytesOf("ABC", Charset::Petscii, 2, problem));
}

TEST(DiskNames, HostFileNames) {
    struct {
        const char* path;
        const char* name;
        int type;  // 0: none from the suffix
    } cases[] = {
        {"hello.prg", "hello", 130},      {"dir/notes.SEQ", "notes", 129}, {"../x/Data.Usr", "Data", 131},
        {"game.d64", "game.d64", 0},      {"readme", "readme", 0},         {".prg", "", 130},
        {"a.prg.seq", "a.prg", 129},      {"dir/", "", 0},                 {"tape.rel", "tape.rel", 0},
    };
    for (const auto& c : cases) {
        const HostFileName host = diskNameOfPath(c.path);
        EXPECT_EQ(host.name, c.name) << c.path;
        EXPECT_EQ(host.type.value_or(0), c.type) << c.path;
    }
    EXPECT_EQ(fileTypeNamed("usr"), 131);
    EXPECT_FALSE(fileTypeNamed("rel"));
}

}  // namespace
