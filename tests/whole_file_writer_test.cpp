// Whole files into a folder in each way a file system may offer: a seam
// takes away the calls that one lacks (unnamed files, their links through
// /proc, renames that keep a name, links) or refuses a name, and the folder
// shows that nothing but whole files was left.
#include "host/whole_file_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "in_temp_dir.h"

namespace {

// What a file system lacks (the errno it gives), and the way a writer
// settles on there.
struct FileSystem {
    const char* what;
    int unnamed;    // an unnamed file
    int procLink;   // a link to an unnamed file through /proc
    int noReplace;  // a rename that keeps a name
    int link;       // a link to a named file
    WriteWay way;
};

const FileSystem kFileSystems[] = {
    {"everything", 0, 0, 0, 0, WriteWay::Unnamed},
    {"no unnamed files", EOPNOTSUPP, 0, 0, 0, WriteWay::Renamed},
    {"a kernel older than unnamed files", EISDIR, 0, 0, 0, WriteWay::Renamed},
    {"no /proc", 0, ENOENT, 0, 0, WriteWay::Renamed},
    {"no links of unnamed files", 0, EPERM, 0, 0, WriteWay::Renamed},
    {"no rename that keeps a name", EOPNOTSUPP, 0, EINVAL, 0, WriteWay::Linked},
    {"neither a link nor such a rename", EOPNOTSUPP, 0, EINVAL, EPERM, WriteWay::InPlace},
    {"neither, and nothing unnamed", 0, EPERM, ENOSYS, EOPNOTSUPP, WriteWay::InPlace},
};

bool failWith(int error) {
    errno = error;
    return true;
}

// The system's calls, less what fs lacks; a name with ':' is refused as
// some file systems refuse it (EINVAL), and before a link or rename to
// "RACE.prg" another program takes that name.
FileCalls callsOf(const FileSystem& fs) {
    const FileCalls real = systemFileCalls();
    const auto refused = [](const char* to) {
        if (std::string_view(to) == "RACE.prg" && !std::filesystem::exists("out/RACE.prg"))
            writeFile("out/RACE.prg", "theirs");
        return std::string_view(to).find(':') != std::string_view::npos && failWith(EINVAL);
    };
    return {
        [=](int folder) { return fs.unnamed != 0 && failWith(fs.unnamed) ? -1 : real.openUnnamed(folder); },
        [=](int from, const char* path, int folder, const char* to, int flags) {
            if (refused(to)) return -1;
            const int lacks = std::string_view(path).starts_with("/proc/") ? fs.procLink : fs.link;
            if (lacks != 0 && failWith(lacks)) return -1;
            return real.linkat(from, path, folder, to, flags);
        },
        [=](int from, const char* path, int folder, const char* to, unsigned flags) {
            if (refused(to)) return -1;
            if ((flags & RENAME_NOREPLACE) != 0 && fs.noReplace != 0 && failWith(fs.noReplace)) return -1;
            return real.renameat2(from, path, folder, to, flags);
        },
    };
}

// Each name in the folder with its bytes, "<folder>" or "-> TARGET".
std::map<std::string, std::string> listing(const std::string& folder) {
    std::map<std::string, std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (entry.is_symlink()) {
            names[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            names[name] = "<folder>";
        } else {
            names[name] = readFile(entry.path());
        }
    }
    return names;
}

using Result = WriteResult::Kind;

class WholeFileWriterTest : public InTempDir {
protected:
    // A writer into a new folder "out", on fs.
    WholeFileWriter writerOn(const FileSystem& fs) {
        std::filesystem::remove_all("out");
        std::filesystem::create_directory("out");
        if (folder_ >= 0) ::close(folder_);
        folder_ = ::open("out", O_PATH | O_DIRECTORY | O_CLOEXEC);
        return WholeFileWriter(folder_, "test", callsOf(fs));
    }
    ~WholeFileWriterTest() override {
        if (folder_ >= 0) ::close(folder_);
    }

private:
    int folder_ = -1;
};

TEST_F(WholeFileWriterTest, EachWayReplacesOnlyWhatItIsAskedToAndNeverAFolder) {
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.what);
        WholeFileWriter writer = writerOn(fs);
        EXPECT_EQ(writer.write("ONE.prg", "first", false).kind, Result::Written);
        EXPECT_EQ(writer.way(), fs.way);
        EXPECT_EQ(writer.write("ONE.prg", "not written", false).kind, Result::Exists);
        EXPECT_EQ(writer.write("ONE.prg", "second", true).kind, Result::Written);
        std::filesystem::create_directory("out/DIR.prg");
        EXPECT_EQ(writer.write("DIR.prg", "x", false).kind, Result::IsFolder);
        EXPECT_EQ(writer.write("DIR.prg", "x", true).kind, Result::IsFolder);
        std::filesystem::create_symlink("../gone", "out/LINK.prg");
        EXPECT_EQ(writer.write("LINK.prg", "x", false).kind, Result::Exists);
        EXPECT_EQ(writer.write("LINK.prg", "link", true).kind, Result::Written);
        EXPECT_EQ(writer.write("EMPTY.prg", "", false).kind, Result::Written);
        EXPECT_EQ(listing("out"), (std::map<std::string, std::string>{
                                      {"DIR.prg", "<folder>"}, {"EMPTY.prg", ""}, {"LINK.prg", "link"}, {"ONE.prg", "second"}}));
        EXPECT_FALSE(std::filesystem::exists("gone"));
        EXPECT_EQ(writer.way(), fs.way);
    }
}

