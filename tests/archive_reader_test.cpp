// The archive reader on archives that the distribution's own tools make
// (zip, 7z, tar, gzip, bzip2, xz, zstd): the members of each format and
// filter, nested archives, names as stored, the member a typed path finds,
// and hostile archives (too long, encrypted, damaged, truncated).
#include "disk/archive_reader.h"
#include "disk/archive_image.h"
#include "disk/image_loader.h"
#include "host/run_error.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "disk/disk_format.h"
#include "image_builder.h"
#include "in_temp_dir.h"
#include "temp_files.h"

namespace {

// Runs a command of the shell in the test's folder; a tool that fails (or
// is missing: make test installs them) fails the test.
void sh(const std::string& command) {
    // Any status but 0 is a failure, and a chain joined by && stops at its first failing command.
    // The exception then ends the test before it can compare files that were not made.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The 7z program of the 7zip package (7zz, or 7z in later releases) or of
// p7zip-full (7z).
std::string sevenZip() {
    for (const char* tool : {"7z", "7zz", "7za"})
        if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0) return tool;
    throw std::runtime_error("no 7z program (make test installs 7zip)");
}

// A distinct image for each disk name, written to file.
std::string image(const std::string& file, const std::string& diskName) {
    // The disk name goes to the builder, into the file's name and into the file's contents, so
    // images made with different names differ in their bytes and a test can tell which member it
    // was given.
    ImageBuilder img(diskName);
    img.addFile({"FILE " + diskName, 130, std::string("\x01\x08", 2) + diskName, {}, {}});
    img.write(file);
    return img.bytes();
}

std::string bytesOf(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Fixture for tests on archives made in the test's own folder: input() opens one, list() lists it,
// and read() goes the whole way from a typed path to the member's bytes. The descriptors stay open
// until the fixture is destroyed, so an ArchiveInput may be used throughout the test but not after
// it.
class ArchiveReader : public InTempDir {
protected:
    ~ArchiveReader() override {
        for (int fd : fds_) ::close(fd);
    }

    // Each call opens the file anew, so two inputs of the same archive share no file position. The
    // descriptor goes into fds_ at once, which leaves the closing to the fixture.
    ArchiveInput input(const std::string& name) {
        const int fd = ::open(name.c_str(), O_RDONLY);
        if (fd < 0) throw std::runtime_error("cannot open " + name);
        fds_.push_back(fd);
        return ArchiveInput::file(name, fd);
    }
    ArchiveListing list(const std::string& name) { return listArchive(input(name)); }

    // The paths of the listing's members of a kind.
    std::vector<std::string> paths(const ArchiveListing& listing, MemberKind kind = MemberKind::Image) {
        std::vector<std::string> out;
        for (const ArchiveMember& m : listing.members)
            if (m.kind == kind) out.push_back(m.path());
        return out;
    }

    // The member that path names, read (or the listing's failure).
    MemberBytes read(const std::string& name, const std::string& path) {
        const ArchiveInput in = input(name);
        const ArchiveListing listing = listArchive(in);
        const ArchiveMember* member = findMember(listing, path);
        // A failed listing may still hold the members met before the failure, so its reason is
        // given only when the path finds none. In cut.tgz below, noise.d64 is found and its own
        // read reports the damage.
        if (member == nullptr && !listing.failure.empty()) return {MemberRead::Failed, {}, listing.failure};
        if (member == nullptr) return {MemberRead::Missing, {}, {}};
        return readMember(in, *member);
    }

private:
    std::vector<int> fds_;
};

TEST(ArchiveNames, KindsAndImagesByTheirEndings) {
    struct {
        const char* name;
        std::optional<ArchiveKind> kind;
        bool image;
    } cases[] = {
        {"set.zip", ArchiveKind::Zip, false},       {"SET.ZIP", ArchiveKind::Zip, false},
        {"set.7z", ArchiveKind::SevenZip, false},   {"set.tar", ArchiveKind::Tar, false},
        {"set.tgz", ArchiveKind::TarGzip, false},   {"set.Tar.Gz", ArchiveKind::TarGzip, false},
        {"set.tar.bz2", ArchiveKind::TarBzip2, false}, {"set.tar.xz", ArchiveKind::TarXz, false},
        {"set.tar.zst", ArchiveKind::TarZstd, false}, {"GAME.D64.gz", ArchiveKind::Gzip, true},
        {"game.d64.BZ2", ArchiveKind::Bzip2, true}, {"game.d64.xz", ArchiveKind::Xz, true},
        {"game.d64.zst", ArchiveKind::Zstd, true},  {"notes.gz", ArchiveKind::Gzip, false},
        {"GAME.D64", std::nullopt, true},           {"game.d64x", std::nullopt, false},
        {"d64", std::nullopt, false},               {"game.zip.d64", std::nullopt, true},
        {"set.rar", std::nullopt, false},           {"game.d64.lz4", std::nullopt, false},
        {"set.tar.lz", std::nullopt, false},        {"game.g64", std::nullopt, true},
        {"GAME.G64.gz", ArchiveKind::Gzip, true},
    };
    // The two functions answer independently: GAME.D64.gz is both a gzip stream and an image,
    // set.Tar.Gz is a kind of its own and no image, and game.zip.d64 counts by its last ending
    // alone. The bare name d64 has no ending, hence it is no image.
    for (const auto& c : cases) {
        EXPECT_EQ(archiveKindOfName(c.name), c.kind) << c.name;
        EXPECT_EQ(isImageName(c.name), c.image) << c.name;
    }
    EXPECT_EQ(lessStreamEnding("GAME.D64.GZ"), "GAME.D64");
    EXPECT_EQ(lessStreamEnding("set.tar.zst"), "set.tar");
    EXPECT_EQ(lessStreamEnding("GAME.D64"), "GAME.D64");
    // The longest image file, that of a 40-track disk with its error block.
    EXPECT_EQ(kLargestImageLength, kFortyTrackDisk.errorBlockLength());
}

TEST_F(ArchiveReader, EachFormatAndFilterGivesItsImagesAndTheirBytes) {
    const std::string a = image("A.D64", "DISK A");
    const std::string b = image("b.d64", "DISK B");
    sh("mkdir disks && cp b.d64 disks/ && echo notes > readme.txt");
    const std::string z7 = sevenZip();
    struct {
        const char* archive;
        std::string make;
    } cases[] = {
        {"set.zip", "zip -q set.zip readme.txt disks/b.d64 A.D64"},
        {"set.7z", z7 + " a -bd -bso0 set.7z readme.txt disks/b.d64 A.D64"},
        {"set.tar", "tar cf set.tar readme.txt disks/b.d64 A.D64"},
        {"set.tgz", "tar czf set.tgz readme.txt disks/b.d64 A.D64"},
        {"set.tar.gz", "tar czf set.tar.gz readme.txt disks/b.d64 A.D64"},
        {"set.tar.bz2", "tar cjf set.tar.bz2 readme.txt disks/b.d64 A.D64"},
        {"set.tar.xz", "tar cJf set.tar.xz readme.txt disks/b.d64 A.D64"},
        {"set.tar.zst", "tar --zstd -cf set.tar.zst readme.txt disks/b.d64 A.D64"},
    };
    for (const auto& c : cases) {
        sh(c.make);
        const ArchiveListing listing = list(c.archive);
        EXPECT_EQ(listing.failure, "") << c.archive;
        // Each command stores readme.txt first and A.D64 last, so finding A.D64 before disks/b.d64
        // shows that the listing sorts the members rather than keeping the archive's order.
        EXPECT_EQ(paths(listing), (std::vector<std::string>{"A.D64", "disks/b.d64"})) << c.archive;
        EXPECT_EQ(paths(listing, MemberKind::Other), std::vector<std::string>{"readme.txt"}) << c.archive;
        const MemberBytes read = this->read(c.archive, "disks/b.d64");
        EXPECT_EQ(read.end, MemberRead::Bytes) << c.archive << ": " << read.reason;
        EXPECT_EQ(bytesOf(read.bytes), b) << c.archive;
        EXPECT_EQ(bytesOf(this->read(c.archive, "A.D64").bytes), a) << c.archive;

        // The same archive held in memory.
        const std::string held = readFile(c.archive);
        const ArchiveInput memory = ArchiveInput::memory(
            c.archive, {reinterpret_cast<const uint8_t*>(held.data()), held.size()});
        const ArchiveListing fromMemory = listArchive(memory);
        EXPECT_EQ(paths(fromMemory), paths(listing)) << c.archive;
        // Read into the room of an earlier read, which held other bytes.
        std::vector<uint8_t> room(kLargestImageLength, 0xa5);
        // The room is as long as the longest image and full of 0xa5, so the comparison with a
        // fails if old bytes remain or if the result keeps the room's length instead of the
        // member's.
        EXPECT_EQ(bytesOf(readMember(memory, *findMember(fromMemory, "A.D64"), std::move(room)).bytes), a)
            << c.archive;
    }
}

TEST_F(ArchiveReader, AStreamAroundOneImageHoldsItUnderItsOwnName) {
    const std::string a = image("GAME.D64", "GAME");
    for (const std::string tool : {"gzip", "bzip2", "xz", "zstd -q"}) {
        sh(tool + " -k -f GAME.D64");
    }
    for (const char* archive : {"GAME.D64.gz", "GAME.D64.bz2", "GAME.D64.xz", "GAME.D64.zst"}) {
        const ArchiveListing listing = list(archive);
        EXPECT_EQ(listing.failure, "") << archive;
        EXPECT_EQ(paths(listing), std::vector<std::string>{"GAME.D64"}) << archive;
        EXPECT_EQ(bytesOf(read(archive, "GAME.D64").bytes), a) << archive;
    }
    // Its name as found in a folder, with the folder.
    sh("mkdir -p sub && cp GAME.D64.gz sub/Other.d64.GZ");
    // gzip stored the name GAME.D64 in the stream when it packed the file, yet the member is
    // called Other.d64: the name comes from the archive's own file name, without its folder and
    // its .GZ.
    EXPECT_EQ(paths(list("sub/Other.d64.GZ")), std::vector<std::string>{"Other.d64"});
    // A stream around a file that is no image holds no image.
    sh("echo notes > notes && gzip notes");
    const ArchiveListing notes = list("notes.gz");
    EXPECT_EQ(notes.imageCount(), 0);
    EXPECT_EQ(notes.failure, "");
}

TEST_F(ArchiveReader, MembersInTheByteOrderOfTheirPaths) {
    for (const char* name : {"b.d64", "B.D64", "_.d64", "a.d64"}) image(name, name);
    sh("mkdir a && cp a.d64 a/x.d64 && zip -q set.zip b.d64 a/x.d64 _.d64 B.D64 a.d64");
    // Upper case sorts before _ and _ before lower case (0x42, 0x5f, 0x61). The path a.d64 comes
    // before a/x.d64 because the dot, 0x2e, is one less than the slash, 0x2f; a comparison folder
    // by folder would put a/x.d64 first.
    EXPECT_EQ(paths(list("set.zip")), (std::vector<std::string>{"B.D64", "_.d64", "a.d64", "a/x.d64", "b.d64"}));
}

TEST_F(ArchiveReader, NestedArchivesAreOpenedInTurnToTheThirdLevel) {
    const std::string a = image("A.D64", "DISK A");
    const std::string b = image("b.d64", "DISK B");
    const std::string c = image("c.d64", "DISK C");
    sh("zip -q inner.zip A.D64 && " + sevenZip() + " a -bd -bso0 inner.7z b.d64 && tar czf set.tgz c.d64 && "
       "gzip -k c.d64 && zip -q outer.zip inner.zip inner.7z set.tgz c.d64.gz");
    const ArchiveListing outer = list("outer.zip");
    EXPECT_EQ(outer.failure, "");
    EXPECT_EQ(paths(outer), (std::vector<std::string>{"c.d64.gz", "inner.7z/b.d64", "inner.zip/A.D64", "set.tgz/c.d64"}));
    EXPECT_EQ(paths(outer, MemberKind::Archive), (std::vector<std::string>{"inner.7z", "inner.zip", "set.tgz"}));
    EXPECT_EQ(bytesOf(read("outer.zip", "inner.7z/b.d64").bytes), b);
    EXPECT_EQ(bytesOf(read("outer.zip", "inner.zip/A.D64").bytes), a);
    EXPECT_EQ(bytesOf(read("outer.zip", "set.tgz/c.d64").bytes), c);
    EXPECT_EQ(bytesOf(read("outer.zip", "c.d64.gz").bytes), c);

    // outer.zip is at level 3 of top.zip: the archives inside it, at level
    // 4, are passed over; an image there is still an image.
    sh("zip -q middle.zip outer.zip && zip -q top.zip middle.zip");
    const ArchiveListing top = list("top.zip");
    // top.zip is level 1, middle.zip 2 and outer.zip 3. The c.d64.gz in outer.zip counts as an
    // image and so is listed; inner.zip, inner.7z and set.tgz would be level 4 and do not appear
    // even as archives.
    EXPECT_EQ(paths(top), std::vector<std::string>{"middle.zip/outer.zip/c.d64.gz"});
    EXPECT_EQ(paths(top, MemberKind::Archive), (std::vector<std::string>{"middle.zip", "middle.zip/outer.zip"}));
    EXPECT_EQ(bytesOf(read("top.zip", "middle.zip/outer.zip/c.d64.gz").bytes), c);
    EXPECT_EQ(read("top.zip", "middle.zip/outer.zip/inner.zip/A.D64").end, MemberRead::Missing);
}

TEST_F(ArchiveReader, OnlyRegularFilesAreMembers) {
    image("A.D64", "DISK A");
    // tar stores hard.d64 as a link to A.D64, already in the archive, and -y makes zip store
    // link.d64 as a link. hard.d64 is left out of the zip, where it would be an ordinary file with
    // its own copy of the bytes.
    sh("mkdir dir && ln -s A.D64 link.d64 && ln A.D64 hard.d64 && mkfifo fifo.d64 && "
       "tar cf set.tar dir A.D64 hard.d64 link.d64 fifo.d64 && zip -q -y set.zip dir A.D64 link.d64");
    for (const char* archive : {"set.tar", "set.zip"}) {
        const ArchiveListing listing = list(archive);
        ASSERT_EQ(listing.members.size(), 1u) << archive;
        EXPECT_EQ(listing.members[0].path(), "A.D64") << archive;
    }
}

TEST_F(ArchiveReader, AMemberFoundExactlyThenInAnotherCase) {
    const std::string upper = image("DISK.D64", "UPPER");
    const std::string lower = image("disk.d64", "LOWER");
    const std::string one = image("One.d64", "ONE");
    sh("zip -q set.zip DISK.D64 disk.d64 One.d64");
    EXPECT_EQ(bytesOf(read("set.zip", "DISK.D64").bytes), upper);
    EXPECT_EQ(bytesOf(read("set.zip", "disk.d64").bytes), lower);
    EXPECT_EQ(bytesOf(read("set.zip", "ONE.D64").bytes), one);
    EXPECT_EQ(read("set.zip", "Disk.d64").end, MemberRead::Missing);  // two matches, none exact
    EXPECT_EQ(read("set.zip", "two.d64").end, MemberRead::Missing);
    // findMember adds no ending. The .d64 that may be left off an operand is added by the loader,
    // as for Set.zip/disks/b further down.
    EXPECT_EQ(read("set.zip", "One").end, MemberRead::Missing);
}

TEST_F(ArchiveReader, NamesAreKeptAsStoredAndNeverFollowed) {
    const std::string a = image("A.D64", "DISK A");
    image("b.d64", "DISK B");
    const std::string control = "e\x1b[31m\x07.d64";
    // The -P keeps tar from taking ../ and the leading slash off the names. The shell expands
    // $PWD, so the second member has an absolute path.
    sh("mkdir sub && cp A.D64 'sub/" + control + "' && cd sub && "
       "tar -cPf ../names.tar ../A.D64 \"$PWD/../b.d64\" '" + control + "'");
    const ArchiveListing listing = list("names.tar");
    ASSERT_EQ(listing.members.size(), 3u);
    EXPECT_EQ(listing.members[0].path(), "../A.D64");
    EXPECT_EQ(listing.members[1].names[0].front(), '/');
    EXPECT_EQ(listing.members[2].path(), control);
    // A path that climbs with .. or starts at the root cannot be named by an operand, while
    // control characters are no obstacle. findMember refuses the first two even when given exactly
    // as listed.
    EXPECT_FALSE(listing.members[0].namable());
    EXPECT_FALSE(listing.members[1].namable());
    EXPECT_TRUE(listing.members[2].namable());
    EXPECT_EQ(findMember(listing, "../A.D64"), nullptr);
    EXPECT_EQ(findMember(listing, listing.members[1].path()), nullptr);
    // What is here, and whether a name above it that a member names is there.
    const std::string look = "{ ls -AR .; if test -e ../A.D64; then echo above; fi; } > ";
    // Both output files exist before the first listing, so before and after themselves add no
    // difference. The later cmp -s returns non-zero if a name was added here or ../A.D64 appeared,
    // and sh then throws.
    sh("touch before after && " + look + "before");
    EXPECT_EQ(bytesOf(read("names.tar", control).bytes), a);
    for (const ArchiveMember& m : listing.members) EXPECT_EQ(readMember(input("names.tar"), m).end, MemberRead::Bytes);
    // Nothing was written here or above.
    sh(look + "after; cmp -s before after");

    // zip's names, renamed in place by zipnote.
    sh("zip -q names.zip A.D64 b.d64 && printf '@ A.D64\\n@=dir/../up.d64\\n@ (comment above this line)\\n"
       "@ b.d64\\n@=/abs.d64\\n@ (comment above this line)\\n@ (zip file comment below this line)\\n' | "
       "zipnote -w names.zip");
    // zip drops a leading slash when it adds a file, so the names are changed inside the finished
    // archive, where a line @=name gives the new name of the entry above it.
    const ArchiveListing zipped = list("names.zip");
    EXPECT_EQ(paths(zipped), (std::vector<std::string>{"/abs.d64", "dir/../up.d64"}));
    EXPECT_EQ(findMember(zipped, "dir/../up.d64"), nullptr);
    EXPECT_EQ(findMember(zipped, "/abs.d64"), nullptr);
}

TEST_F(ArchiveReader, AMemberLongerThanTheLongestImageIsNone) {
    sh("head -c 197376 /dev/zero > full.d64 && head -c 197377 /dev/zero > long.d64 && "
       "truncate -s 16M zeros.d64 && zip -q -Z bzip2 set.zip full.d64 long.d64 zeros.d64 && "
       "gzip -k long.d64");
    const ArchiveListing listing = list("set.zip");
    EXPECT_EQ(paths(listing), std::vector<std::string>{"full.d64"});
    // The length stated in the zip turns the two files from Image to Other in spite of their .d64
    // names; long.d64 is just one byte over. They stay listed, so reading them answers TooLong and
    // not Missing.
    EXPECT_EQ(paths(listing, MemberKind::Other), (std::vector<std::string>{"long.d64", "zeros.d64"}));
    EXPECT_EQ(read("set.zip", "full.d64").bytes.size(), 197376u);
    for (const char* path : {"long.d64", "zeros.d64"}) EXPECT_EQ(read("set.zip", path).end, MemberRead::TooLong);
    // A stream states no length: reading finds it too long.
    EXPECT_EQ(paths(list("long.d64.gz")), std::vector<std::string>{"long.d64"});
    EXPECT_EQ(read("long.d64.gz", "long.d64").end, MemberRead::TooLong);
}

TEST_F(ArchiveReader, ArchivesThatCannotBeRead) {
    image("A.D64", "DISK A");
    image("b.d64", "DISK B");
    const std::string z7 = sevenZip();
    // The three differ in what is encrypted. zip -P leaves the names readable, and so does 7z
    // without -mhe, so listing works and only reading fails; -mhe=on encrypts the 7z's header too,
    // and the listing itself fails.
    sh("zip -q -P secret locked.zip A.D64 && " + z7 + " a -bd -bso0 -psecret -mhe=on locked.7z A.D64 && " + z7 +
       " a -bd -bso0 -psecret content.7z A.D64");
    EXPECT_EQ(paths(list("locked.zip")), std::vector<std::string>{"A.D64"});
    const MemberBytes locked = read("locked.zip", "A.D64");
    EXPECT_EQ(locked.end, MemberRead::Failed);
    EXPECT_EQ(locked.reason, "Passphrase required for this entry");
    EXPECT_NE(list("locked.7z").failure, "");
    EXPECT_EQ(read("content.7z", "A.D64").end, MemberRead::Failed);

    // Truncated: a gzip stream cut in half, one without its trailer, a tar
    // cut inside its second member (the first one is kept).
    sh("gzip -k A.D64 && head -c $(( $(stat -c %s A.D64.gz) / 2 )) A.D64.gz > half.d64.gz && "
       "head -c $(( $(stat -c %s A.D64.gz) - 4 )) A.D64.gz > cut.d64.gz && "
       "head -c 180000 /dev/urandom > noise.d64 && tar cf - A.D64 noise.d64 | gzip > set.tgz && "
       "head -c $(( $(stat -c %s set.tgz) - 1000 )) set.tgz > cut.tgz");
    // cut.d64.gz lacks only the last 4 of the trailer's 8 bytes, after all the compressed data,
    // and still gives Failed: bytes that came out in full do not count until the stream has ended
    // properly.
    for (const char* archive : {"half.d64.gz", "cut.d64.gz"}) {
        const MemberBytes cut = read(archive, std::string(lessStreamEnding(archive)));
        EXPECT_EQ(cut.end, MemberRead::Failed) << archive;
        EXPECT_NE(cut.reason, "") << archive;
    }
    const ArchiveListing tgz = list("cut.tgz");
    // noise.d64 is random, so it hardly compresses and the 1000 bytes cut off fall inside it. Its
    // header comes before the cut, hence it is listed; at 180000 bytes it is within the longest
    // image and counts as one.
    EXPECT_EQ(paths(tgz), (std::vector<std::string>{"A.D64", "noise.d64"}));
    EXPECT_EQ(read("cut.tgz", "noise.d64").end, MemberRead::Failed);

    // Bytes that are not what their name says; inside another archive the
    // other members go on.
    sh("cp A.D64 plain.d64.gz && echo junk > junk.zip && zip -q outer.zip junk.zip A.D64");
    EXPECT_EQ(list("plain.d64.gz").failure, "Unrecognized archive format");
    EXPECT_EQ(list("junk.zip").failure, "Unrecognized archive format");
    const ArchiveListing outer = list("outer.zip");
    // The failure of a nested archive is kept on its own member and leaves the outer listing's
    // empty, so A.D64 beside it is still found.
    EXPECT_EQ(outer.failure, "");
    EXPECT_EQ(paths(outer), std::vector<std::string>{"A.D64"});
    ASSERT_EQ(paths(outer, MemberKind::Archive), std::vector<std::string>{"junk.zip"});
    EXPECT_EQ(outer.members[1].failure, "Unrecognized archive format");
}

TEST_F(ArchiveReader, DecoderWindowsUpTo64MiB) {
    const std::string a = image("A.D64", "DISK A");
    // From standard input, the streams state no length, so the window is
    // the one asked for, not one fitted to the image.
    sh("zstd -q --long=26 <A.D64 >w64.d64.zst && zstd -q --long=27 <A.D64 >w128.d64.zst && "
       "tar cf - A.D64 | zstd -q --long=27 >w128.tar.zst && "
       "xz -T1 --lzma2=preset=0,dict=64MiB <A.D64 >w64.d64.xz && xz -T1 --lzma2=preset=0,dict=65MiB <A.D64 >w65.d64.xz && "
       "tar cf - A.D64 | xz -T1 --lzma2=preset=0,dict=96MiB >w96.tar.xz");
    // --long=26 asks for 2^26 bytes, which is 64 MiB, and the xz dictionary is the same size, so
    // both stand exactly on the limit and are read.
    for (const char* archive : {"w64.d64.zst", "w64.d64.xz"})
        EXPECT_EQ(bytesOf(read(archive, std::string(lessStreamEnding(archive))).bytes), a) << archive;
    for (const char* archive : {"w128.d64.zst", "w128.tar.zst", "w65.d64.xz", "w96.tar.xz"}) {
        // Windows of 128, 65 and 96 MiB are refused at the listing, before a read is asked for.
        // This holds for a stream around one image as well, though its member's name could be had
        // from the file name alone.
        const ArchiveListing listing = list(archive);
        EXPECT_EQ(listing.members.size(), 0u) << archive;
        EXPECT_NE(listing.failure.find("declares a window larger than 64 MiB"), std::string::npos)
            << archive << ": " << listing.failure;
    }
    // Cut short, and followed by bytes that are no stream.
    sh("head -c $(( $(stat -c %s w64.d64.xz) / 2 )) w64.d64.xz >cut.d64.xz && "
       "head -c $(( $(stat -c %s w64.d64.zst) - 10 )) w64.d64.zst >cut.d64.zst && "
       "cp w64.d64.zst tail.d64.zst && echo junk >>tail.d64.zst");
    // In tail.d64.zst the whole image is there, and it is the junk after the stream that makes the
    // read fail.
    for (const char* archive : {"cut.d64.xz", "cut.d64.zst", "tail.d64.zst"})
        EXPECT_EQ(read(archive, std::string(lessStreamEnding(archive))).end, MemberRead::Failed) << archive;
}

TEST_F(ArchiveReader, AnArchiveWithNoImage) {
    sh("echo notes > readme.txt && zip -q set.zip readme.txt && tar czf empty.tgz --files-from /dev/null");
    for (const char* archive : {"set.zip", "empty.tgz"}) {
        const ArchiveListing listing = list(archive);
        // Holding no image is not a failure of the archive, so a caller has to look at
        // imageCount() as well as failure.
        EXPECT_EQ(listing.failure, "") << archive;
        EXPECT_EQ(listing.imageCount(), 0) << archive;
    }
}

TEST_F(ArchiveReader, ANested7zIsHeldInMemoryUpToSixteenMiB) {
    const std::string a = image("A.D64", "DISK A");
    const std::string z7 = sevenZip();
    // -mx0 stores the 17 MiB of zeros as they are, so big.7z itself passes 16 MiB; compressed, it
    // would shrink far below the limit and the refusal would not be reached.
    sh("head -c 17M /dev/zero > filler && " + z7 + " a -bd -bso0 -mx0 big.7z A.D64 filler && " + z7 +
       " a -bd -bso0 small.7z A.D64 && zip -q -0 outer.zip big.7z small.7z");
    const ArchiveListing outer = list("outer.zip");
    EXPECT_EQ(paths(outer), std::vector<std::string>{"small.7z/A.D64"});
    ASSERT_EQ(paths(outer, MemberKind::Archive), (std::vector<std::string>{"big.7z", "small.7z"}));
    // big.7z stays listed as an archive, with the reason on the member. As the outer listing has
    // no failure, asking for a path inside big.7z gives Missing, not Failed.
    EXPECT_NE(outer.members[0].failure, "");
    EXPECT_EQ(read("outer.zip", "big.7z/A.D64").end, MemberRead::Missing);
    EXPECT_EQ(bytesOf(read("outer.zip", "small.7z/A.D64").bytes), a);
}

// The loader's door: an operand whose leading components name an archive
// (exactly, then in another case) names a member, found exactly, then in
// another case, with .d64 added as to a file; an archive of one image is
// that image; what names nothing is a file not found; an archive of
// several images, or of none, is refused.
TEST_F(ArchiveReader, TheLoaderOpensTheMemberAnOperandNames) {
    const std::string a = image("A.D64", "DISK A"), b = image("b.d64", "DISK B");
    sh("mkdir -p sub/disks && cp b.d64 sub/disks/ && cp A.D64 sub/ && (cd sub && zip -qr ../Set.zip A.D64 disks) && "
       "zip -q one.zip b.d64 && zip -q outer.zip Set.zip && gzip -k A.D64 && mkdir -p box && cp Set.zip box/ && "
       "echo notes > notes.txt && zip -q none.zip notes.txt");
    struct Case {
        const char* operand;
        const char* member;  // "" where the operand is refused
        const std::string* bytes;
    };
    const Case cases[] = {
        {"Set.zip/A.D64", "A.D64", &a},          {"set.ZIP/a", "A.D64", &a},
        {"Set.zip/disks/b", "disks/b.d64", &b},  {"Set.zip/DISKS/B.D64", "disks/b.d64", &b},
        {"box/set.zip/A", "A.D64", &a},          {"outer.zip/Set.zip/disks/b.d64", "Set.zip/disks/b.d64", &b},
        {"one.zip", "b.d64", &b},                {"A.D64.gz", "A.D64", &a},
        {"outer.zip/set.zip/a", "Set.zip/A.D64", &a},
    };
    ImageLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        Image image = loader.load(c.operand, ImageName::D64Added);
        // name keeps the operand as typed, while member is the path as stored: set.ZIP/a gives the
        // name set.ZIP/a and the member A.D64.
        EXPECT_EQ(image.name, c.operand);
        EXPECT_EQ(image.member, c.member);
        ASSERT_TRUE(image.layout.has_value());
        const std::span<const uint8_t> whole = loader.readWhole(image);
        EXPECT_EQ(std::string(whole.begin(), whole.end()), *c.bytes);
        EXPECT_EQ(image.sectorsByOpen().sector(18, 0), image.disk().sector(18, 0));
    }
    // Set.zip/disks is a folder, not a member, and there is no disks.d64 either. An A.D64 does lie
    // beside Set.zip, so Set.zip/../A.D64 would find a file if the .. were followed.
    for (const char* missing : {"Set.zip/C", "Set.zip/disks", "Set.zip/../A.D64"}) {
        SCOPED_TRACE(missing);
        EXPECT_THROW(loader.load(missing, ImageName::D64Added), RunError);
    }
    // zanto's names are paths as given, which lead into no archive.
    EXPECT_THROW(loader.load("Set.zip/A.D64", ImageName::AsGiven), RunError);
    // Gives the ArchiveProblem that the load throws. When the load succeeds, the message "not
    // refused" makes the comparison fail with a text that says why; an exception of an unrelated
    // type passes through and fails the test.
    const auto refusal = [&](const char* operand) {
        try {
            loader.load(operand, ImageName::D64Added);
        } catch (const ArchiveProblem& problem) {
            return problem;
        }
        return ArchiveProblem{"not refused", {}};
    };
    const ArchiveProblem several = refusal("outer.zip");
    EXPECT_EQ(several.message, "holds 2 images; name one as outer.zip/MEMBER");
    EXPECT_EQ(several.members, (std::vector<std::string>{"Set.zip/A.D64", "Set.zip/disks/b.d64"}));
    // The members are named from the archive the operand reached, here Set.zip inside outer.zip,
    // so their paths lack the Set.zip/ seen above.
    EXPECT_EQ(refusal("outer.zip/set.zip").members, (std::vector<std::string>{"A.D64", "disks/b.d64"}));
    EXPECT_EQ(refusal("none.zip").message, "no D64 image inside");
}

}  // namespace
