// zanto through a scripted console: its lines, the name field written, and
// the runs that end without writing.
#include "renamer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "program_run.h"
#include "console/scripted_host.h"
#include "test_image.h"

namespace {

// The tests run the renamer on disk images in a temporary folder with scripted keys, and between
// them check the exit status, the text printed and the bytes left on disk. The fixture first
// writes a fresh game.d64 named GAMES; a test then passes a command tail and keys to rename(). The
// expected name is mostly built by field() and compared with the 16 bytes that nameField() cuts
// out of the image. Tests that need special keys or an interactive keyboard drive a ScriptedHost
// themselves.
const std::string kBanner =
    "C64 Disk Image Renamer v1.0\n"
    "Written for 1541 disk images by the d64tools team\n"
    "\n";

// The keys are the whole input: a run that asks for more than they hold meets the end of input and
// ends with status 1.
ProgramRun rename(const std::string& commandLine, const std::string& keys) {
    return runWithKeys(runRenamer, commandLine, keys);
}

// The name starts 144 bytes into track 18, sector 0. The 17 tracks before it hold 21 sectors of
// 256 bytes each, so the offset is 17 * 21 * 256 + 144 = 91536, whether the image has 35 tracks or
// 40.
std::string nameField(const std::string& image) { return image.substr(91536, 16); }

// Takes ints so that zeros and values above 127 can be listed. The resize pads with 160, so
// field({'x'}) is one x and fifteen bytes of 160; it would also cut a list longer than 16.
std::string field(std::initializer_list<int> bytes, size_t padTo16With = 160) {
    std::string f;
    for (int b : bytes) f += static_cast<char>(b);
    f.resize(16, static_cast<char>(padTo16With));
    return f;
}

class Renamer : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("game.d64");
        writeFile(path, imageBytes(kPlainLength, "GAMES"));
    }
    TempDir dir;
    std::string path;
};

TEST_F(Renamer, InstructionsForBothHelpForms) {
    const std::string instructions =
        "Instructions: \n"
        "\n"
        "Type ZANTO (or whatever you have called this file) and press ENTER.\n"
        "You will be prompted for a filename, this is for the D64 file you\n"
        "wish to rename the diskname on.   If it exists, you will then see\n"
        "the current disk name of the image.\n"
        "\n"
        "Simply type in the new name when prompted and the operation will be\n"
        "performed. \n"
        "\n";
    // The third tail has blanks before the question mark, which must not turn it into a path. As
    // the whole output is compared, a prompt after the instructions would fail the test.
    for (const char* tail : {"/?", "?", "  ?"}) {
        ProgramRun r = rename(tail, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kBanner + instructions) << tail;
    }
}

TEST_F(Renamer, RenamesFromTheCommandTailResolvingCase) {
    std::string before = readFile(path);
    // The tail arrives upper-cased; the file on disk is lower-case.
    ProgramRun r = rename(dir.path() + "/GAME.D64", "Games 1\r");
    EXPECT_EQ(r.status, 0);
    // The eleven padding bytes of 160 are printed as zero bytes, hence the counted string.
    std::string shown = "GAMES" + std::string(11, '\0');
    EXPECT_EQ(r.out, kBanner + "Current Diskname is: " + shown +
                         "\n\nNew Diskname: Games 1\n\nOperation Complete!\n");
    std::string after = readFile(path);
    // Letters swap case on the way to disk: G (71) is stored as 103 and a (97) as 65. The blank
    // and the digit stay, and nine bytes of 160 follow.
    EXPECT_EQ(nameField(after), field({103, 65, 77, 69, 83, 32, 49}));
    // Nothing else changed.
    EXPECT_EQ(after.substr(0, 91536), before.substr(0, 91536));
    EXPECT_EQ(after.substr(91552), before.substr(91552));
}

TEST_F(Renamer, PathTypedAtThePrompt) {
    ProgramRun r = rename("", path + "\rX\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Pathname for D64 Image: " + path + "\n"), std::string::npos);
    EXPECT_EQ(nameField(readFile(path)), field({'x'}));
}

// A typed path names what was typed: the glyph U+263A (a character) the
// file whose name holds it, byte 1 typed as itself (Ctrl-A) the file whose
// name holds that byte; never the other.
TEST_F(Renamer, TypedGlyphAndTypedControlByteNameTwoFiles) {
    const std::string glyphFile = dir.file("\xe2\x98\xbax.d64"), byteFile = dir.file("\x01x.d64");
    const std::string glyphImage = imageBytes(kPlainLength, "GLYPH"), byteImage = imageBytes(kPlainLength, "BYTE");
    // Both images are written anew in each pass because the pass before has renamed one of them.
    for (const bool asGlyph : {true, false}) {
        writeFile(glyphFile, glyphImage);
        writeFile(byteFile, byteImage);
        ScriptedHost host;
        host.type(dir.path() + "/");
        host.press(asGlyph ? glyphKey(1) : byteKey(1));
        host.type("x.d64\rN\r");
        Console console(host);
        EXPECT_EQ(runRenamer(console, ""), 0) << asGlyph;
        EXPECT_EQ(nameField(readFile(asGlyph ? glyphFile : byteFile)), field({'n'})) << asGlyph;
        EXPECT_EQ(readFile(asGlyph ? byteFile : glyphFile), asGlyph ? byteImage : glyphImage) << asGlyph;
    }
}

