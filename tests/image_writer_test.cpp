// The one image writer: writing only into the image that was checked, and
// a write that fails taken back as each writer takes it back.
#include "disk/image_writer.h"
#include "disk/image_loader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "temp_files.h"

namespace {

CheckedImage checkedAt(const std::string& path) { return ImageLoader().load(path, ImageAccess::Read).checked(); }

TEST(ImageWriter, WritesOnlyIntoTheCheckedImageOfTheExpectedLength) {
    TempDir dir;
    const std::string path = dir.file("game.d64");
    writeFile(path, std::string(174848, '\0'));
    ImageWriter writer(checkedAt(path));
    ASSERT_TRUE(writer.open());
    EXPECT_FALSE(writer.write(91537, "NEW", 175531, {}));  // another length than expected
    EXPECT_TRUE(writer.write(91537, "NEW", 174848, {}));
    writer.close();
    EXPECT_EQ(readFile(path).substr(91536, 3), "NEW");

    // Another file put in its place is not the checked image.
    const CheckedImage before = checkedAt(path);
    writeFile(dir.file("other.d64"), std::string(174848, '\0'));
    std::rename(dir.file("other.d64").c_str(), path.c_str());
    ImageWriter late(before);
    EXPECT_FALSE(late.open());
}

// A write that passes the file-size limit fails part way (SIGXFSZ ignored):
// what the undo says is put back, the error goes on to the caller.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(ImageWriter, AFailedWriteIsUndoneAsAsked) {
    TempDir dir;
    const std::string path = dir.file("game.d64");
    const std::string plain(174848, 'p');
    writeFile(path, plain);
    ImageWriter writer(checkedAt(path));
    ASSERT_TRUE(writer.open());
    {
        // The error adder: a block that did not reach the disk is cut off.
        FileSizeLimit limit(174848 + 100);
        EXPECT_THROW(writer.write(174849, std::string(683, '\x01'), 174848, {.cutTo = 174848}), RunError);
    }
    writer.close();
    EXPECT_EQ(readFile(path), plain);
}

}  // namespace
