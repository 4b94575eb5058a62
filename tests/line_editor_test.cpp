// The answer being typed: each key's operation on the editor, and the keys
// that reach it through the console.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen_rows.h"
#include "scripted_console.h"

namespace {

// Keys for the editor: byte keys and scan keys in order.
struct Keys {
    // Open to the tests, which push glyph keys and ready-made keys straight onto it.
    std::vector<KeyText> list;
    // Makes one key of each byte, so "\x84\xe1" is two keys. Returning the object lets scripts
    // chain; the chain's result is copied into a case before the temporary it refers to is gone.
    Keys& type(std::string_view text) {
        for (char c : text) list.push_back(KeyText(1, c));
        return *this;
    }
    // Appends the byte as a plain one-byte key, the form a control key has here. A glyph with the
    // same byte has to be added through list instead.
    Keys& ctrl(int byte) {
        list.push_back(KeyText(1, static_cast<char>(byte)));
        return *this;
    }
    // Repeats the key, so press(scan::kLeft, 3) is three separate keys for the editor.
    Keys& press(uint8_t code, int times = 1) {
        for (int i = 0; i < times; ++i) list.push_back(scanKey(code));
        return *this;
    }
};

Keys type(std::string_view text) { return Keys().type(text); }

// A pattern that shows where each byte of a long line went.
Text pattern(size_t length) {
    Text t;
    // The letters repeat every 26 bytes and a row holds 80, so rows start on different letters:
    // byte 0 is A and byte 80 is C. A row shown twice or shifted by one therefore fails the
    // comparison.
    for (size_t i = 0; i < length; ++i) t += static_cast<char>('A' + i % 26);
    return t;
}

// The keys applied to a fresh editor: the text it holds then, and how many
// of the keys it refused (each a beep).
struct Edited {
    Text line;
    int beeps = 0;
};

// Feeds the keys straight to apply, with no console between, so nothing here handles Enter, a
// break or the screen. Insert mode is off at the start because the editor is new each time.
Edited edit(const Keys& keys) {
    LineEditor editor;
    Edited e;
    for (const auto& k : keys.list)
        if (editor.apply(k) == KeyEffect::Refused) ++e.beeps;
    // Read after the last key, wherever the edit position stands; moving left before the end must
    // not shorten the text.
    e.line = editor.text();
    return e;
}

struct Case {
    const char* name;
    Keys keys;
    Text line;
};

// Also demands that no key was refused. Scripts with a beeping key therefore go through edit
// directly or carry their own beep count.
void expectLines(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        const Edited e = edit(c.keys);
        EXPECT_EQ(e.line, c.line) << c.name;
        EXPECT_EQ(e.beeps, 0) << c.name;
    }
}

// Moving into the line and typing tells the two modes apart: X at the start of "abc" gives "Xbc"
// when overwriting and "Xabc" when inserting.
TEST(LineEditor, TypingOverwritesUnlessInsertIsOn) {
    expectLines({
        {"typed bytes", type("abc"), "abc"},
        {"nothing typed", Keys(), ""},
        {"Home then X replaces the first byte", type("abc").press(scan::kHome).type("X"), "Xbc"},
        {"overwrite runs on past the end", type("abc").press(scan::kHome).press(scan::kRight, 2).type("XYZ"), "abXYZ"},
        {"the edit position in the middle leaves the line whole", type("abcdef").press(scan::kLeft, 3), "abcdef"},
        {"the edit position at the start leaves the line whole", type("abcdef").press(scan::kHome), "abcdef"},
        {"Ins inserts", type("abc").press(scan::kHome).press(scan::kIns).type("XY"), "XYabc"},
        {"Ctrl-R inserts", type("abc").press(scan::kHome).ctrl(18).type("X"), "Xabc"},
        {"Ins twice overwrites again", type("abc").press(scan::kHome).press(scan::kIns, 2).type("X"), "Xbc"},
        {"bytes above 127", type("\x84\xe1\xff"), "\x84\xe1\xff"},
    });
}

