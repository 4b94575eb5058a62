// flawmark through a scripted console: its lines, the error block written,
// and the runs that end without writing.
#include "erroradd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "program_run.h"
#include "in_temp_dir.h"
#include "test_image.h"

namespace {

// Drives the error adder from typed keys and checks three things: the text it prints, its exit
// status and the bytes left in the image. The fixture puts an image without an error block into a
// temporary folder as game.d64; a test runs flawmark() on it and compares the file with the plain
// bytes, followed by what block() builds where a block is due. An error block is 683 bytes, one
// per sector in track order, appended after the sectors. Tests that loop over several cases write
// their image again before each run, because a run changes the file in place.
const std::string kTitle = "FLAW MARK                Commodore Disk Image Utlity     v1.0\n" + std::string(80, '\xc4') + "\n";

ProgramRun flawmark(const std::string& tail, const std::string& keys) {
    return runWithKeys(runErrorAdder, tail, keys);
}

// The block a run must write: code 1 everywhere but [first, first + count).
std::string block(int first, int count, int code) {
    std::string b(683, '\x01');
    // The replacement has the same length as the range it replaces, so the block stays at 683
    // bytes. With a count of 0 nothing is replaced, and block(0, 0, 1) is the block without any
    // error.
    b.replace(static_cast<size_t>(first), static_cast<size_t>(count), static_cast<size_t>(count), static_cast<char>(code));
    return b;
}

class ErrorAdder : public InTempDir {
protected:
    void SetUp() override {
        plain = imageBytes(kPlainLength);
        writeFile("game.d64", plain);
    }
    std::string image() { return readFile(dir.file("game.d64")); }

    std::string plain;
};

// Track 18 starts at index 357, after 17 tracks of 21 sectors, and has 19 sectors. Error 23 is
// stored as code 5, the error number less 18, as for the other errors marked in these tests.
TEST_F(ErrorAdder, MarksATrackOnAPlainImage) {
    ProgramRun r = flawmark("game", "18\r23\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kTitle + "Working on GAME\n\nTrack for error: 18\nError Number: 23\n"
                              "Adding Error Info Sector\nOperation Complete.\n");
    EXPECT_EQ(image(), plain + block(357, 19, 5));
}

// Takes tracks on both sides of the changes in sector count: 17 and 18, 24 and 25, 31, and the
// first and last track. Track 25 begins at 357 + 7 * 19 = 490 with 18 sectors. The odd answers pin
// how numbers are read: 17.5 and 18.5 both give 18, so halves go to the even number, blanks inside
// a number are skipped, and &H17 is 23. Error 0, or text that is no number, leaves every code at
// 1.
TEST_F(ErrorAdder, BlockForEachZoneEdge) {
    struct {
        std::string answers;
        std::string expected;
    } cases[] = {
        {"1\r20\r", block(0, 21, 2)},      {"35\r29\r", block(666, 17, 11)}, {"24\r27\r", block(471, 19, 9)},
        {"25\r27\r", block(490, 18, 9)},   {"17\r22\r", block(336, 21, 4)},  {"31\r21\r", block(598, 17, 3)},
        {"17.5\r23\r", block(357, 19, 5)}, {"18.5\r23\r", block(357, 19, 5)}, {" 1 8\r&H17\r", block(357, 19, 5)},
        {"18\r0\r", block(0, 0, 1)},       {"18\rnone\r", block(0, 0, 1)},
    };
    for (const auto& c : cases) {
        // Without a fresh plain image the second case would find the block of the first one, and
        // adding a block would no longer be tested.
        writeFile("game.d64", plain);
        ProgramRun r = flawmark("game.d64", c.answers);
        EXPECT_EQ(r.status, 0) << c.answers;
        EXPECT_NE(r.out.find("Operation Complete."), std::string::npos) << c.answers;
        EXPECT_EQ(image(), plain + c.expected) << c.answers;
    }
}

// The marks on track 18 must be back at 1 afterwards, since only track 2, indexes 21 to 41, is
// expected to differ. The block is already there, so the line about adding it must not appear and
// the file must not grow.
TEST_F(ErrorAdder, ANewRunReplacesTheWholeBlock) {
    writeFile("game.d64", plain + block(357, 19, 5));
    ProgramRun r = flawmark("GAME.D64", "2\r21\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Adding"), std::string::npos);
    EXPECT_EQ(image(), plain + block(21, 21, 3));
}

