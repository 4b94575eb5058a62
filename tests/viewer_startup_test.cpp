// The viewer's start-up: banner, usage, the image name, the length test, and
// the name shown after "Image: ".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image_builder.h"
#include "screens/screens.h"
#include "console/scripted_host.h"
#include "in_temp_dir.h"
#include "test_image.h"
#include "viewer.h"
#include "viewer_run.h"

namespace {

// Starts the viewer on a command line inside a temporary folder and checks what a user would see.
// A test first writes the disk images it needs, then calls run(), which returns with the exit
// status and the screen ready to read by row. Failed starts end with status 1 and a message on row
// 4 under the banner, while good ones stay at kStillWaiting on the information screen. Images have
// to be written before run(), since the viewer looks for them as it starts.
class ViewerStartup : public InTempDir {
protected:

    std::unique_ptr<ViewerRun> run(const std::string& commandLine, const std::string& keys = "") {
        return std::make_unique<ViewerRun>(commandLine, Script{keys});
    }
    static void expectBanner(const ViewerRun& r) {
        EXPECT_EQ(r.row(1), padded("Tavik Disk Image v1.0"));
        EXPECT_NE(r.row(2), kBlankRow);
        EXPECT_EQ(r.row(3), kRule);
    }
};

TEST_F(ViewerStartup, WithoutAnImageNameShowsTheUsage) {
    auto r = run("");
    EXPECT_EQ(r->status, 1);
    expectBanner(*r);
    EXPECT_EQ(r->row(4), padded("Usage: TAVIK diskimage[.d64]"));
    // Nothing may follow the usage line, so the rest of the screen down to the last row has to be
    // blank.
    for (int row = 5; row <= kRows; ++row) EXPECT_EQ(r->row(row), kBlankRow) << "row " << row;
}

// A name of blanks is looked for as any other name: ".D64" added, the
// blanks kept; never the usage.
TEST_F(ViewerStartup, ANameOfBlanksIsAName) {
    auto missing = run("   ");
    EXPECT_EQ(missing->status, 1);
    EXPECT_EQ(missing->row(4), padded("Disk Image Not Found."));
    // Written only after the first run, so the same command line gives both outcomes.
    ImageBuilder("BLANKS", "BL").write("   .d64");
    auto found = run("   ");
    EXPECT_EQ(found->status, kStillWaiting);
    EXPECT_EQ(found->row(4), padded("Disk Image Information:"));
}

TEST_F(ViewerStartup, ImageNamesThatOpenTheImage) {
    ImageBuilder img("TEST DISK", "AB");
    img.write("game.d64");
    img.write("game.d64.old.d64");
    for (const std::string commandLine : {"game", "GAME", "Game", "game.d64", "GAME.D64", "game.d64.old.d64"}) {
        SCOPED_TRACE(commandLine);
        auto r = run(commandLine);
        EXPECT_EQ(r->status, kStillWaiting);
        expectBanner(*r);
        EXPECT_EQ(r->row(4), padded("Disk Image Information:"));
    }
    // A name that already ends in the extension, in either case, must not get a second one.
    EXPECT_FALSE(std::filesystem::exists("game.d64.d64"));
    EXPECT_FALSE(std::filesystem::exists("GAME.D64.D64"));
    // Blanks are part of the name: "  game" is not game.d64.
    EXPECT_EQ(run("  game")->row(4), padded("Disk Image Not Found."));
    // ".D64" is looked for at the end only: disk.d64.old names
    // disk.d64.old.D64, which is not there; disk.d64 is not opened instead.
    img.write("disk.d64");
    // Both near misses exist on disk, so cutting the name back to disk.d64 or opening it exactly
    // as typed would show the information screen and fail the test.
    img.write("disk.d64.old");
    auto old = run("disk.d64.old");
    EXPECT_EQ(old->row(4), padded("Disk Image Not Found."));
}

TEST_F(ViewerStartup, LengthsThatAreNotImages) {
    for (int32_t length : {0, kPlainLength - 1, kPlainLength + 1, kWithErrorsLength - 1, kWithErrorsLength + 1, 196607, 197377}) {
        SCOPED_TRACE(length);
        writeFile("game.d64", imageBytes(length));
        auto r = run("game");
        EXPECT_EQ(r->status, 1);
        expectBanner(*r);
        EXPECT_EQ(r->row(4), padded("Unsupported or Damaged Disk Image."));
        EXPECT_EQ(r->row(5), kBlankRow);
    }
}

TEST_F(ViewerStartup, ErrorBlockIsAnnouncedThenTheInformationScreenFollows) {
    ImageBuilder img("TEST DISK", "AB");
    img.write("plain.d64");
    img.setErrorCode(18, 0, 5);
    img.write("errors.d64");
    // Stops here if the error block was not written, as the checks below would then be run on a
    // plain image.
    ASSERT_EQ(readFile("errors.d64").size(), static_cast<size_t>(kWithErrorsLength));

    auto withErrors = run("errors");
    EXPECT_EQ(withErrors->status, kStillWaiting);
    // The transcript keeps text that has since left the screen. The announcement must be found
    // there but no longer show once the information screen is up.
    EXPECT_NE(withErrors->host.transcript().find("Extended Information Available"), std::string::npos);
    EXPECT_FALSE(withErrors->shows("Extended Information Available"));
    expectBanner(*withErrors);
    EXPECT_EQ(withErrors->row(4), padded("Disk Image Information:"));

    auto plain = run("plain");
    EXPECT_EQ(plain->host.transcript().find("Extended Information Available"), std::string::npos);
    EXPECT_EQ(plain->row(4), padded("Disk Image Information:"));
}

TEST_F(ViewerStartup, MissingImageIsReportedAndNotCreated) {
    for (const std::string commandLine : {"nothere", "nothere.d64"}) {
        SCOPED_TRACE(commandLine);
        auto r = run(commandLine);
        EXPECT_EQ(r->status, 1);
        expectBanner(*r);
        EXPECT_EQ(r->row(4), padded("Disk Image Not Found."));
        // Looking for a missing image must not leave an empty file behind.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

TEST_F(ViewerStartup, FolderThatDoesNotExist) {
    auto r = run("nofolder/game");
    EXPECT_EQ(r->status, 1);
    expectBanner(*r);
    EXPECT_EQ(r->row(4), padded("Invalid Path."));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ViewerDisplayName, ShortNamesAndTheLastFolderOrDrive) {
    struct {
        std::string path;  // as the viewer holds it: upper-cased, ".D64" added
        std::string shown;
    } cases[] = {
        {"GAME.D64", "GAME.D64"},
        {"E:\\GAMES\\MYDISK.D64", "MYDISK.D64"},
        {"E:\\IMAGES\\DISKS\\GAMES.D64", "GAMES.D64"},
        {"A:\\SEVENCH.D64", "SEVENCH.D64"},
        {"A:\\LONGNAME.D64", "A:\\LONGNAME.D64"},
        {"B:GAMES1.D64", "GAMES1.D64"},
        {"A:LONGGAME.D64", "A:LONGGAME.D64"},
        {"D:\\X\\ABC.D64", "\\X\\ABC.D64"},
        {"GAME.D64.OLD", "GAME.D64.OLD"},
        {"SUB/MYDISK.D64", "MYDISK.D64"},
        {"ABCDE\\F/GHIJ.D64", "F/GHIJ.D64"},
        {"ABCDE/F\\GHIJ.D64", "F\\GHIJ.D64"},
        {"ABCDEFGHIJK", "ABCDEFGHIJK"},
    };
    for (const auto& c : cases) {
        // Position of the dot counted from 1: 5 for GAME.D64. Without an extension find() returns
        // npos, which becomes -1 and so gives 0.
        const int extPos = static_cast<int>(c.path.find(".D64")) + 1;
        EXPECT_EQ(displayNameOf(c.path, extPos), c.shown) << c.path;
    }
}

TEST_F(ViewerStartup, SectorViewNamesTheImageItOpened) {
    ImageBuilder img("TEST DISK", "AB");
    std::filesystem::create_directory("sub");
    img.write("sub/mydisk.d64");
    img.write("game.d64");
    // The folder name itself contains ".d64", so taking the first match as the extension would
    // give the wrong shown name.
    std::filesystem::create_directory("backup.d64s");
    img.write("backup.d64s/game.d64");
    struct {
        std::string commandLine;
        std::string shown;
    } cases[] = {{"game", "GAME.D64"},
                 {"sub/mydisk", "MYDISK.D64"},
                 {"SUB/MYDISK.D64", "MYDISK.D64"},
                 {"backup.d64s/game", "GAME.D64"}};
    for (const auto& c : cases) {
        auto r = run(c.commandLine, "g");
        // No file chosen: the name stands at column 43.
        EXPECT_EQ(r->row(1).substr(42), padded("Image: " + c.shown).substr(0, 38)) << c.commandLine;
    }
}

}  // namespace