TEST(LineEditor, CtrlLettersThatAreTyped) {
    // Leaves out the letters with another effect in these tests, such as 2 and 6 for word moves, 5
    // for erasing to the end, 8 for Backspace and 18 for insert mode.
    for (int b : {1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26}) {
        const Edited e = edit(type("a").ctrl(b).type("b"));
        EXPECT_EQ(e.line, "a" + Text(1, static_cast<char>(b)) + "b") << b;
        EXPECT_EQ(e.beeps, 0) << b;
    }
}

// A glyph of a control place typed as a character (U+2665 for 3, U+266A for
// 13, ...) is its byte in the line and never the control key.
TEST(LineEditor, TypedGlyphsOfControlBytesAreCharacters) {
    // Among these, 3, 8, 13 and 27 would break, delete, end the line or erase it if they came as
    // control keys, so a mix-up of glyph and control shows in the result.
    for (int b : {1, 3, 8, 13, 26, 27, 127}) {
        Keys keys = type("a");
        // Pushed onto the list because ctrl would make the control key of the same byte.
        keys.list.push_back(glyphKey(static_cast<uint8_t>(b)));
        keys.type("b");
        const Edited e = edit(keys);
        EXPECT_EQ(e.line, "a" + Text(1, static_cast<char>(b)) + "b") << b;
        EXPECT_EQ(e.beeps, 0) << b;
    }
}

// Which bytes of the answer are control bytes typed as themselves (r) and
// which came as characters (.): the mark stays with its byte through every
// edit.
TEST(LineEditor, ControlBytesTypedAsThemselvesKeepTheirMark) {
    // Both put byte 1 into the line, so the text alone cannot tell them apart; the difference is
    // in the marks.
    const KeyText raw = byteKey(1), glyph = glyphKey(1);
    struct {
        const char* name;
        std::vector<KeyText> keys;
        std::string marks;
    } cases[] = {
        {"each as typed", {raw, glyph, "a"}, "r.."},
        {"inserted before", {glyph, scanKey(scan::kHome), scanKey(scan::kIns), raw}, "r."},
        {"overwritten", {raw, byteKey(4), scanKey(scan::kHome), glyph}, ".r"},
        {"Backspace takes its mark", {raw, glyph, "a", scanKey(scan::kLeft), scanKey(scan::kLeft), byteKey(8)}, ".."},
        {"Del takes its mark", {raw, glyph, scanKey(scan::kHome), scanKey(scan::kDel)}, "."},
        {"Ctrl-End takes the marks", {raw, glyph, scanKey(scan::kLeft), scanKey(scan::kCtrlEnd), glyph}, "r."},
        {"Esc takes them all", {raw, raw, byteKey(27), glyph}, "."},
    };
    for (const auto& c : cases) {
        LineEditor editor;
        // The result of apply is not looked at, as only the marks matter here. In the Backspace
        // case two Lefts put the edit position on the glyph, and deleting the raw byte before it
        // has to leave "..", not "r.".
        for (const KeyText& key : c.keys) editor.apply(key);
        const TypedAnswer answer = editor.answer();
        // The marks are matched to bytes by index, so a differing count stops the test before they
        // are compared.
        ASSERT_EQ(answer.raw.size(), answer.text.size()) << c.name;
        std::string marks;
        for (const bool r : answer.raw) marks += r ? 'r' : '.';
        EXPECT_EQ(marks, c.marks) << c.name;
    }
}

// Backspace removes the byte before the edit position and steps back with it: in "abcd" with the
// position on c, b goes, and a typed X then replaces c to give "aXd". At the start there is no
// byte before, so the one under the position goes.
TEST(LineEditor, Deleting) {
    expectLines({
        {"Backspace at the end", type("abc").ctrl(8), "ab"},
        {"Backspace in the middle", type("abcd").press(scan::kLeft, 2).ctrl(8), "acd"},
        {"Backspace moves the edit position", type("abcd").press(scan::kLeft, 2).ctrl(8).type("X"), "aXd"},
        {"Backspace at the start deletes the byte under it", type("abc").press(scan::kHome).ctrl(8), "bc"},
        {"Backspace on an empty line", Keys().ctrl(8).type("a"), "a"},
        {"Del at the start", type("abc").press(scan::kHome).press(scan::kDel), "bc"},
        {"Del in the middle", type("abcd").press(scan::kLeft, 2).press(scan::kDel), "abd"},
        {"Del at the end", type("abc").press(scan::kDel), "abc"},
        {"Ctrl-End", type("abcdef").press(scan::kLeft, 3).press(scan::kCtrlEnd), "abc"},
        {"Ctrl-E", type("abcdef").press(scan::kLeft, 3).ctrl(5), "abc"},
        {"Ctrl-End at the start", type("abc").press(scan::kHome).press(scan::kCtrlEnd), ""},
        {"Esc", type("abc").ctrl(27).type("xy"), "xy"},
        {"Esc in the middle", type("abc").press(scan::kLeft).ctrl(27), ""},
        {"Ctrl-U", type("abc").ctrl(21), ""},
    });
}