// The third case pins the ranges: @ (64) gains 32 and becomes 96, { (123) loses 32 and becomes 91,
// 128 still loses 32, and 129 stays. In the second case 20 letters are typed, the last four are
// dropped and no padding is left.
TEST_F(Renamer, NewNameFieldIsConvertedAndPadded) {
    struct {
        const char* name;
        std::string typed;
        std::string field;
    } cases[] = {
        {"one blank is a name", " ", field({32})},
        {"cut after 16 bytes", "ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnop"},
        {"case swap and the edges of the ranges", "@`[{\x80\x81_\x7f", field({96, 64, 123, 91, 96, 129, 127, 95})},
        {"digits and punctuation stay", "1541 !?", field({'1', '5', '4', '1', 32, '!', '?'})},
    };
    for (const auto& c : cases) {
        // A new image for each case, so that a name left by the case before cannot pass for this
        // one's.
        writeFile(path, imageBytes(kPlainLength));
        ProgramRun r = rename(path, c.typed + "\r");
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(nameField(readFile(path)), c.field) << c.name;
    }
}

// 35 and 40 tracks, with an error block and without: the same 16 bytes
// change, the error block stays as it is.
TEST_F(Renamer, EveryKindOfImage) {
    for (int32_t length : {kPlainLength, kWithErrorsLength, 196608, 197376}) {
        std::string before = imageBytes(length);
        writeFile(path, before);
        ProgramRun r = rename(path, "Games 1\r");
        EXPECT_EQ(r.status, 0) << length;
        std::string after = readFile(path);
        ASSERT_EQ(after.size(), before.size()) << length;
        EXPECT_EQ(nameField(after), field({103, 65, 77, 69, 83, 32, 49})) << length;
        // With the new name, checked above, put into the old bytes, the two images are equal only
        // if nothing else changed.
        before.replace(91536, 16, nameField(after));
        EXPECT_EQ(after, before) << length;
    }
}

// Control bytes such as 27 and 0 must reach the output unaltered; of the bytes stored here only
// 160 is shown as 0. The run gets no keys, so it ends at the prompt for the new name.
TEST_F(Renamer, StoredNameIsShownAsItStands) {
    std::string image = imageBytes(kPlainLength);
    std::string stored = field({'A', 16, 196, 0, 'z', 27, '[', '2', 'J'});
    image.replace(91536, 16, stored);
    writeFile(path, image);
    ProgramRun r = rename(path, "");
    std::string shown = stored;
    for (char& c : shown)
        if (static_cast<uint8_t>(c) == 160) c = '\0';
    EXPECT_NE(r.out.find("Current Diskname is: " + shown + "\n"), std::string::npos);
}

TEST_F(Renamer, EndsWithoutWriting) {
    writeFile(dir.file("long.d64"), imageBytes(kWithErrorsLength + 1));
    writeFile(dir.file("short.d64"), imageBytes(kPlainLength - 1));
    const std::string invalid = "\nInvalid Disk Image OR a Disk Image with more than 35 tracks or GCR Encoded.\n";
    const std::string checkName = "\nPlease check the filename and try again.\n";
    // The status: 0 for the user's own ends, 1 after a failure or when the
    // input runs out.
    struct {
        const char* name;
        // Where endsWith begins with the banner, nothing may stand between banner and message, so
        // those cases also prove that no prompt was shown.
        std::string tail, keys, endsWith;
        int status;
    } cases[] = {
        {"empty answer aborts", path, "\r", "New Diskname: \n\nAborted.\n", 0},
        {"one byte longer than an image with an error block", dir.file("long.d64"), "", invalid, 1},
        {"one byte short", dir.file("short.d64"), "", invalid, 1},
        {"empty typed path", "", "\r", "Pathname for D64 Image: \n" + checkName, 1},
        {"a path of blanks is a path, not the prompt", "  ", "", kBanner + checkName, 1},
        {"missing file", dir.file("none.d64"), "", kBanner + checkName, 1},
        {"missing folder", dir.file("no/such.d64"), "", kBanner + checkName, 1},
        {"a folder", dir.path(), "", kBanner + checkName, 1},
        {"input ends at the new name", path, "Na", "New Diskname: Na*Break*", 1},
        {"ctrl-c at the new name", path, "Na\x03", "New Diskname: Na*Break*", 0},
    };
    for (const auto& c : cases) {
        std::string images[] = {readFile(path), readFile(dir.file("long.d64"))};
        ProgramRun r = rename(c.tail, c.keys);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Stops before the subtraction below can wrap, which would make substr throw.
        ASSERT_GE(r.out.size(), c.endsWith.size()) << c.name;
        EXPECT_EQ(r.out.substr(r.out.size() - c.endsWith.size()), c.endsWith) << c.name << "\n" << r.out;
        EXPECT_EQ(readFile(path), images[0]) << c.name;
        EXPECT_EQ(readFile(dir.file("long.d64")), images[1]) << c.name;
    }
    // Looking for a missing image must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.d64")));
}

TEST_F(Renamer, BreakAtAPersonsKeyboardShowsTheEndOfRunPrompt) {
    ScriptedHost host;
    host.setInteractive(true);
    host.type("Ab\x03");
    host.type("x");  // the key that answers the prompt
    Console console(host);
    EXPECT_EQ(runRenamer(console, path), 0);
    console.show();
    const std::string tail = "New Diskname: Ab*Break*\nHit any key to return to system\n";
    EXPECT_EQ(host.transcript().substr(host.transcript().size() - tail.size()), tail);
    // The x must have been taken by the prompt; a run that printed it without waiting would leave
    // one key.
    EXPECT_EQ(host.keysLeft(), 0u);
    EXPECT_EQ(nameField(readFile(path)), field({'G', 'A', 'M', 'E', 'S'}));
}

}  // namespace
