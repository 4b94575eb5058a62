// lodek's command lines run in-process: what is malformed, each command's
// messages and statuses, the round trip through tavik --extract, dry runs,
// damaged images, problems a write would bring, validate, and what a
// rename over the image keeps or refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "image_builder.h"
#include "in_temp_dir.h"
#include "plain_run.h"

namespace {

// The tests name their files by relative paths, so each one needs a working directory of its own
// that starts out empty. What a test checks passes through image files on disk from one command to
// the next, not through members.
class Lodek : public InTempDir {
protected:
    // The result carries the exit status and what went to each output. In these tests 2 stands for
    // a malformed command line, 1 for a refusal, and 3 for a damaged image or one that validate
    // would change.
    static PlainRun lodek(const std::vector<std::string>& args) { return runLodekCommand(args); }
    // The path must not exist yet, since new refuses to replace a file without --force. A failed
    // ASSERT here leaves only this helper: the calling test goes on.
    static void newDisk(const std::string& path = "d.d64") {
        ASSERT_EQ(lodek({"new", path, "--name", "TEST"}).status, 0);
    }
};

// None of the images or files named here exist, yet each case ends with 2 and not with the status
// 1 of a missing file. The command line is thus judged before anything is opened. The message
// comes back bare, without the "lodek: " and the newline that later failures carry.
TEST_F(Lodek, MalformedCommandLines) {
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "a command is needed: new, add, delete, rename, lock, unlock or validate"},
        {{"make", "d.d64"}, "unknown command 'make' (new, add, delete, rename, lock, unlock or validate)"},
        {{"add", "d.d64"}, "add takes IMAGE FILE..."},
        {{"delete", "d.d64"}, "delete takes IMAGE NAME..."},
        {{"rename", "d.d64", "A"}, "rename takes IMAGE OLD NEW"},
        {{"rename", "d.d64", "A", "B", "C"}, "rename takes IMAGE OLD NEW"},
        {{"new", "d.d64", "x"}, "new takes IMAGE"},
        {{"validate"}, "validate takes IMAGE"},
        {{"new", ""}, "the image's name is empty"},
        {{"add", "d.d64", "a", "b", "--as", "X"}, "--as names one FILE"},
        {{"new", "d.d64", "--as", "X"}, "--as goes with add"},
        {{"add", "d.d64", "f", "--write"}, "--write goes with validate"},
        {{"delete", "d.d64", "X", "--name", "N"}, "--name goes with new"},
        {{"validate", "d.d64", "--force"}, "--force goes with new, add, delete, rename, lock or unlock"},
        {{"validate", "d.d64", "--dry-run"}, "--dry-run goes with validate --write (validate alone writes nothing)"},
        {{"new", "d.d64", "--tracks", "36"}, "--tracks takes one of 35, 40, not '36'"},
        {{"add", "d.d64", "f", "--type", "rel"}, "--type takes one of prg, seq, usr, not 'rel'"},
        {{"add", "d.d64", "f", "--charset", "cp437"}, "--charset takes one of petscii, petscii-lower, not 'cp437'"},
        {{"lock", "d.d64", "X", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const PlainRun run = lodek(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
    // Some cases are a new with one bad argument; an image made before that argument was refused
    // would show here.
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "nothing made";
}

TEST_F(Lodek, FilesGoInAndComeBackOut) {
    newDisk();
    // Two bytes and five letters make the length of 7. The second escape ends at the h, which is
    // no hex digit; a text starting with a to f would be drawn into it.
    writeFile("hello.prg", std::string("\x01\x08hello", 7));
    // The upper-case extension must still choose the type SEQ; the extracted file then gets it in
    // lower case.
    writeFile("notes.SEQ", "text");
    // A sector holds 254 bytes of a file, so 600 bytes take three blocks (254 + 254 + 92), the 003
    // in the listing below.
    writeFile("raw", std::string(600, 'r'));
    EXPECT_EQ(lodek({"add", "d.d64", "hello.prg", "notes.SEQ"}).status, 0);
    // With no extension to go by, both name and type are given. The default charset folds "Raw
    // Data" to RAW DATA.
    EXPECT_EQ(lodek({"add", "d.d64", "raw", "--as", "Raw Data", "--type", "usr"}).status, 0);
    const PlainRun list = runTavik({"--list", "d.d64"});
    // The name is padded to 16 columns and followed by a space, so the number of spaces in these
    // strings matters.
    EXPECT_NE(list.out.find("HELLO            001/PRG"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("NOTES            001/SEQ"), std::string::npos);
    EXPECT_NE(list.out.find("RAW DATA         003/USR"), std::string::npos);
    std::filesystem::create_directory("out");
    EXPECT_EQ(runTavik({"-x", "d.d64", "-C", "out"}).status, 0);
    EXPECT_EQ(readFile("out/HELLO.prg"), readFile("hello.prg"));
    EXPECT_EQ(readFile("out/NOTES.seq"), "text");
    EXPECT_EQ(readFile("out/RAW DATA.usr"), std::string(600, 'r'));
    EXPECT_EQ(runTavik({"--map", "d.d64"}).status, 0);

    // In petscii-lower a name keeps its cases.
    writeFile("Mixed.prg", "m");
    // Here the option stands before the image and takes its value after an equals sign; both
    // spellings must work.
    EXPECT_EQ(lodek({"add", "--charset=petscii-lower", "d.d64", "Mixed.prg"}).status, 0);
    EXPECT_EQ(runTavik({"-x", "d.d64", "-C", "out", "--charset=petscii-lower", "Mixed"}).status, 0);
    EXPECT_EQ(readFile("out/Mixed.prg"), "m");
}

// The cases share one image and run in turn, each relying on the one before to have changed
// nothing.
TEST_F(Lodek, FailuresLeaveTheImageAlone) {
    newDisk();
    writeFile("a.prg", "a");
    writeFile("b.prg", "b");
    writeFile("a_b.prg", "x");
    ASSERT_EQ(lodek({"add", "d.d64", "a.prg", "b.prg"}).status, 0);
    ASSERT_EQ(lodek({"lock", "d.d64", "B"}).status, 0);
    // These 12 characters are the "12 bytes" of the message expected below.
    writeFile("short.d64", "not an image");
    const std::string before = readFile("d.d64");
    // Deleting A and B must spare A too, though only B is locked: an edit is made whole or not at
    // all. Every missing name gets its line, not just the first. The pattern ? matches both A and
    // B, and "b" folds to the taken name B. "A NAME OF 17 CHAR" is one character over the limit;
    // its x.prg does not exist, so the name is refused before the file is read.
    struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"add", "d.d64", "a.prg"}, "lodek: d.d64: \"A\" exists (use --replace to replace it)\n"},
        {{"add", "d.d64", "b.prg", "--replace"}, "lodek: d.d64: \"B\" is locked\n"},
        {{"delete", "d.d64", "A", "B"}, "lodek: d.d64: \"B\" is locked\n"},
        {{"delete", "d.d64", "NOPE", "A", "GONE*"}, "lodek: d.d64: no file NOPE\nlodek: d.d64: no file GONE*\n"},
        {{"rename", "d.d64", "?", "C"}, "lodek: d.d64: several files match ?\n"},
        {{"rename", "d.d64", "A", "b"}, "lodek: d.d64: \"B\" exists\n"},
        {{"rename", "d.d64", "A", ""}, "lodek: \"\": a disk name cannot be empty\n"},
        {{"unlock", "d.d64", "C"}, "lodek: d.d64: no file C\n"},
        {{"add", "d.d64", "a_b.prg"}, "lodek: \"a_b\": '_' has no place in petscii\n"},
        {{"add", "d.d64", "x.prg", "--as", "A NAME OF 17 CHAR"},
         "lodek: \"A NAME OF 17 CHAR\": longer than 16 characters\n"},
        {{"add", "d.d64", "missing.prg"}, "lodek: missing.prg: No such file or directory\n"},
        {{"add", "d.d64", ".prg"}, "lodek: .prg: gives an empty disk name (use --as NAME)\n"},
        {{"add", "none.d64", "a.prg"}, "lodek: none.d64: No such file or directory\n"},
        {{"add", "short.d64", "a.prg"},
         "lodek: short.d64: not a D64 image: 12 bytes (174848, 175531, 196608 or 197376 expected)\n"},
        {{"new", "d.d64"}, "lodek: d.d64: exists (use --force to replace it)\n"},
        {{"new", "e.d64", "--id", "ABC"}, "lodek: \"ABC\": an ID takes two characters\n"},
        {{"new", "e.d64", "--name", "A:B"}, "lodek: \"A:B\": ':' is not allowed in a name\n"},
    };
    for (const auto& c : cases) {
        const PlainRun run = lodek(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(readFile("d.d64") == before) << c.err;
    }
    EXPECT_FALSE(std::filesystem::exists("e.d64"));
}

TEST_F(Lodek, DryRunsWriteNothing) {
    const PlainRun made = lodek({"new", "d.d64", "--dry-run"});
    EXPECT_EQ(made.status, 0);
    // A blank disk needs just two sectors written: the header with the BAM, and the first
    // directory sector.
    EXPECT_EQ(made.out, "18/0\n18/1\n");
    EXPECT_FALSE(std::filesystem::exists("d.d64"));
    // This would fail with "exists" had the dry run made the image.
    newDisk();
    writeFile("hello.prg", "hi");
    struct stat was;
    ::stat("d.d64", &was);
    const std::string before = readFile("d.d64");
    const PlainRun run = lodek({"add", "-n", "d.d64", "hello.prg"});
    EXPECT_EQ(run.status, 0);
    // Two bytes fit in one block, 17/0; the BAM on 18/0 and the directory entry on 18/1 change
    // with it.
    EXPECT_EQ(run.out, "17/0\n18/0\n18/1\n");
    struct stat now;
    ::stat("d.d64", &now);
    EXPECT_TRUE(readFile("d.d64") == before);
    // A write puts a new file in place by a rename, which changes the inode even when the bytes
    // come out the same. Comparing contents alone would miss that.
    EXPECT_EQ(now.st_ino, was.st_ino);
    // The status the real run would end with.
    EXPECT_EQ(lodek({"delete", "d.d64", "HELLO", "--dry-run"}).status, 1);
    // An edit that changes nothing writes nothing either way.
    ASSERT_EQ(lodek({"add", "d.d64", "hello.prg"}).status, 0);
    ::stat("d.d64", &was);
    // HELLO was never locked, so the edit leaves the image as it is.
    EXPECT_EQ(lodek({"unlock", "d.d64", "HELLO"}).status, 0);
    ::stat("d.d64", &now);
    EXPECT_EQ(now.st_ino, was.st_ino);
}

// The same image and the same command give the same bytes.
TEST_F(Lodek, Reproducible) {
    // At 254 bytes a block this takes 12 blocks, so the delete below leaves a hole for the last
    // add to choose sectors from.
    writeFile("one.prg", std::string(3000, '1'));
    writeFile("two.seq", "2");
    for (const char* image : {"a.d64", "b.d64"}) {
        ASSERT_EQ(lodek({"new", image, "--name", "SAME", "--id", "S1", "--tracks", "40", "--error-block"}).status, 0);
        ASSERT_EQ(lodek({"add", image, "one.prg", "two.seq"}).status, 0);
        ASSERT_EQ(lodek({"delete", image, "ONE"}).status, 0);
        ASSERT_EQ(lodek({"add", image, "one.prg", "--as", "AGAIN"}).status, 0);
    }
    EXPECT_TRUE(readFile("a.d64") == readFile("b.d64"));
    // 40 tracks have 768 sectors: 768 * 256 = 196608 bytes, plus one error byte for each sector.
    EXPECT_EQ(readFile("a.d64").size(), 197376u);
}

// A damaged disk: its lines and status 3 without --force; a write that
// would bring a problem is refused even with it.
TEST_F(Lodek, DamagedImages) {
    ImageBuilder builder("BROKEN", "00");
    ImageBuilder::File a;
    a.name = "A";
    // 300 bytes take two blocks, 1/0 and 1/1, the sectors named in the messages below.
    a.data = std::string(300, 'a');
    const TrackSector start = builder.addFile(a);
    builder.addEntry(130, "B", start, 2);  // the same chain, listed twice
    builder.write("broken.d64");
    writeFile("c.prg", "c");
    const std::string before = readFile("broken.d64");
    PlainRun run = lodek({"add", "broken.d64", "c.prg"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err,
              "lodek: broken.d64: 1/0 in the chains of \"A\" and \"B\"\n"
              "lodek: broken.d64: 1/1 in the chains of \"A\" and \"B\"\n"
              "lodek: broken.d64: damaged: nothing written (use --force to write all the same)\n");
    EXPECT_EQ(lodek({"add", "broken.d64", "c.prg", "--dry-run"}).status, 3);
    EXPECT_TRUE(readFile("broken.d64") == before);
    // Deleting A frees the two sectors that B's entry still leads to. That is a new problem, not
    // the old one, so --force does not help and the status is 1 instead of 3.
    run = lodek({"delete", "broken.d64", "A", "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "lodek: broken.d64: not written, it would bring: 1/0 in the chain of \"B\", free in the BAM\n"
              "lodek: broken.d64: not written, it would bring: 1/1 in the chain of \"B\", free in the BAM\n");
    EXPECT_TRUE(readFile("broken.d64") == before);
    // The old damage stays, but the new file takes other sectors and brings no problem of its own.
    EXPECT_EQ(lodek({"add", "broken.d64", "c.prg", "--force"}).status, 0);
}

TEST_F(Lodek, Validate) {
    ImageBuilder builder("V", "00");
    ImageBuilder::File kept, open;
    kept.name = "KEPT";
    // Three blocks, 1/0 to 1/2, which leaves 1/3 for OPEN.
    kept.data = std::string(600, 'k');
    open.name = "OPEN";
    // A closed PRG has type 130, that is 2 with the top bit set; without that bit the file counts
    // as never closed. Validate scratches it, and its block 1/3 is freed.
    open.type = 2;
    open.data = "o";
    builder.addFile(kept);
    builder.addFile(open);
    builder.setFree({1, 1}, true);
    builder.setFree({5, 5}, false);
    // Each track has four bytes in the BAM, the free count first, so byte 28 is the count of track
    // 7. The bits still show its 21 sectors free, and the count is corrected to them.
    builder.sector(18, 0)[4 * 7] = 3;
    builder.write("v.d64");
    const std::string before = readFile("v.d64");
    const std::string lines = "1/3: freed (marked used, in no chain)\n"
                              "5/5: freed (marked used, in no chain)\n"
                              "1/1: taken (in a chain, marked free)\n"
                              "track 7: free count 3 corrected to 21\n"
                              "\"OPEN\": scratched (never closed)\n"
                              "5 changes.\n";
    // Without --write validate only reports: the changes go to standard output and the status is
    // 3, as for a damaged image.
    PlainRun run = lodek({"validate", "v.d64"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(readFile("v.d64") == before);
    // The status is that of the real run, and the sectors to be written follow the report: 18/0
    // for the BAM, 18/1 for the scratched entry.
    run = lodek({"validate", "v.d64", "--write", "--dry-run"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lines + "18/0\n18/1\n");
    run = lodek({"validate", "v.d64", "--write"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(runTavik({"--map", "v.d64"}).status, 0);
    // A second validate must find nothing left to change.
    run = lodek({"validate", "v.d64"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "The BAM is right.\n");

    ImageBuilder geos("GEOS", "00");
    const std::string signature = "GEOS format V1.0";
    // The 16 characters go to bytes 173 to 188 of the header sector, where a GEOS disk carries its
    // signature.
    std::copy(signature.begin(), signature.end(), geos.sector(18, 0).begin() + 173);
    geos.write("geos.d64");
    run = lodek({"validate", "geos.d64", "--write"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lodek: geos.d64: a GEOS disk: its record chains are no chains of the directory, and a "
                       "validate would free them\n");
}

// What a rename over the image keeps: the mode; a link stays a link, the
// file it leads to written; other hard links and extended attributes are
// refused.
TEST_F(Lodek, WhatTheReplacementKeeps) {
    newDisk();
    writeFile("f.prg", "f");
    // A mode other than the usual 0644 or 0600 of a new file, so that it can only come from the
    // old image.
    ASSERT_EQ(::chmod("d.d64", 0640), 0);
    ASSERT_EQ(lodek({"add", "d.d64", "f.prg"}).status, 0);
    struct stat st;
    ASSERT_EQ(::stat("d.d64", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    std::filesystem::create_directory("real");
    std::filesystem::rename("d.d64", "real/d.d64");
    // The target is relative to the directory of the link, not to that of the image.
    std::filesystem::create_symlink("real/d.d64", "link.d64");
    EXPECT_EQ(lodek({"add", "link.d64", "f.prg", "--as", "VIA LINK"}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink("link.d64"));
    EXPECT_NE(runTavik({"--list", "real/d.d64"}).out.find("VIA LINK"), std::string::npos);
    // A rename works only within one file system, so a temporary file would be looked for beside
    // the real image, not beside the link.
    for (const auto& entry : std::filesystem::directory_iterator("real"))
        EXPECT_EQ(entry.path().filename(), "d.d64") << "no temporary file left";

    std::filesystem::create_hard_link("real/d.d64", "twin.d64");
    PlainRun run = lodek({"delete", "twin.d64", "F"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lodek: twin.d64: has 2 hard links: a rename would split them\n");
    // The dry run must look at the file's links as well as at the edit, and lists no sectors when
    // the write would be refused.
    run = lodek({"delete", "twin.d64", "F", "--dry-run"});
    EXPECT_EQ(run.status, 1) << "the status the real run ends with";
    EXPECT_EQ(run.out, "");
    // Back to one link, so that the refusal below can only be due to the attribute.
    std::filesystem::remove("twin.d64");

    // Not every file system takes user attributes; where the call fails, this last part is
    // skipped.
    if (::setxattr("real/d.d64", "user.note", "x", 1, 0) == 0) {
        run = lodek({"delete", "link.d64", "F"});
        EXPECT_EQ(run.status, 1);
        // The attribute sits on the real file, but the message names the path as it was given.
        EXPECT_EQ(run.err, "lodek: link.d64: has extended attributes: a rename would lose them\n");
    }
}

}  // namespace