// The byte typed after a move shows where the edit position landed. Left stops at the start, while
// Right at the end lengthens the line by a blank. Word moves stop at the first letter or digit of
// a word and skip signs, so two Ctrl-Left from the end of "ab.,cd" reach a; Ctrl-Right from the
// last word goes just past the end.
TEST(LineEditor, Moving) {
    expectLines({
        {"Left", type("abc").press(scan::kLeft, 2).type("X"), "aXc"},
        {"Ctrl-]", type("abc").ctrl(29).ctrl(29).type("X"), "aXc"},
        {"Left at the start stays", type("ab").press(scan::kHome).press(scan::kLeft).type("X"), "Xb"},
        {"Right", type("abc").press(scan::kHome).press(scan::kRight).type("X"), "aXc"},
        {"Ctrl-\\", type("abc").press(scan::kHome).ctrl(28).type("X"), "aXc"},
        {"Right at the end appends a blank", type("ab").press(scan::kRight), "ab "},
        {"Ctrl-\\ at the end appends a blank", type("ab").ctrl(28).ctrl(28).type("c"), "ab  c"},
        {"Ctrl-K", type("abc").ctrl(11).type("X"), "Xbc"},
        {"End", type("abc").press(scan::kHome).press(scan::kEnd).type("d"), "abcd"},
        {"Ctrl-N", type("abc").press(scan::kHome).ctrl(14).type("d"), "abcd"},
        {"Ctrl-Left", type("one two three").press(scan::kCtrlLeft).type("X"), "one two Xhree"},
        {"Ctrl-Left twice", type("one two three").press(scan::kCtrlLeft, 2).type("X"), "one Xwo three"},
        {"Ctrl-Left inside a word", type("one two").press(scan::kLeft).press(scan::kCtrlLeft).type("X"), "one Xwo"},
        {"Ctrl-B", type("one two").ctrl(2).type("X"), "one Xwo"},
        {"Ctrl-Left over signs", type("ab.,cd").press(scan::kCtrlLeft, 2).type("X"), "Xb.,cd"},
        {"Ctrl-Right", type("one two three").press(scan::kHome).press(scan::kCtrlRight).type("X"), "one Xwo three"},
        {"Ctrl-Right inside a word", type("one two").press(scan::kHome).press(scan::kRight).press(scan::kCtrlRight).type("X"),
         "one Xwo"},
        {"Ctrl-F", type("one two").press(scan::kHome).ctrl(6).type("X"), "one Xwo"},
        {"Ctrl-Right over signs", type("ab,;cd").press(scan::kHome).press(scan::kCtrlRight).type("X"), "ab,;Xd"},
        {"Ctrl-Right from the last word", type("one two").press(scan::kHome).press(scan::kCtrlRight, 2).type("X"),
         "one twoX"},
        {"digits are part of words", type("a1.b2").press(scan::kHome).press(scan::kCtrlRight).type("X"), "a1.X2"},
    });
}

// The count of blanks depends on the position: after 2 bytes Tab adds 6, after 7 it adds 1, and
// after 8 it adds a full 8 rather than none.
TEST(LineEditor, TabFillsToAMultipleOf8) {
    expectLines({
        {"Tab on an empty line", Keys().ctrl(9), Text(8, ' ')},
        {"Tab after two bytes", type("ab").ctrl(9).type("c"), "ab      c"},
        {"Tab after seven bytes", type("abcdefg").ctrl(9), "abcdefg "},
        {"Tab after eight bytes", type("abcdefgh").ctrl(9), "abcdefgh" + Text(8, ' ')},
        {"Tab inserts blanks in insert mode", type("ab").press(scan::kHome).press(scan::kIns).ctrl(9), Text(8, ' ') + "ab"},
    });
}

