// The image changing under the viewer: removed or cut short between two
// screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "image_builder.h"
#include "in_temp_dir.h"
#include "test_image.h"
#include "viewer_run.h"

namespace {

class ViewerFaults : public InTempDir {
protected:
    void SetUp() override {
        ImageBuilder img("FAULTS", "FT");
        img.addFile({"FILE", 130, std::string(600, 'F'), {}, {}});
        img.write("game.d64");
    }
};

TEST_F(ViewerFaults, ImageRemovedWhileViewingEndsWithTheNotFoundMessage) {
    // The catalogue is up; the image goes before Enter asks for the chain.
    ViewerRun r("game", {"\r"}, [] { std::filesystem::remove("game.d64"); }, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.shows("Disk Image Not Found."));
    EXPECT_FALSE(std::filesystem::exists("game.d64"));
    EXPECT_FALSE(std::filesystem::exists("GAME.D64"));
}

TEST_F(ViewerFaults, ImageCutShortEndsAtTheFirstSectorItNoLongerHolds) {
    // In the sector view of the header, the image is cut to its first
    // sector before G goes to track 1, sector 0: that sector is still
    // there; + asks for the next one, which is gone, and the run ends as a
    // failed read ends, never showing zeros that were not in the file.
    ViewerRun shown("game", {"g", "G", "1\r", "0\r"}, [] { ASSERT_EQ(::truncate("game.d64", 256), 0); }, 1);
    EXPECT_EQ(shown.status, kStillWaiting);
    EXPECT_EQ(shown.row(2).substr(0, 22), "Track/Sector:  1 / 0  ");
    SetUp();
    ViewerRun r("game", {"g", "G", "1\r", "0\r", "+"}, [] { ASSERT_EQ(::truncate("game.d64", 256), 0); }, 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.shows("Program Terminated.   ErrorCode: 62"));
    EXPECT_FALSE(r.shows("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")) << r.screen();
    EXPECT_EQ(std::filesystem::file_size("game.d64"), 256u);
}

}  // namespace
