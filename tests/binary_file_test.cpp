// The image file handle: opens, reads behind the end, writes, errors mapped
// from errno, identity and the lock.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/binary_file.h"
#include "disk/image_loader.h"
#include "test_image.h"

namespace {

// Runs BinaryFile against real files in a temporary folder and compares both the error number of a
// refused call and the bytes left on disk. runErrorOf gives the number of the error a call raised,
// or 0 when it raised none. A handle must be opened before use and closed before it is opened
// again; openForCheck gives reading only, while openBinary also allows writing where the file
// permits it. The last tests tie a handle to the file itself rather than to its name, which is
// what the check before writing relies on.
bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(BinaryFile, OpenForCheckNeedsAnExistingFile) {
    TempDir dir;
    BinaryFile f;
    // An empty name gives 52, a missing file in an existing folder 53 and a missing folder 76, so
    // a caller can tell the three apart.
    EXPECT_EQ(runErrorOf([&] { f.openForCheck(""); }), 52);
    EXPECT_EQ(runErrorOf([&] { f.openForCheck(dir.file("missing.d64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { f.openForCheck(dir.file("nodir/missing.d64")); }), 76);
    // A failed open leaves the handle closed, which is why the same handle can be opened again
    // below.
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(exists(dir.file("missing.d64")));

    writeFile(dir.file("game.d64"), "abc");
    f.openForCheck(dir.file("game.d64"));
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.length(), 3);
    // Positions count from 1, so this reads the whole file.
    EXPECT_EQ(f.read(1, 3), "abc");
    // This way of opening gives no right to write; the refusal is 75 and the bytes stay as they
    // were.
    EXPECT_EQ(runErrorOf([&] { f.write(1, "x"); }), 75);
    f.close();
    EXPECT_EQ(readFile(dir.file("game.d64")), "abc");
}

TEST(BinaryFile, OpenBinaryNeverCreatesAFile) {
    TempDir dir;
    BinaryFile f;
    EXPECT_EQ(runErrorOf([&] { f.openBinary(dir.file("new.d64")); }), 53);
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(exists(dir.file("new.d64")));
    // An existing file of length 0 is not taken for a missing one, and the first write at position
    // 1 makes it grow.
    writeFile(dir.file("old.d64"), "");
    f.openBinary(dir.file("old.d64"));
    EXPECT_EQ(f.length(), 0);
    f.write(1, "abc");
    EXPECT_EQ(f.length(), 3);
    f.close();
    EXPECT_EQ(readFile(dir.file("old.d64")), "abc");
}

TEST(BinaryFile, OpenBinaryRefusals) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    BinaryFile f;
    EXPECT_EQ(runErrorOf([&] { f.openBinary(""); }), 52);
    EXPECT_EQ(runErrorOf([&] { f.openBinary(dir.file("nodir/new.d64")); }), 76);
    // openBinary refuses a folder at once with 75; openForReading lets the later read fail with 53
    // instead.
    EXPECT_EQ(runErrorOf([&] { f.openBinary(dir.file("folder")); }), 75);
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(exists(dir.file("nodir")));
}

// Root may write any file, so as root the check runs in a child process
// that has given up root for the user "nobody".
TEST(BinaryFile, OpenBinaryFallsBackToReadingOnly) {
    TempDir dir;
    // The child runs as another user and needs search permission on the folder to reach the file
    // in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    writeFile(dir.file("locked.d64"), "abc");
    ASSERT_EQ(::chmod(dir.file("locked.d64").c_str(), 0444), 0);
    // The file is opened inside the lambda because permissions are checked at the open: a handle
    // opened before root was given up would still be writable.
    auto check = [&]() -> bool {
        BinaryFile f;
        f.openBinary(dir.file("locked.d64"));
        bool ok = f.read(1, 3) == "abc" && runErrorOf([&] { f.write(1, "x"); }) == 75;
        f.close();
        return ok;
    };
    if (::geteuid() == 0) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, so it neither runs the test's destructors nor flushes output
        // buffers copied from the parent.
        if (child == 0) {
            // The group goes first, since a process that has given up root may no longer change
            // it. If either call fails, && keeps the check from running as root.
            bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit status means something only if the child ended by itself and not by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_TRUE(check());
    }
    EXPECT_EQ(readFile(dir.file("locked.d64")), "abc");
}

TEST(BinaryFile, ReadsZerosBehindTheEnd) {
    TempDir dir;
    const std::string image = imageBytes(kPlainLength);
    writeFile(dir.file("game.d64"), image);
    BinaryFile f;
    f.openForCheck(dir.file("game.d64"));
    EXPECT_EQ(f.length(), kPlainLength);
    EXPECT_EQ(f.read(1, 256), image.substr(0, 256));
    // Position 91537 is index 91536 in the string, which counts from 0.
    EXPECT_EQ(f.read(91537, 16), image.substr(91536, 16));
    EXPECT_EQ(f.read(kPlainLength, 1), image.substr(kPlainLength - 1));
    EXPECT_EQ(f.read(kPlainLength + 1, 683), std::string(683, '\0'));
    // Starting 99 before the last byte leaves 100 bytes in the file, as both ends count; the other
    // 156 of the 256 are zeros.
    EXPECT_EQ(f.read(kPlainLength - 99, 256), image.substr(kPlainLength - 100) + std::string(156, '\0'));
    EXPECT_EQ(f.read(10 * kPlainLength, 4), std::string(4, '\0'));
    // Positions below 1 are refused with 63, in contrast to those behind the end.
    EXPECT_EQ(runErrorOf([&] { f.read(0, 1); }), 63);
    EXPECT_EQ(runErrorOf([&] { f.read(-5, 1); }), 63);
    // Reading behind the end must not make the file longer.
    EXPECT_EQ(f.length(), kPlainLength);
}

// The reads of a run open the image without looking at its kind: a name
// that has come to lead to a folder or a FIFO fails at the read as it would
// have at the check; a short file fills the rest of the buffer with 0 where
// no length was checked, and fails inside the length that was.
TEST(BinaryFile, ReadsOfACheckedImage) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const char* name : {"folder", "fifo"}) {
        BinaryFile f;
        uint8_t out[4];
        EXPECT_EQ(runErrorOf([&] {
                      f.openForReading(dir.file(name));
                      f.readInto(1, out, sizeof out);
                  }),
                  53)
            << name;
    }
    writeFile(dir.file("game.d64"), "ab");
    BinaryFile f;
    f.openForReading(dir.file("game.d64"));
    uint8_t out[4] = {9, 9, 9, 9};
    f.readInto(1, out, sizeof out);
    EXPECT_EQ(std::string(out, out + 4), std::string("ab\0\0", 4));
    f.setCheckedLength(3);
    EXPECT_EQ(runErrorOf([&] { f.readInto(1, out, sizeof out); }), 62);
    EXPECT_EQ(runErrorOf([&] { f.readInto(3, out, 1); }), 62);
    f.setCheckedLength(2);
    f.readInto(1, out, sizeof out);
    EXPECT_EQ(std::string(out, out + 4), std::string("ab\0\0", 4));
    EXPECT_EQ(runErrorOf([&] { BinaryFile().openForReading(dir.file("missing.d64")); }), 53);
}

// An image cut short between the check of its length and the read: the
// read fails, wherever the cut is, and the buffer is no image made of zeros.
// Bytes behind the checked length (an error block the image never had)
// still read as 0.
TEST(BinaryFile, AnImageCutShortAfterItsCheckFailsToRead) {
    TempDir dir;
    const std::string image = imageBytes(kPlainLength);
    for (int32_t cut : {kPlainLength - 1, kPlainLength / 2, 0}) {
        SCOPED_TRACE(cut);
        writeFile(dir.file("game.d64"), image);
        Image opened = ImageLoader().load(dir.file("game.d64"), ImageAccess::Read);
        ASSERT_EQ(opened.length, kPlainLength);
        ASSERT_EQ(::truncate(dir.file("game.d64").c_str(), cut), 0);
        std::string bytes(kPlainLength, '\x55');
        EXPECT_EQ(runErrorOf([&] { opened.file.readInto(1, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()); }),
                  62);
        EXPECT_EQ(runErrorOf([&] { opened.file.read(kPlainLength, 1); }), 62);
        EXPECT_EQ(opened.file.read(kPlainLength + 1, 683), std::string(683, '\0'));
        if (cut > 0) {
            EXPECT_EQ(opened.file.read(1, 1), image.substr(0, 1));
        }
    }
    // Each open takes the length it finds: the next run checks it again.
    Image again = ImageLoader().load(dir.file("game.d64"), ImageAccess::ReadWrite);
    EXPECT_EQ(again.length, 0);
    EXPECT_EQ(again.file.read(1, 2), std::string(2, '\0'));
}

TEST(BinaryFile, WriteReplacesAndExtends) {
    TempDir dir;
    writeFile(dir.file("a.d64"), "abcd");
    BinaryFile f;
    f.openBinary(dir.file("a.d64"));
    EXPECT_EQ(f.length(), 4);
    f.write(2, "XY");
    EXPECT_EQ(f.length(), 4);
    EXPECT_EQ(f.read(1, 4), "aXYd");
    // Position 4 is the last byte: d is replaced by itself and e is added, which gives length 5.
    f.write(4, "de");
    EXPECT_EQ(f.length(), 5);
    // The gap between the old end at 5 and position 10 reads as four zero bytes, positions 6 to 9.
    f.write(10, "Z");
    EXPECT_EQ(f.length(), 10);
    EXPECT_EQ(runErrorOf([&] { f.write(0, "q"); }), 63);
    f.sync();
    f.close();
    EXPECT_EQ(readFile(dir.file("a.d64")), std::string("aXYde\0\0\0\0Z", 10));
}

TEST(BinaryFile, OperationsNeedAnOpenFile) {
    TempDir dir;
    writeFile(dir.file("a.d64"), "abcd");
    BinaryFile never;
    BinaryFile closed;
    closed.openBinary(dir.file("a.d64"));
    closed.close();
    // A second close does nothing, and the loop below expects 0 from yet another one.
    closed.close();
    EXPECT_FALSE(closed.isOpen());
    // A closed handle must behave just like one that was never opened.
    for (BinaryFile* f : {&never, &closed}) {
        EXPECT_EQ(runErrorOf([&] { f->read(1, 1); }), 52);
        EXPECT_EQ(runErrorOf([&] { f->write(1, "x"); }), 52);
        EXPECT_EQ(runErrorOf([&] { f->length(); }), 52);
        EXPECT_EQ(runErrorOf([&] { f->sync(); }), 52);
        EXPECT_EQ(runErrorOf([&] { f->truncate(1); }), 52);
        EXPECT_EQ(runErrorOf([&] { f->close(); }), 0);
    }
    EXPECT_EQ(readFile(dir.file("a.d64")), "abcd");
}

TEST(BinaryFile, OpeningAnOpenFileIsRefused) {
    TempDir dir;
    writeFile(dir.file("a.d64"), "abcd");
    writeFile(dir.file("b.d64"), "xy");
    BinaryFile f;
    f.openForCheck(dir.file("a.d64"));
    // The refused opens must leave the first file in place: the read below still returns the four
    // bytes of a.d64, not those of b.d64.
    EXPECT_EQ(runErrorOf([&] { f.openForCheck(dir.file("b.d64")); }), 55);
    EXPECT_EQ(runErrorOf([&] { f.openBinary(dir.file("b.d64")); }), 55);
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.read(1, 4), "abcd");
    f.close();
    f.openBinary(dir.file("b.d64"));
    EXPECT_EQ(f.length(), 2);
}

// These results need a file system that tells capitals from small letters.
TEST(BinaryFile, TheNameIsUsedAsGiven) {
    TempDir dir;
    writeFile(dir.file("game.d64"), "top");
    BinaryFile f;
    EXPECT_EQ(runErrorOf([&] { f.openForCheck(dir.file("GAME.D64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { f.openBinary(dir.file("GAME.D64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { f.openBinary(dir.file("NODIR/game.d64")); }), 76);
    EXPECT_FALSE(exists(dir.file("GAME.D64")));
}

TEST(BinaryFile, IdentityFollowsTheFileNotTheName) {
    TempDir dir;
    writeFile(dir.file("game.d64"), "one");
    writeFile(dir.file("other.d64"), "two");
    BinaryFile f, g;
    f.openForCheck(dir.file("game.d64"));
    g.openBinary(dir.file("game.d64"));
    // Identity does not depend on how the file was opened.
    EXPECT_EQ(f.identity(), g.identity());
    EXPECT_TRUE(f.isNamedBy(dir.file("game.d64")));
    // f stays open through both renames. isNamedBy looks at where the name leads now, so the old
    // name fails first because it is gone and then because it leads to another file.
    std::filesystem::rename(dir.file("game.d64"), dir.file("moved.d64"));
    EXPECT_FALSE(f.isNamedBy(dir.file("game.d64")));
    EXPECT_TRUE(f.isNamedBy(dir.file("moved.d64")));
    std::filesystem::rename(dir.file("other.d64"), dir.file("game.d64"));
    EXPECT_FALSE(f.isNamedBy(dir.file("game.d64")));
    g.close();
    g.openForCheck(dir.file("game.d64"));
    EXPECT_NE(f.identity(), g.identity());
}

TEST(BinaryFile, LockIsExclusiveAndEndsWithTheFile) {
    TempDir dir;
    writeFile(dir.file("game.d64"), "one");
    // Both handles live in one process, so the lock has to belong to the open file. A classic
    // fcntl record lock belongs to the process and would let the second handle in.
    BinaryFile first, second;
    first.openBinary(dir.file("game.d64"));
    second.openForCheck(dir.file("game.d64"));
    EXPECT_TRUE(first.lock(0));
    EXPECT_FALSE(second.lock(50));  // waits its 50 ms, then gives up
    first.close();
    EXPECT_TRUE(second.lock(0));
}

TEST(BinaryFile, WritersWriteOnlyIntoTheImageTheyChecked) {
    TempDir dir;
    writeFile(dir.file("game.d64"), std::string(100, 'x'));
    BinaryFile f;
    f.openForCheck(dir.file("game.d64"));
    // The identity is taken while the file is open and kept with the path, so that a later open of
    // the same path can be compared with it.
    const CheckedImage image{dir.file("game.d64"), f.identity()};
    f.close();
    f.openBinary(image.path);
    EXPECT_TRUE(isCheckedImage(f, image));
    EXPECT_TRUE(readyToWrite(f, image, 100));
    EXPECT_FALSE(readyToWrite(f, image, 99));  // a length the run does not expect
    f.close();
    // Replaced by another file of the same name and length (the old one
    // kept open, so that the new one cannot take its inode number).
    BinaryFile old;
    old.openForCheck(image.path);
    std::filesystem::remove(dir.file("game.d64"));
    writeFile(dir.file("game.d64"), std::string(100, 'y'));
    f.openBinary(image.path);
    EXPECT_FALSE(isCheckedImage(f, image));
    // The length is the expected 100 here, so the refusal comes from the identity alone.
    EXPECT_FALSE(readyToWrite(f, image, 100));
}

}  // namespace