TEST(LineEditor, IgnoredKeysDoNothing) {
    Keys ignored;
    // Relies on the codes from F1 to F10 following one another. F11 and F12 lie apart from that
    // run and are added by hand.
    for (uint8_t f = scan::kF1; f <= scan::kF10; ++f) ignored.press(f);
    ignored.press(scan::kF11).press(scan::kF12).ctrl(10);
    for (const auto& k : ignored.list) {
        Keys keys = type("ab");
        keys.list.push_back(k);
        keys.type("c");
        const Edited e = edit(keys);
        // The key's last byte names the failing case. It is made unsigned before the int so that
        // codes above 127 print as positive numbers.
        EXPECT_EQ(e.line, "abc") << int(static_cast<uint8_t>(k.back()));
        EXPECT_EQ(e.beeps, 0) << int(static_cast<uint8_t>(k.back()));
    }
}

// A refused key leaves the text and the edit position alone, so the c typed next still lands after
// "ab", and the count is exactly one beep for the one key.
TEST(LineEditor, OtherKeysBeep) {
    Keys beeping;
    beeping.press(scan::kUp).press(scan::kDown).press(scan::kCtrlHome).press(scan::kPageUp).press(scan::kPageDown);
    beeping.ctrl(7).ctrl(12);
    for (const auto& k : beeping.list) {
        Keys keys = type("ab");
        keys.list.push_back(k);
        keys.type("c");
        const Edited e = edit(keys);
        EXPECT_EQ(e.line, "abc") << int(static_cast<uint8_t>(k.back()));
        EXPECT_EQ(e.beeps, 1) << int(static_cast<uint8_t>(k.back()));
    }
}

TEST(LineEditor, LineHoldsAtMost255Bytes) {
    // The limit counts bytes in the line, not keys pressed. Overwriting keeps the length and is
    // still accepted when the line is full, while a typed byte at the end or an insert would need
    // a 256th place.
    const Text full(kMaxLine, 'a');
    struct {
        const char* name;
        Keys keys;
        Text line;
        // Carried per case because expectLines would reject the refusals expected here.
        int beeps;
    } cases[] = {
        {"256th byte", type(full).type("b"), full, 1},
        {"256th byte is a Ctrl letter", type(full).ctrl(1), full, 1},
        {"insert into a full line", type(full).press(scan::kHome).press(scan::kIns).type("b"), full, 1},
        {"overwrite in a full line", type(full).press(scan::kHome).type("b"), "b" + Text(kMaxLine - 1, 'a'), 0},
        {"room again after a delete", type(full).ctrl(8).type("b"), Text(kMaxLine - 1, 'a') + "b", 0},
    };
    for (const auto& c : cases) {
        const Edited e = edit(c.keys);
        EXPECT_EQ(e.line, c.line) << c.name;
        EXPECT_EQ(e.beeps, c.beeps) << c.name;
    }
}