TEST_F(WholeFileWriterTest, ANameTakenMeanwhileIsNeverReplaced) {
    for (const FileSystem& fs : kFileSystems) {
        if (fs.way == WriteWay::InPlace) continue;  // there O_EXCL, the kernel's own check, decides
        SCOPED_TRACE(fs.what);
        WholeFileWriter writer = writerOn(fs);
        EXPECT_EQ(writer.write("RACE.prg", "ours", false).kind, Result::Exists);
        EXPECT_EQ(listing("out"), (std::map<std::string, std::string>{{"RACE.prg", "theirs"}}));
    }
}

TEST_F(WholeFileWriterTest, ANameTheFileSystemRefusesIsThatFilesErrorAlone) {
    for (const FileSystem& fs : kFileSystems) {
        if (fs.way == WriteWay::InPlace) continue;  // there the name is refused by the kernel's own create
        SCOPED_TRACE(fs.what);
        WholeFileWriter writer = writerOn(fs);
        for (const bool replace : {false, true}) {
            const WriteResult refused = writer.write("A:B.prg", "a", replace);
            EXPECT_EQ(refused.kind, Result::NameRefused);
            EXPECT_EQ(refused.error, EINVAL);
        }
        EXPECT_EQ(writer.write("AB.prg", "b", false).kind, Result::Written);
        // Refused names are no lack of the file system's: the way holds.
        EXPECT_EQ(writer.way(), fs.way);
        EXPECT_EQ(listing("out"), (std::map<std::string, std::string>{{"AB.prg", "b"}}));
    }
}

TEST_F(WholeFileWriterTest, AFailedWriteLeavesTheFolderAsItWas) {
    // A file-size limit with its signal ignored: a write past it fails
    // with EFBIG.
    struct sigaction ignore{}, saved{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved);
    struct rlimit limit{}, before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.what);
        WholeFileWriter writer = writerOn(fs);
        EXPECT_EQ(writer.write("OLD.prg", "old", false).kind, Result::Written);
        limit = {4096, before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(5000, 'b');
        for (const char* name : {"BIG.prg", "OLD.prg"}) {
            const WriteResult result = writer.write(name, big, true);
            EXPECT_EQ(result.kind, Result::Failed) << name;
            EXPECT_EQ(result.error, EFBIG) << name;
        }
        EXPECT_EQ(writer.write("BIG.prg", big, false).kind, Result::Failed);
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(listing("out"), (std::map<std::string, std::string>{{"OLD.prg", "old"}}));
    }
    ::sigaction(SIGXFSZ, &saved, nullptr);
}

}  // namespace
