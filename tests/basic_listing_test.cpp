// BASIC V2 programs as LIST prints them: tokenised lines against their text
// worked out by hand, and how a program's lines are read and where they end.
#include "c64/basic_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a listed line into UTF-8, so that a case can state what it expects as an ordinary string
// literal. The text bytes and the sets bytes go to the glyph table as two views into the line's
// own storage, so the line has to live until append returns; a temporary straight from listedLine
// does.
std::string shown(const PlainLine& line) {
    std::string out;
    Glyphs::of(TextEncoding::Utf8)
        .append(out, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    return out;
}

// Every token from 128 to 203, one after another between colons.
std::string everyToken() {
    std::string bytes;
    // The one-character std::string makes each + a concatenation and not pointer arithmetic on the
    // colon literal. The run holds 76 tokens and 75 colons, 151 bytes in all. DATA (131) and REM
    // (143) are among them, so the tokens after these must still be spelled out.
    for (int token = 128; token <= 203; ++token) bytes += (token > 128 ? ":" : "") + std::string(1, static_cast<char>(token));
    return bytes;
}

// Each expected text is the line number, one blank and the listed bytes; the blank stays even when
// the line is empty.
TEST(BasicListing, LinesAsListPrintsThem) {
    struct {
        const char* what;
        uint16_t number;
        // What follows the line number in memory, without the closing 0. A string made from a
        // plain literal stops at its first 0, so no case here can hold one.
        std::string bytes;
        Charset set;
        const char* text;
    } cases[] = {
        {"every keyword", 10, everyToken(), Charset::Petscii,
         "10 END:FOR:NEXT:DATA:INPUT#:INPUT:DIM:READ:LET:GOTO:RUN:IF:RESTORE:GOSUB:RETURN:REM:STOP:ON:WAIT:LOAD:"
         "SAVE:VERIFY:DEF:POKE:PRINT#:PRINT:CONT:LIST:CLR:CMD:SYS:OPEN:CLOSE:GET:NEW:TAB(:TO:FN:SPC(:THEN:NOT:"
         "STEP:+:-:*:/:↑:AND:OR:>:=:<:SGN:INT:ABS:USR:FRE:POS:SQR:RND:LOG:EXP:COS:SIN:TAN:ATN:PEEK:LEN:STR$:VAL:"
         "ASC:CHR$:LEFT$:RIGHT$:MID$:GO"},
        {"keywords in the second set", 10, "\x99\x22\x48\xc9\x22:\x81 I\xb2\x31\xa4\x39", Charset::PetsciiLower,
         "10 print\"hI\":for i=1to9"},
        {"keywords in code page 437", 10, "\x99\xae\xc1", Charset::Cp437, "10 PRINT^ATN"},
        {"pi", 20, "\x99\x20\xff", Charset::Petscii, "20 PRINT π"},
        {"bytes past the keywords", 30, "\xcc\xfe\x80", Charset::Petscii, "30 {$cc}{$fe}END"},
        {"control codes and graphics in quotes", 40, "\x99\x22\x93\x05\xd3\xc1\x12\x99\x22", Charset::Petscii,
         "40 PRINT\"{clr}{wht}♥♠{rvon}{lgrn}\""},
        {"a byte inside quotes and outside", 41, "\x22\xc1\x22\xc1", Charset::Petscii, "41 \"♠\"ATN"},
        {"byte 13 inside quotes and outside", 42, "\x22\r\x22\r", Charset::Petscii, "42 \"{return}\"{$0d}"},
        {"control codes outside quotes", 43, "\x05\x01 A", Charset::Petscii, "43 {wht}{$01} A"},
        {"an unclosed quote", 44, "\x99\x22\x80\xff", Charset::Petscii, "44 PRINT\"{$80}π"},
        {"REM: its tokens spelled out", 50, "\x8f \x99\x22\xc1", Charset::Petscii, "50 REM PRINT\"♠"},
        {"REM: graphics read as tokens", 51, "\x8f\xc1\xc4", Charset::Petscii, "51 REMATNSTR$"},
        {"DATA: tokens spelled out", 52, "\x83 A,\xaa,\x22X\x22", Charset::Petscii, "52 DATA A,+,\"X\""},
        {"the highest line number", 65535, "\x80", Charset::Petscii, "65535 END"},
        {"an empty line", 0, "", Charset::Petscii, "0 "},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(listedLine({c.number, c.bytes}, c.set)), c.text) << c.what;
}

TEST(BasicListing, LinesOneAfterAnotherUntilTheEndMark) {
    struct {
        const char* what;
        // Each line is a two-byte link, a number with its low byte first, the content and a 0:
        // \x0a\x00 gives 10. The lengths are passed explicitly because the literals contain zeros.
        std::string bytes;  // the program after its load address
        std::vector<std::string> lines;
        // True only if a link with high byte 0 was reached; its low byte does not matter, so
        // \x99\x00 ends the second case. When the bytes run out first it is false: a line with a
        // complete number is still kept, while a cut link or number adds none.
        bool endMark;
    } cases[] = {
        {"two lines", std::string("\x0b\x08\x0a\x00\x99\x20\x22\x41\x22\x00\x11\x08\x14\x00\x80\x00\x00\x00", 18),
         {"10 PRINT \"A\"", "20 END"}, true},
        // Links are not followed: any value but a high byte of 0 goes on
        // to the next line.
        {"links of any value", std::string("\xff\xff\x01\x00\x80\x00\x34\x12\x02\x00\x80\x00\x99\x00", 14),
         {"1 END", "2 END"}, true},
        {"quote mode ends with the line", std::string("\x01\x01\x01\x00\x22\x00\x01\x01\x02\x00\x80\x00\x00\x00", 14),
         {"1 \"", "2 END"}, true},
        {"no lines", std::string("\x00\x00", 2), {}, true},
        {"nothing at all", "", {}, false},
        {"no end mark after the last line", std::string("\x01\x01\x0a\x00\x80\x00", 6), {"10 END"}, false},
        {"a line cut off", std::string("\x01\x01\x0a\x00\x80\x00\x01\x01\x14\x00\x99\x22\x41", 13),
         {"10 END", "20 PRINT\"A"}, false},
        {"a line number cut off", std::string("\x01\x01\x0a\x00\x80\x00\x01\x01\x14", 9), {"10 END"}, false},
        {"a link cut off", std::string("\x01\x01\x0a\x00\x80\x00\x01", 7), {"10 END"}, false},
    };
    for (const auto& c : cases) {
        const BasicProgram program = basicProgramOf(c.bytes);
        std::vector<std::string> lines;
        for (const BasicLine& line : program.lines) lines.push_back(shown(listedLine(line, Charset::Petscii)));
        // Comparing whole vectors also catches a line too many or too few.
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(program.endMark, c.endMark) << c.what;
    }
}

// Checks both ends of the token range and their neighbours. 255 has no keyword either, although a
// listing shows it as π.
TEST(BasicListing, KeywordsOfTokensOnly) {
    EXPECT_EQ(keywordOf(128), "END");
    EXPECT_EQ(keywordOf(203), "GO");
    EXPECT_EQ(keywordOf(204), "");
    EXPECT_EQ(keywordOf(127), "");
    EXPECT_EQ(keywordOf(255), "");
}

}  // namespace