// The scripts are chosen so that both modes give different lines. After Backspace in "abcd" the
// line is "acd" with the position on c: X gives "aXcd" if insert mode lives on and "aXd" if it has
// ended.
TEST(LineEditor, WhichKeysEndInsertMode) {
    // Each script turns insert mode on, presses the key, then types X.
    expectLines({
        {"Left ends it", type("abcd").press(scan::kHome).press(scan::kRight).press(scan::kIns).press(scan::kLeft).type("X"),
         "Xbcd"},
        {"Right ends it", type("abcd").press(scan::kHome).press(scan::kIns).press(scan::kRight).type("X"), "aXcd"},
        {"Home ends it", type("abcd").press(scan::kIns).press(scan::kHome).type("X"), "Xbcd"},
        {"Ctrl-Left ends it", type("ab cd").press(scan::kIns).press(scan::kCtrlLeft).type("X"), "ab Xd"},
        {"Ctrl-Right ends it", type("ab cd").press(scan::kHome).press(scan::kIns).press(scan::kCtrlRight).type("X"),
         "ab Xd"},
        {"Ctrl-Enter ends it", type("abcd").press(scan::kHome).press(scan::kIns).ctrl(10).type("X"), "Xbcd"},
        {"Backspace keeps it", type("abcd").press(scan::kLeft, 2).press(scan::kIns).ctrl(8).type("X"), "aXcd"},
        {"Tab keeps it", type("ab").press(scan::kHome).press(scan::kIns).ctrl(9).type("X"), Text(8, ' ') + "Xab"},
        {"Del keeps it", type("abcd").press(scan::kHome).press(scan::kIns).press(scan::kDel).type("X"), "Xbcd"},
        {"Ctrl-T keeps it", type("abcd").press(scan::kHome).press(scan::kIns).ctrl(20).ctrl(20).type("X"), "Xabcd"},
        {"F1 keeps it", type("abcd").press(scan::kHome).press(scan::kIns).press(scan::kF1).type("X"), "Xabcd"},
    });
    // Kept out of the table because Up beeps, which expectLines does not allow. The refused key
    // still leaves insert mode on.
    EXPECT_EQ(edit(type("abcd").press(scan::kHome).press(scan::kIns).press(scan::kUp).type("X")).line, "Xabcd");
}

// The console's side: lineInput writes the prompt, hands the keys to a line
// editor and shows the answer as it is edited.
struct Prompted : ScriptedConsole {
    // The start row matters for scrolling: from kScrollRows a wrap or an Enter already moves the
    // screen.
    explicit Prompted(int startRow = 1) : ScriptedConsole(startRow) {}
    // The keys, Enter, and the line the editor returns.
    Text enter(const Keys& keys, std::string_view prompt = "") {
        // All keys are queued before lineInput runs and reads them, so the Enter queued last is
        // what lets it return. The console stays as it is afterwards, and a test can ask for
        // another line on the same screen.
        for (const auto& k : keys.list) host.press(k);
        host.type("\r");
        return console.lineInput(prompt);
    }
    // The status the run ends with; -1 when lineInput returned.
    int endStatus(const Keys& keys, std::string_view prompt = "") {
        // No Enter is added, so a script without a break runs out of input in the middle of the
        // answer.
        for (const auto& k : keys.list) host.press(k);
        try {
            console.lineInput(prompt);
        } catch (const ProgramEnd& e) {
            // The run's end arrives as an exception, which leaves the console intact for the test
            // to look at its rows.
            return e.status;
        }
        return -1;
    }
};

TEST(LineInput, InsertModeStartsOffOnEveryLine) {
    Prompted e;
    // Insert mode is turned on in an answer of its own. If it were carried over to the next line,
    // X at the start would give "Xabc".
    e.host.press(scanKey(scan::kIns));
    e.host.type("\r");
    e.console.lineInput("");
    EXPECT_EQ(e.enter(type("abc").press(scan::kHome).type("X")), "Xbc");
}

// Keys reach the editor through the console: a typed Ctrl letter and the
// glyph of a control place show as their bytes, never acting as controls;
// each key the editor refuses beeps.
TEST(LineInput, KeysReachTheEditor) {
    // The two byte keys are Ctrl letters that are typed; the three glyph keys share their bytes
    // with break, Enter and Esc, and would end or erase the answer if taken for those.
    for (const KeyText& key : {byteKey(1), byteKey(26), glyphKey(3), glyphKey(13), glyphKey(27)}) {
        Prompted e;
        Keys keys = type("a");
        keys.list.push_back(key);
        keys.type("b");
        // The last byte of the key is the one that belongs in the line, for byte keys and glyph
        // keys alike.
        const auto byte = static_cast<uint8_t>(key.back());
        EXPECT_EQ(e.enter(keys, "? "), "a" + Text(1, static_cast<char>(byte)) + "b") << int(byte);
        EXPECT_EQ(e.console.rowText(1), padded("? a" + Text(1, static_cast<char>(byte)) + "b")) << int(byte);
        EXPECT_EQ(e.host.beeps(), 0) << int(byte);
    }
    Prompted refused;
    // 255 bytes fill the line, so b is refused for lack of room and Up because it has no use here:
    // two beeps, and the text is unchanged.
    EXPECT_EQ(refused.enter(type(Text(kMaxLine, 'a')).type("b").press(scan::kUp)), Text(kMaxLine, 'a'));
    EXPECT_EQ(refused.host.beeps(), 2);
}

