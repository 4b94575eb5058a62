// The notation of PETSCII control codes, and text files as lines.
#include "c64/petscii_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Renders a line the way a program would print it, so that cases can compare plain strings. The
// bytes and their character sets travel as two separate runs, which the glyphs read together. The
// strings hold char, hence the casts to unsigned bytes.
std::string shown(const PlainLine& line, TextEncoding encoding = TextEncoding::Utf8) {
    std::string out;
    Glyphs::of(encoding).append(out, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                                {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    return out;
}

// Goes through all 256 byte values, so a code missing from the table is checked as well: it must
// come out as its value in hexadecimal.
TEST(PetsciiText, EveryControlCodeHasItsNotation) {
    // The names listings of C64 programs use; every other control code as
    // its value.
    const std::vector<std::pair<int, const char*>> named = {
        {5, "{wht}"},    {8, "{dish}"},   {9, "{ensh}"},   {13, "{return}"}, {14, "{swlc}"},  {17, "{down}"},
        {18, "{rvon}"},  {19, "{home}"},  {20, "{del}"},   {28, "{red}"},    {29, "{rght}"},  {30, "{grn}"},
        {31, "{blu}"},   {129, "{orng}"}, {133, "{f1}"},   {134, "{f3}"},    {135, "{f5}"},   {136, "{f7}"},
        {137, "{f2}"},   {138, "{f4}"},   {139, "{f6}"},   {140, "{f8}"},    {141, "{sret}"}, {142, "{swuc}"},
        {144, "{blk}"},  {145, "{up}"},   {146, "{rvof}"}, {147, "{clr}"},   {148, "{inst}"}, {149, "{brn}"},
        {150, "{lred}"}, {151, "{gry1}"}, {152, "{gry2}"}, {153, "{lgrn}"},  {154, "{lblu}"}, {155, "{gry3}"},
        {156, "{pur}"},  {157, "{left}"}, {158, "{yel}"},  {159, "{cyn}"},
    };
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        // Control codes fill two blocks of 32, 0 to 31 and 128 to 159. The bytes between and above
        // them print.
        EXPECT_EQ(isControlCode(byte), b < 32 || (b >= 128 && b < 160)) << b;
        if (!isControlCode(byte)) continue;
        std::string want;
        for (const auto& [code, text] : named)
            if (code == b) want = text;
        // No name was found in the table, so the value form is expected: two lower-case digits
        // with a leading zero, as 130 gives {$82}. That is five characters and the closing zero,
        // which fits the buffer.
        if (want.empty()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "{$%02x}", b);
            want = hex;
        }
        EXPECT_EQ(controlCodeText(byte), want) << b;
    }
    // Written out by hand, so that a mistake in the format string of the loop cannot hide the same
    // mistake in the code.
    EXPECT_EQ(controlCodeText(0), "{$00}");
    EXPECT_EQ(controlCodeText(130), "{$82}");
    // This function gives the value of whatever byte it gets, printable or not, and ignores names:
    // 13 is {$0d} here but {return} from controlCodeText.
    EXPECT_EQ(byteValueText(204), "{$cc}");
    EXPECT_EQ(byteValueText(13), "{$0d}");
}

// The set decides what a printable byte looks like: $D3 is a heart in one set and a capital S in
// the other. The encoding decides whether that can be written; in plain ASCII the heart becomes a
// dot, while the notation of control codes is ASCII already and stays whole.
TEST(PetsciiText, PrintableBytesInTheSetControlCodesInPlainAscii) {
    struct {
        std::string bytes;
        Charset set;
        TextEncoding encoding;
        const char* text;
    } cases[] = {
        {"HI!", Charset::Petscii, TextEncoding::Utf8, "HI!"},
        {"A\xd3\x5e\xff", Charset::Petscii, TextEncoding::Utf8, "A♥↑π"},
        {"A\xd3", Charset::PetsciiLower, TextEncoding::Utf8, "aS"},
        {"\xa0", Charset::Petscii, TextEncoding::Utf8, " "},
        // The notation's letters stay letters where the set shows
        // graphics at their bytes.
        {"\x05\x93", Charset::Petscii, TextEncoding::Utf8, "{wht}{clr}"},
        {"\x05\x93", Charset::PetsciiLower, TextEncoding::Utf8, "{wht}{clr}"},
        {"\x1b[2J", Charset::Cp437, TextEncoding::Utf8, "{$1b}[2J"},
        {"A\xd3\x05", Charset::Petscii, TextEncoding::Ascii, "A.{wht}"},
    };
    for (const auto& c : cases) {
        PlainLine line;
        // Bytes are added one at a time, each with its set. The cast keeps $D3 at 211 where char
        // is signed.
        for (char b : c.bytes) addPetscii(line, static_cast<uint8_t>(b), c.set);
        EXPECT_EQ(shown(line, c.encoding), c.text) << c.bytes;
    }
}

// Byte 13 closes a line rather than separating two, so one at the end of the file opens no empty
// line after it, and an empty file has no lines. Two in a row do give an empty line. Bytes 10 and
// 141 end nothing and appear as notation.
TEST(PetsciiText, ByteThirteenEndsALine) {
    struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"HELLO", {"HELLO"}},
        {"HELLO\r", {"HELLO"}},
        {"ONE\rTWO\r", {"ONE", "TWO"}},
        {"\r\rX", {"", "", "X"}},
        {"A  \r", {"A  "}},  // the file's blanks are kept
        {std::string("\x8d\n\0", 3), {"{sret}{$0a}{$00}"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        // Each line is rendered before the comparison, so its blanks and control codes count too.
        for (const PlainLine& line : textLines(c.bytes, Charset::Petscii)) got.push_back(shown(line));
        EXPECT_EQ(got, c.lines) << c.bytes;
    }
}

}  // namespace
