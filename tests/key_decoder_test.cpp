// Terminal and pipe bytes to keys, whole and split across reads.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes an int so the tables can give bytes as decimal codes; the cast keeps codes above 127, such
// as 196, as the single char of that bit pattern.
KeyText b(int byte) { return KeyText(1, static_cast<char>(byte)); }

// Every key in bytes, fed in one piece and then with the input over.
std::vector<KeyText> decodeAll(std::string_view bytes, bool lineInput = false) {
    KeyDecoder d(lineInput);
    d.feed(bytes);
    std::vector<KeyText> keys;
    while (auto k = d.next(false)) keys.push_back(*k);
    while (auto k = d.next(true)) keys.push_back(*k);
    // Keys from both passes stand in one list, so a case cannot tell which pass gave a key. A
    // trailing ESC, as in "a\x1b", comes out of the second pass, once next(true) says no more
    // input follows.
    return keys;
}

// The same bytes arriving one read at a time, each read followed by a
// look for keys before the wait for more runs out.
std::vector<KeyText> decodeSplit(std::string_view bytes, bool lineInput = false) {
    KeyDecoder d(lineInput);
    std::vector<KeyText> keys;
    for (char c : bytes) {
        // The view covers just the loop's own copy of one byte, so a sequence such as ESC [ A
        // reaches the decoder in three feeds with a look for keys after each.
        d.feed(std::string_view(&c, 1));
        while (auto k = d.next(false)) keys.push_back(*k);
    }
    while (auto k = d.next(true)) keys.push_back(*k);
    return keys;
}

struct Case {
    const char* name;
    // Built from a C literal, so the bytes of a case end at the first NUL.
    std::string bytes;
    std::vector<KeyText> keys;
};

const std::vector<Case>& terminalCases() {
    // Built on the first call and shared by reference, so the whole and the split test run over
    // exactly the same cases.
    static const std::vector<Case> cases = {
        {"plain letters", "aQ", {b('a'), b('Q')}},
        {"enter and backspaces", "\r\x7f\x08", {b(13), b(8), b(8)}},
        {"line feed is ctrl-enter", "\n", {b(10)}},
        {"ctrl-c is a key", "\x03", {b(3)}},
        {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {scanKey(72), scanKey(80), scanKey(77), scanKey(75)}},
        {"application arrows", "\x1bOA\x1bOD", {scanKey(72), scanKey(75)}},
        {"home and end forms", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1b[7~\x1b[8~",
         {scanKey(71), scanKey(79), scanKey(71), scanKey(79), scanKey(71), scanKey(71), scanKey(79)}},
        {"ins del pages", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {scanKey(82), scanKey(83), scanKey(73), scanKey(81)}},
        {"function keys", "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~\x1b[[A",
         {scanKey(59), scanKey(62), scanKey(63), scanKey(68), scanKey(133), scanKey(134), scanKey(59)}},
        {"ctrl with arrows home end", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F",
         {scanKey(115), scanKey(116), scanKey(119), scanKey(117)}},
        {"rxvt ctrl keys", "\x1bOd\x1bOc\x1b[7^\x1b[8^", {scanKey(115), scanKey(116), scanKey(119), scanKey(117)}},
        {"shift arrow is the arrow", "\x1b[1;2A", {scanKey(72)}},
        {"unknown sequence is dropped", "\x1b[200~x", {b('x')}},
        {"esc before a letter", "\x1bq", {b(27), b('q')}},
        {"lone esc at the end", "a\x1b", {b('a'), b(27)}},
        {"two escs", "\x1b\x1b", {b(27), b(27)}},
        {"utf-8 glyphs become their bytes", "\xc3\xa9\xe2\x94\x80", {b(130), b(196)}},
        // The glyphs of control places are characters, never the controls.
        {"glyphs of control bytes are typed characters", "\xe2\x96\xba\xe2\x99\xa5\xe2\x86\x92\xe2\x8c\x82",
         {glyphKey(16), glyphKey(3), glyphKey(26), glyphKey(127)}},
        {"a character without a glyph keeps its place", "\xe2\x82\xacz", {b(0), b('z')}},
        {"bytes that are not utf-8 are no character", "\xff\xc0\xaf\xed\xa0\x80",
         {b(0), b(0), b(0), b(0), b(0), b(0)}},
    };
    return cases;
}

TEST(KeyDecoder, TerminalSequences) {
    for (const auto& c : terminalCases()) {
        EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.name;
    }
}

// Fails if a prefix is given out too early: after the first byte of ESC [ A, next(false) has to
// hold the ESC back instead of returning key 27.
TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
    for (const auto& c : terminalCases()) {
        EXPECT_EQ(decodeSplit(c.bytes), c.keys) << c.name;
    }
}

TEST(KeyDecoder, LoneEscWaitsUntilTheWaitIsOver) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.next(false));
    EXPECT_TRUE(d.partial());
    // The same ESC that next(false) held back becomes key 27 once the wait is over, and nothing
    // partial stays behind.
    EXPECT_EQ(d.next(true), b(27));
    EXPECT_FALSE(d.partial());
}

TEST(KeyDecoder, PartialSequenceCompletedByALaterRead) {
    KeyDecoder d;
    d.feed("\x1b[1;");
    EXPECT_FALSE(d.next(false));
    // The first read ends inside the parameters, so the decoder has to keep "ESC [ 1 ;" and join
    // "5C" to it for Ctrl-Right, 116.
    d.feed("5C");
    EXPECT_EQ(d.next(false), scanKey(116));
}

TEST(KeyDecoder, RedirectedInputEndsLinesWithLineFeeds) {
    // The CR LF after "2" gives one 13, and the LF after it gives another for the empty line.
    // Split reads must agree, though the CR then arrives before its LF is known.
    std::vector<KeyText> keys = {b('1'), b('8'), b(13), b('2'), b(13), b(13), b('x'), b(13)};
    EXPECT_EQ(decodeAll("18\n2\r\n\nx\r", true), keys);
    EXPECT_EQ(decodeSplit("18\n2\r\n\nx\r", true), keys);
}

}  // namespace