TEST(LineInput, PromptIsWrittenWithoutTheFitRule) {
    Prompted e;
    // Three columns are left from 78, so "abc" stays on row 1 and "de" runs on to row 2. A prompt
    // moved down whole would leave row 1 blank.
    e.console.locate(1, 78);
    EXPECT_EQ(e.enter(type("xy"), "abcde"), "xy");
    EXPECT_EQ(e.console.rowText(1), Text(77, ' ') + "abc");
    EXPECT_EQ(e.console.rowText(2), padded("dexy"));
    EXPECT_EQ(e.console.cursorRow(), 3);
    EXPECT_EQ(e.console.cursorColumn(), 1);
}

TEST(LineInput, RowShowsTheEditedLine) {
    struct {
        const char* name;
        Keys keys;
        const char* shown;
    } cases[] = {
        {"typed", type("abc"), "? abc"},
        {"Del moves the tail left", type("abcdef").press(scan::kHome).press(scan::kDel), "? bcdef"},
        {"Backspace moves the tail left", type("abcdef").press(scan::kLeft, 2).ctrl(8), "? abcef"},
        {"Ctrl-End blanks the tail", type("abcdef").press(scan::kLeft, 3).press(scan::kCtrlEnd), "? abc"},
        {"Esc keeps the prompt", type("abcdef").ctrl(27), "? "},
        {"Esc then a shorter line", type("abcdef").ctrl(27).type("xy"), "? xy"},
        {"insert moves the tail right", type("abc").press(scan::kHome).press(scan::kIns).type("X"), "? Xabc"},
        {"overwrite", type("abc").press(scan::kHome).type("X"), "? Xbc"},
        {"Right at the end", type("ab").press(scan::kRight).type("c"), "? ab c"},
    };
    for (const auto& c : cases) {
        // A new console per case keeps one case's row from standing under the next.
        Prompted e;
        e.enter(c.keys, "? ");
        EXPECT_EQ(e.console.rowText(1), padded(c.shown)) << c.name;
        // The cursor lands on row 2 after Enter, and nothing of a longer earlier state may be left
        // there.
        EXPECT_EQ(e.console.rowText(2), padded("")) << c.name;
        EXPECT_EQ(e.console.cursorRow(), 2) << c.name;
        EXPECT_EQ(e.console.cursorColumn(), 1) << c.name;
    }
}

TEST(LineInput, LongLineWrapsOntoTheNextRow) {
    const Text line = pattern(100);
    Prompted e;
    // Home leaves the edit position on row 1 when Enter comes. The cursor must still go below the
    // end of the answer, to row 3, or later output would write over row 2.
    EXPECT_EQ(e.enter(type(line).press(scan::kHome)), line);
    EXPECT_EQ(e.console.rowText(1), line.substr(0, 80));
    EXPECT_EQ(e.console.rowText(2), padded(line.substr(80)));
    EXPECT_EQ(e.console.cursorRow(), 3);
    EXPECT_EQ(e.console.cursorColumn(), 1);

    Prompted deleted;
    // One byte less at the front pulls the text across the row border: byte 80 moves from the
    // start of row 2 to the end of row 1, and 19 bytes remain below.
    EXPECT_EQ(deleted.enter(type(line).press(scan::kHome).press(scan::kDel)), line.substr(1));
    EXPECT_EQ(deleted.console.rowText(1), line.substr(1, 80));
    EXPECT_EQ(deleted.console.rowText(2), padded(line.substr(81)));

    Prompted erased;
    // The erased answer had reached row 2, so that row has to be blanked as well, and Enter then
    // goes there and not to row 3.
    EXPECT_EQ(erased.enter(type(line).ctrl(27).type("xy")), "xy");
    EXPECT_EQ(erased.console.rowText(1), padded("xy"));
    EXPECT_EQ(erased.console.rowText(2), padded(""));
    EXPECT_EQ(erased.console.cursorRow(), 2);
}