// The order of the checks shows in the cases: both questions are asked before the track is judged,
// and an unsupported error is reported even when the track is 0. Track 36 ends silently here only
// because the image already has a block; on a plain image the next test expects one to be added.
TEST_F(ErrorAdder, EndsThatWriteNothing) {
    const std::string withBlock = plain + block(357, 19, 5);
    // The status: 0 for the user's own ends, 1 after a failure or when the
    // input runs out.
    struct {
        const char* name;
        std::string start, answers, endsWith;
        int status;
    } cases[] = {
        {"unsupported error", plain, "18\r24\r", "Error Number: 24\nUnsupported Error.\n", 1},
        {"unsupported before track 0", plain, "0\r28\r", "Unsupported Error.\n", 1},
        {"verify error is refused", plain, "18\r25\r", "Unsupported Error.\n", 1},
        {"write protect is refused", plain, "18\r26\r", "Unsupported Error.\n", 1},
        {"empty track still asks the error", plain, "\r23\r", "Track for error: \nError Number: 23\nAborted\n", 0},
        {"empty error", plain, "18\r\r", "Error Number: \nAborted\n", 0},
        {"track 0 is silent", plain, "0\r23\r", "Error Number: 23\n", 0},
        {"no number is track 0", plain, "x\r23\r", "Error Number: 23\n", 0},
        {"track outside on a block", withBlock, "36\r23\r", "Error Number: 23\n", 0},
        {"input ends at the track", plain, "1", "Track for error: 1*Break*", 1},
        {"ctrl-c at the track", plain, "1\x03", "Track for error: 1*Break*", 0},
    };
    for (const auto& c : cases) {
        writeFile("game.d64", c.start);
        ProgramRun r = flawmark("game", c.answers);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Stops the test on output that is too short, as the subtraction in the next line would
        // otherwise wrap around and substr would throw.
        ASSERT_GE(r.out.size(), c.endsWith.size()) << c.name;
        EXPECT_EQ(r.out.substr(r.out.size() - c.endsWith.size()), c.endsWith) << c.name;
        EXPECT_EQ(image(), c.start) << c.name;
    }
}

TEST_F(ErrorAdder, ATrackOutsideTheDiskStillAddsTheBlock) {
    for (const char* track : {"36", "-1"}) {
        writeFile("game.d64", plain);
        ProgramRun r = flawmark("game", std::string(track) + "\r23\r");
        EXPECT_EQ(r.status, 0);
        // The last 25 characters are exactly the line about adding the block, so this also proves
        // that no "Operation Complete." follows it.
        EXPECT_EQ(r.out.substr(r.out.size() - 25), "Adding Error Info Sector\n") << track;
        EXPECT_EQ(image(), plain + block(0, 0, 1)) << track;
    }
}

// 40000 is more than a signed 16-bit integer holds, so the run ends with the overflow report and
// status 255 rather than being taken for a track off the disk. The report is 50 characters long,
// both line ends included.
TEST_F(ErrorAdder, StandardReportOnARunError) {
    ProgramRun r = flawmark("game", "40000\r23\r");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.substr(r.out.size() - 50), "\nOverflow in module FLAWMARK at address 0004:0009\n");
    EXPECT_EQ(image(), plain);
}

TEST_F(ErrorAdder, UsageAndNamesThatAreNotImages) {
    ProgramRun usage = flawmark("", "");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.out, kTitle + "Usage: FLAWMARK filename[.D64]\n\n");
    // A name of blanks is a name: "  .D64", there or not.
    ProgramRun blanks = flawmark("  ", "18\r23\r");
    EXPECT_EQ(blanks.status, 255);
    EXPECT_EQ(blanks.out, kTitle + "\nFile not found in module FLAWMARK at address 0004:0005\n");
    writeFile("  .d64", plain);
    blanks = flawmark("  ", "18\r23\r");
    EXPECT_EQ(blanks.status, 0);
    EXPECT_EQ(blanks.out, kTitle + "Working on   \n\nTrack for error: 18\nError Number: 23\n"
                                   "Adding Error Info Sector\nOperation Complete.\n");
    // 174848 bytes of sectors and 683 of error codes.
    EXPECT_EQ(readFile("  .d64").size(), 175531u);

    ProgramRun missing = flawmark("nothere", "18\r23\r");
    EXPECT_EQ(missing.status, 255);
    EXPECT_EQ(missing.out, kTitle + "\nFile not found in module FLAWMARK at address 0004:0005\n");
    // Both spellings are checked because the name can be given in either case: a failed open must
    // not leave an empty image behind under one of them.
    EXPECT_FALSE(std::filesystem::exists("NOTHERE.D64"));
    EXPECT_FALSE(std::filesystem::exists("nothere.d64"));

    // Lengths just beside valid ones: 174847 is one byte short of 683 sectors of 256 bytes, and
    // 175532 is one byte more than those sectors with their block. Each file must be refused
    // before any question is asked and keep its bytes.
    for (int32_t length : {0, 174847, 175532, 196607, 197377}) {
        std::string bytes = imageBytes(length);
        writeFile("odd.d64", bytes);
        ProgramRun odd = flawmark("odd", "18\r23\r");
        EXPECT_EQ(odd.status, 1) << length;
        EXPECT_EQ(odd.out, kTitle + "Unsupported or Damaged Disk Image.\n") << length;
        EXPECT_EQ(readFile("odd.d64"), bytes) << length;
    }
}

TEST_F(ErrorAdder, TheExtensionIsLookedForAtTheEndOnly) {
    std::filesystem::create_directory("old.d64.dir");
    writeFile("old.d64.dir/x.d64", plain);
    // ".D64" inside the folder's name is part of the name.
    ProgramRun r = flawmark("old.d64.dir/x", "1\r20\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Working on OLD.D64.DIR/X\n"), std::string::npos);
    EXPECT_EQ(readFile("old.d64.dir/x.d64"), plain + block(0, 21, 2));
    // game.d64.orig names game.d64.orig.D64, which does not exist: game.d64
    // is not the file the user named.
    ProgramRun orig = flawmark("game.d64.orig", "1\r20\r");
    EXPECT_EQ(orig.status, 255);
    EXPECT_NE(orig.out.find("File not found"), std::string::npos);
    EXPECT_EQ(image(), plain);
}

}  // namespace
