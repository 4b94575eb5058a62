// Number conversion and the byte-string operations.
#include "host/text.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "test_image.h"

namespace {

// Blanks, tabs and line ends are skipped inside a decimal number, and reading stops at the first
// character that cannot continue it: "1.2.3" gives 1.2, "1E" gives 1, and text without a leading
// number gives 0. Behind "&H" a blank ends the number, so "&H 12" is 0. A bare "&" reads octal:
// "&17" is 1 * 8 + 7 = 15, while "&18" stops at the 8 and gives 1.
TEST(Primitives, NumberValue) {
    struct {
        std::string text;
        double value;
    } cases[] = {
        {" 1 8", 18},        {"18x", 18},          {"x18", 0},           {"", 0},
        {"-3", -3},          {"+5", 5},            {"- 3", -3},          {"2.5E1", 25},
        {"2.5e1", 25},       {"1D2", 100},         {"1d2", 100},         {"1 E 2", 100},
        {"2E-1", 0.2},       {"2E+1", 20},         {"1E", 1},            {"18.5", 18.5},
        {".5", 0.5},         {"5.", 5},            {"1.2.3", 1.2},       {"1\t2\n3\r4", 1234},
        {"-", 0},            {".", 0},             {"12-3", 12},         {"&H12", 18},
        {"&h1f", 31},        {"&H7Fz", 127},       {"&H 12", 0},         {"&O17", 15},
        {"&o17", 15},        {"&17", 15},          {"&18", 1},           {"&", 0},
        {" &H10", 16},       {"1e308", 1e308},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(numberValue(c.text), c.value) << '"' << c.text << '"';
}

// Too large a number raises run error 6 instead of becoming infinity, whether the size comes from
// an exponent, from plain digits or from hex: 300 digits F are about 2^1200, and a double ends
// below 2^1024.
TEST(Primitives, NumberValueBeyondADoubleOverflows) {
    for (const std::string& text : std::vector<std::string>{"1e400", "-1E400", "1D999", "1" + std::string(400, '0'), "&H" + std::string(300, 'F')})
        EXPECT_EQ(runErrorOf([&] { numberValue(text); }), 6) << text;
}

// The range is checked after rounding, so the limits are not symmetric: 32767.5 goes to the even
// 32768 and overflows, while -32768.5 goes to the even -32768 and still fits. -32768.6 rounds to
// -32769 and fails.
TEST(Primitives, ToIntegerRoundsHalvesToEven) {
    struct {
        double value;
        int integer;  // unused when error is set
        int error;
    } cases[] = {
        {18, 18, 0},         {18.5, 18, 0},         {19.5, 20, 0},        {-0.5, 0, 0},
        {0.5, 0, 0},         {1.5, 2, 0},           {2.5, 2, 0},          {3.5, 4, 0},
        {-2.5, -2, 0},       {-3.5, -4, 0},         {2.4, 2, 0},          {2.6, 3, 0},
        {-2.6, -3, 0},       {32767.4, 32767, 0},   {32767.5, 0, 6},      {32768, 0, 6},
        {-32768.5, -32768, 0}, {-32768, -32768, 0}, {-32768.6, 0, 6},     {-32769, 0, 6},
        {1e10, 0, 6},
    };
    for (const auto& c : cases) {
        // runErrorOf gives 0 when nothing is raised, so a value wrongly accepted fails here too.
        if (c.error) {
            EXPECT_EQ(runErrorOf([&] { toInteger(c.value); }), c.error) << c.value;
        } else {
            EXPECT_EQ(toInteger(c.value), c.integer) << c.value;
        }
    }
}

// Both conversions in a row, as for typed input: the text becomes a double first, and only then is
// it rounded, so "19.5" gives 20.
TEST(Primitives, TypedNumbersToIntegers) {
    struct {
        const char* text;
        int integer;
    } cases[] = {{" 1 8", 18}, {"18x", 18}, {"x18", 0}, {"", 0}, {"-3", -3}, {"2.5E1", 25}, {"&H12", 18},
                 {"18.5", 18}, {"19.5", 20}, {"-0.5", 0}, {"32767.4", 32767}, {"-32768.5", -32768}};
    for (const auto& c : cases) EXPECT_EQ(toInteger(numberValue(c.text)), c.integer) << c.text;
    // The text itself converts without error; the overflow comes from rounding to 32768.
    EXPECT_EQ(runErrorOf([] { toInteger(numberValue("32767.5")); }), 6);
}

// A number that is not negative has a blank where the minus sign would stand, and formatNumber
// adds one more blank behind. 175531 shows that neither is held to the 16-bit range of toInteger.
TEST(Primitives, NumberTexts) {
    struct {
        long n;
        const char* number;
        const char* item;
    } cases[] = {
        {0, " 0", " 0 "},         {7, " 7", " 7 "},         {-7, "-7", "-7 "},
        {10, " 10", " 10 "},      {-1, "-1", "-1 "},        {32767, " 32767", " 32767 "},
        {-32768, "-32768", "-32768 "}, {175531, " 175531", " 175531 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.n), c.number) << c.n;
        EXPECT_EQ(formatNumber(c.n), c.item) << c.n;
    }
}

// Positions are 1-based. A count reaching past the end is cut to what is there, and a start behind
// the end gives an empty text; only a start below 1 or a negative count raises error 5.
TEST(Primitives, SubstringLeftAndRight) {
    EXPECT_EQ(substring("hello", 2, 3), "ell");
    EXPECT_EQ(substring("hello", 1, 5), "hello");
    EXPECT_EQ(substring("hello", 5, 10), "o");
    EXPECT_EQ(substring("hello", 6, 1), "");
    EXPECT_EQ(substring("hello", 200, 1), "");
    EXPECT_EQ(substring("hello", 2, 0), "");
    EXPECT_EQ(substring("", 1, 1), "");
    // The length is given because a plain literal would end at its zero byte; the zero must
    // survive as an ordinary character.
    EXPECT_EQ(substring(std::string("a\0b", 3), 2, 2), std::string("\0b", 2));
    EXPECT_EQ(runErrorOf([] { substring("hello", 0, 1); }), 5);
    EXPECT_EQ(runErrorOf([] { substring("hello", -1, 1); }), 5);
    EXPECT_EQ(runErrorOf([] { substring("hello", 1, -1); }), 5);

    struct {
        int count;
        const char* left;
        const char* right;
    } cases[] = {{0, "", ""}, {2, "he", "lo"}, {5, "hello", "hello"}, {9, "hello", "hello"}};
    for (const auto& c : cases) {
        EXPECT_EQ(leftPart("hello", c.count), c.left) << c.count;
        EXPECT_EQ(rightPart("hello", c.count), c.right) << c.count;
    }
    EXPECT_EQ(runErrorOf([] { leftPart("hello", -1); }), 5);
    EXPECT_EQ(runErrorOf([] { rightPart("hello", -1); }), 5);
}

// The result counts from the beginning of the text, not from start: "ab" in "abab" from 2 is found
// at 3. An empty pattern is found at start itself while start lies within the text, so 5 in
// "hello" gives 5, but 6 gives 0, as does an empty text.
TEST(Primitives, FindText) {
    struct {
        int start;
        const char* text;
        const char* pattern;
        int found;
    } cases[] = {
        {1, "hello", "l", 3},  {4, "hello", "l", 4},     {5, "hello", "l", 0},  {1, "hello", "x", 0},
        {1, "hello", "lo", 4}, {1, "hello", "hello!", 0}, {2, "abab", "ab", 3}, {1, "Hello", "h", 0},
        {9, "hello", "l", 0},  {1, "", "a", 0},           {1, "", "", 0},       {1, "hello", "", 1},
        {3, "hello", "", 3},   {5, "hello", "", 5},       {6, "hello", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findText(c.start, c.text, c.pattern), c.found) << c.start << " '" << c.text << "' '" << c.pattern << "'";
    EXPECT_EQ(runErrorOf([] { findText(0, "hello", "l"); }), 5);
    // The start is checked even when the text is empty and nothing could be found.
    EXPECT_EQ(runErrorOf([] { findText(-1, "", "a"); }), 5);
}

TEST(Primitives, ByteTexts) {
    EXPECT_EQ(repeatByte(0, 'A'), "");
    EXPECT_EQ(repeatByte(3, 'A'), "AAA");
    EXPECT_EQ(repeatByte(2, 0), std::string(2, '\0'));
    EXPECT_EQ(repeatByte(2, 160), "\xa0\xa0");
    EXPECT_EQ(runErrorOf([] { repeatByte(-1, 'A'); }), 5);

    EXPECT_EQ(byteText(0), std::string(1, '\0'));
    EXPECT_EQ(byteText(65), "A");
    EXPECT_EQ(byteText(255), "\xff");
    EXPECT_EQ(runErrorOf([] { byteText(-1); }), 5);
    EXPECT_EQ(runErrorOf([] { byteText(256); }), 5);

    // Bytes from 128 up must come back as 128 to 255, not as the negative values a signed char
    // would give.
    EXPECT_EQ(firstByte("A"), 65);
    EXPECT_EQ(firstByte("\xa0x"), 160);
    EXPECT_EQ(firstByte("\xff"), 255);
    EXPECT_EQ(firstByte(std::string(1, '\0')), 0);
    EXPECT_EQ(runErrorOf([] { firstByte(""); }), 5);

    EXPECT_EQ(upperCase("abcxyz"), "ABCXYZ");
    // @ and [ border the capitals, ` and { the small letters, so a range wrong by one shows here.
    EXPECT_EQ(upperCase("AZ09@[`{~ "), "AZ09@[`{~ ");
    EXPECT_EQ(upperCase("\x84\xe4\xa0\xff"), "\x84\xe4\xa0\xff");
    EXPECT_EQ(upperCase(std::string("\0a", 2)), std::string("\0A", 2));
}

// Two small hex digits for each byte, with the leading zero kept.
TEST(Primitives, HexText) {
    EXPECT_EQ(hexText(""), "");
    EXPECT_EQ(hexText(std::string("\0\x01\x09\x0a\x7f\x80\xa0\xff", 8)), "0001090a7f80a0ff");
}

TEST(Primitives, AssignFixedPadsOrCuts) {
    struct {
        const char* text;
        const char* field;
    } cases[] = {{"ab", "ab   "}, {"abcdefg", "abcde"}, {"", "     "}, {"abcde", "abcde"}, {"\xa0\xff", "\xa0\xff   "}};
    for (const auto& c : cases) {
        std::array<uint8_t, 5> field;
        // The field starts out full of x, so a byte that assignFixed leaves unwritten shows up in
        // the comparison.
        field.fill('x');
        assignFixed(c.text, field);
        EXPECT_EQ(std::string(field.begin(), field.end()), c.field) << c.text;
    }
}

}  // namespace