TEST(LineInput, PromptFillingARowStartsTheLineOnTheNext) {
    Prompted e;
    // The 80 bytes of prompt use up row 1, so the answer starts in column 1 of row 2.
    EXPECT_EQ(e.enter(type("ab"), Text(kColumns, '>')), "ab");
    EXPECT_EQ(e.console.rowText(1), Text(kColumns, '>'));
    EXPECT_EQ(e.console.rowText(2), padded("ab"));
    EXPECT_EQ(e.console.cursorRow(), 3);

    Prompted empty;
    EXPECT_EQ(empty.enter(Keys(), Text(kColumns, '>')), "");
    // With nothing typed, the move to row 2 caused by the full prompt row is the line end itself.
    // Enter must not add a blank row.
    EXPECT_EQ(empty.console.cursorRow(), 2);
    EXPECT_EQ(empty.console.rowText(2), padded(""));
}

TEST(LineInput, LongLineAtTheBottomScrollsAndStaysEditable) {
    const Text line = pattern(100);
    // Starts on the last row that scrolls, with a text on row 25 to prove that scrolling leaves
    // that row alone.
    Prompted e(kScrollRows);
    e.console.locate(25, 1);
    e.console.put("status");
    e.console.locate(kScrollRows, 1);
    EXPECT_EQ(e.enter(type(line).press(scan::kHome).type("#")), "#" + line.substr(1));
    // The wrap moves the answer's first row from 24 to 23, and the Enter moves it on to 22. The #
    // typed after Home has to follow the first move and replace the byte at the new place.
    EXPECT_EQ(e.console.rowText(22), "#" + line.substr(1, 79));
    EXPECT_EQ(e.console.rowText(23), padded(line.substr(80)));
    EXPECT_EQ(e.console.rowText(24), padded(""));
    EXPECT_EQ(e.console.rowText(25), padded("status"));
    EXPECT_EQ(e.console.cursorRow(), kScrollRows);
    EXPECT_EQ(e.console.cursorColumn(), 1);
}

TEST(LineInput, LongLineAtTheBottomShrinks) {
    Prompted e(kScrollRows);
    EXPECT_EQ(e.enter(type(pattern(100)).ctrl(27).type("xy")), "xy");
    // The wrap had already moved the start of the answer to row 23. It stays there when the text
    // shrinks to one row.
    EXPECT_EQ(e.console.rowText(23), padded("xy"));
    EXPECT_EQ(e.console.rowText(24), padded(""));
    EXPECT_EQ(e.console.cursorRow(), kScrollRows);
    // The wrap is the one scroll. Enter goes from row 23 to row 24, which is free by then.
    EXPECT_EQ(e.console.scrollCount(), 1);
}

// A line edited on row 25 continues on row 24 once rows 1-24 have moved up;
// it must show once, and only the wrap and the Enter move the screen.
TEST(LineInput, LongLineOnRow25ShowsOnce) {
    const Text line = pattern(85);
    Prompted e;
    e.console.locate(25, 1);
    // 85 bytes put 80 on row 25 and 5 on row 24, and xyz follows them there. Each of those last
    // keys redraws the answer, which must not scroll again.
    EXPECT_EQ(e.enter(type(line).type("xyz")), line + "xyz");
    EXPECT_EQ(e.console.rowText(25), line.substr(0, 80));
    // The tail stood on row 24 until Enter moved rows 1-24 up by one.
    EXPECT_EQ(e.console.rowText(23), padded(line.substr(80) + "xyz"));
    // A further copy of the tail would show here if redrawing had moved the screen once more.
    EXPECT_EQ(e.console.rowText(22), padded(""));
    EXPECT_EQ(e.console.cursorRow(), kScrollRows);
    EXPECT_EQ(e.console.cursorColumn(), 1);
    EXPECT_EQ(e.console.scrollCount(), 2);
}

TEST(LineInput, CtrlTTogglesTheLabelLine) {
    Prompted e;
    // Ctrl-T in the middle of typing neither enters the line nor moves the edit position, so c
    // still follows b.
    EXPECT_EQ(e.enter(type("ab").ctrl(20).type("c")), "abc");
    EXPECT_TRUE(e.console.labelsShown());
    EXPECT_NE(e.console.rowText(25), padded(""));
    EXPECT_EQ(e.host.beeps(), 0);
    // The labels stay on between the two answers, so one more Ctrl-T turns them off.
    EXPECT_EQ(e.enter(Keys().ctrl(20)), "");
    EXPECT_FALSE(e.console.labelsShown());
    // The labels do not turn a line program into a full-screen one.
    EXPECT_FALSE(e.console.fullScreen());
}

TEST(LineInput, TheFrameNamesTheAnswer) {
    // An answer behind a prompt on row 3 that wraps onto row 4 and is cut
    // back to row 3: the frame holds the editor as it stands and where the
    // answer starts.
    struct AnswerHost : ScriptedHost {
        std::vector<std::optional<ShownAnswer>> answers;
        // Keeps the answer of each presented frame, in order, so the test can look back at states
        // the console has since left.
        void present(const Frame& frame) override {
            ScriptedHost::present(frame);
            answers.push_back(frame.answer);
        }
    } host;
    Console console(host);
    console.locate(3, 1);
    // With the two cells of the prompt, 85 bytes take 87 cells and reach onto row 4. Seven
    // Backspaces leave 78 bytes, or 80 cells, which just fill row 3.
    host.type(std::string(85, 'x'));
    host.type("\b\b\b\b\b\b\b\r");  // back onto row 3
    console.lineInput("? ");
    for (const auto& answer : host.answers) {
        // Runs before show() is called, since the frame names no answer once lineInput is done.
        // The optional has to hold a value before its row and column are read.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->row, 3);
        EXPECT_EQ(answer->column, 3);
    }
    EXPECT_EQ(host.answers.front()->editor.text(), "");
    // The first frame shows the bare prompt and each key adds one, so index 85 is the frame after
    // the 85th x.
    EXPECT_EQ(host.answers[85]->editor.text(), std::string(85, 'x'));
    EXPECT_EQ(host.answers[85]->editor.cursor(), 85u);
    // Counted from column 1 of the answer's first row, the prompt included: 2 + 85.
    EXPECT_EQ(host.answers[85]->cellsToEnd(), 87);
    EXPECT_EQ(host.answers.back()->cellsToEnd(), kColumns);
    console.show();
    EXPECT_FALSE(console.frame().answer);
}

TEST(LineInput, BreakEndsTheRun) {
    // A typed break is the user's own end; input that runs out is not.
    struct {
        const char* name;
        Keys keys;
        // What endStatus should return: 0 for a break the user typed, 1 when the keys run out.
        int status;
    } cases[] = {
        {"Ctrl-C", type("ab").press(scan::kHome).ctrl(3), 0},
        {"Ctrl-Break", type("ab").press(scan::kLeft).press(scan::kBreak), 0},
        {"end of input", type("ab").press(scan::kHome), 1},
    };
    for (const auto& c : cases) {
        Prompted e;
        EXPECT_EQ(e.endStatus(c.keys, "? "), c.status) << c.name;
        // The edit position was moved back into the answer first, so this shows that *Break* goes
        // after the end of the text and not over it.
        EXPECT_EQ(e.console.rowText(1), padded("? ab*Break*")) << c.name;
        EXPECT_EQ(e.console.rowText(2), padded("")) << c.name;
    }
}

TEST(LineInput, BreakShowsTheEndPromptWhenInteractive) {
    Prompted e;
    e.host.setInteractive(true);
    // The x queued after the break gives the end prompt a key to take; it must not turn up in the
    // answer on row 1.
    EXPECT_EQ(e.endStatus(type("ab").ctrl(3).type("x"), "? "), 0);
    EXPECT_EQ(e.console.rowText(1), padded("? ab*Break*"));
    // rfind from position 0 can match only at the very start, so this checks how the row begins
    // and leaves the rest of it open.
    EXPECT_EQ(e.console.rowText(2).rfind("Hit any key to return to system", 0), 0u) << e.console.rowText(2);
}

}  // namespace
