// tavik --extract on small builder images: the files written, their names
// and bytes, the lines on standard error and the exit status.
#include "modes/extract.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "image_builder.h"
#include "in_temp_dir.h"
#include "viewer.h"

namespace {

// Runs the extraction on images built in memory and compares everything it leaves behind: exit
// status, error lines and the contents of the target folder. A case builds its image, damaging
// chains by hand where needed, and writes it as game.d64; extract() then parses real command-line
// arguments, runs the mode and gathers the results here. In these cases status 0 means no problem,
// 3 that files were written but the disk had problems, and 1 that a file could not be written, a
// NAME matched nothing or the folder was unusable.
struct Extraction {
    int status;
    std::string errors;                         // standard error
    std::map<std::string, std::string> files;  // name -> bytes, in the folder "out"
};

// tavik --extract game.d64 -C out ARGS..., with standard error caught.
Extraction extract(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--extract", "game.d64", "-C", "out"};
    // The arguments of the case go last, so that a "--" among them ends the options just before
    // its names; "-*" would otherwise look like an option.
    args.insert(args.end(), more.begin(), more.end());
    Invocation invocation;
    EXPECT_EQ(parseOptions(args, viewerProgram().options, invocation), "");
    // Standard error is swapped at the descriptor, so output is caught whichever way it is written
    // there. The duplicate keeps the old target, and it must be put back before the results are
    // read, or later messages of the test program would land in errors.txt.
    const int saved = ::dup(STDERR_FILENO);
    const int fd = ::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    // Only the status can be filled in here; the errors and files exist once the call has
    // returned.
    Extraction result{extractFiles(invocation, Glyphs::of(TextEncoding::Utf8)), {}, {}};
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    result.errors = readFile("errors.txt");
    // When "out" is not a folder, opendir fails and the map stays empty. A folder inside "out" is
    // listed too, with empty bytes, which is how the cases with a folder in the way expect to see
    // it.
    if (DIR* d = ::opendir("out")) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                result.files[e->d_name] = readFile(std::string("out/") + e->d_name);
        ::closedir(d);
    }
    return result;
}

class Extract : public InTempDir {};

TEST_F(Extract, TypesNamesBytesProblemsAndStatus) {
    // The explicit length 2 keeps both leading bytes as they are. With 602 bytes the file needs
    // three sectors of 254.
    const std::string program = std::string("\x01\x08", 2) + std::string(600, 'p');
    struct {
        const char* what;
        std::function<void(ImageBuilder&)> build;
        std::vector<std::string> args;
        std::map<std::string, std::string> files;
        std::string errors;
        int status;
    } cases[] = {
        {"every type, and directory art left out",
         [&](ImageBuilder& b) {
             b.addFile({"PROGRAM", 130, program, {}, {}});
             b.addFile({"TEXT", 129, "HELLO\r", {}, {}});
             b.addFile({"USER", 131, "u", {}, {}});
             b.addFile({"RECORDS", 132, std::string(300, 'r'), {}, {}, 1});
             // No file is expected from this entry: type 128 is extracted only when a NAME matches
             // it, as the next case shows.
             b.addFile({"-----", 128, "", {}, {}});
         },
         {},
         {{"PROGRAM.prg", program}, {"TEXT.seq", "HELLO\r"}, {"USER.usr", "u"}, {"RECORDS.rel", std::string(300, 'r')}},
         "",
         0},
        {"a DEL entry that a NAME matches",
         [&](ImageBuilder& b) { b.addFile({"-----", 128, "art", {}, {}}); }, {"--", "-*"}, {{"_-----.del", "art"}}, "", 0},
        {"an empty last sector and a start on track 0",
         [&](ImageBuilder& b) {
             // Two full sectors, then a last one whose second byte (the
             // index of its last byte) holds 1, or 0: it gives nothing.
             for (const auto& [name, index, empty] : {std::tuple("EVEN", 1, 0), std::tuple("ZERO", 0, 1)}) {
                 // 508 bytes fill two sectors exactly. The link in the first leads to the second,
                 // whose own link is then turned to 35/0 or 35/1, a hand-made last sector.
                 const TrackSector first = b.addFile({name, 130, std::string(508, 'e'), {}, {}});
                 const SectorBuffer& head = b.sector(first.track, first.sector);
                 SectorBuffer& second = b.sector(head[0], head[1]);
                 second[0] = 35;
                 second[1] = static_cast<uint8_t>(empty);
                 // A link track of 0 marks the last sector, and its second byte is the index of
                 // the last byte used. Data begins at index 2, so both 1 and 0 mean no data, and
                 // the files stay at 508 bytes.
                 b.sector(35, empty) = SectorBuffer{0, static_cast<uint8_t>(index)};
             }
             b.addEntry(130, "NOTHING", {0, 0}, 0);
         },
         {},
         {{"EVEN.prg", std::string(508, 'e')}, {"ZERO.prg", std::string(508, 'e')}, {"NOTHING.prg", ""}},
         // The last sectors, linked in by hand, are neither counted nor
         // marked used: the problems the listing shows of those files.
         "tavik: game.d64: \"EVEN\": listed as 2 blocks, its chains hold 3\n"
         "tavik: game.d64: 35/0 in the chain of \"EVEN\", free in the BAM\n"
         "tavik: game.d64: \"ZERO\": listed as 2 blocks, its chains hold 3\n"
         "tavik: game.d64: 35/1 in the chain of \"ZERO\", free in the BAM\n",
         3},
        {"names that collide, hostile names",
         [&](ImageBuilder& b) {
             // The second SAME gets "~2" rather than overwriting the first. A slash turns into "_"
             // and a leading dot gets "_" in front, so no name can climb out of the folder or
             // hide.
             b.addFile({"SAME", 130, "1", {}, {}});
             b.addFile({"SAME", 130, "2", {}, {}});
             b.addFile({"../ETC", 130, "3", {}, {}});
             b.addFile({".HIDDEN", 129, "4", {}, {}});
         },
         {},
         {{"SAME.prg", "1"}, {"SAME~2.prg", "2"}, {"_.._ETC.prg", "3"}, {"_.HIDDEN.seq", "4"}},
         "",
         0},
        {"a loop, a link off the disk, a stored error",
         [&](ImageBuilder& b) {
             const TrackSector loop = b.addFile({"LOOP", 130, std::string(600, 'l'), {}, {}});
             // Points the last sector of LOOP back to its first. It no longer says where its data
             // ends, so all 254 bytes count: 3 * 254 = 762, the 600 written and 162 zeros.
             b.sector(1, 2)[0] = loop.track;
             b.sector(1, 2)[1] = loop.sector;
             b.addFile({"OFF", 130, std::string(300, 'o'), {}, {}});
             // OFF has its sectors at 1/3 and 1/4; with this link only the first is reached, hence
             // 254 bytes and one block held where two are listed.
             b.sector(1, 3)[0] = 36;
             b.sector(1, 3)[1] = 0;
             b.addFile({"SCRATCHED", 130, std::string(10, 's'), {}, {}});
             // Code 5 is reported as error 23, and the bytes of the sector are extracted all the
             // same.
             b.setErrorCode(1, 5, 5);
         },
         {},
         {{"LOOP.prg", std::string(600, 'l') + std::string(254 * 3 - 600, '\0')},
          {"OFF.prg", std::string(254, 'o')},
          {"SCRATCHED.prg", std::string(10, 's')}},
         "tavik: game.d64: \"LOOP\": chain loops at 1/2\n"
         "tavik: game.d64: \"OFF\": link at 1/3 leads off the disk to 36/0\n"
         "tavik: game.d64: \"OFF\": listed as 2 blocks, its chains hold 1\n"
         "tavik: game.d64: \"SCRATCHED\": crosses stored error 23 at 1/5\n",
         3},
        {"a folder in the way: never replaced, never the hint to --force",
         [&](ImageBuilder& b) {
             b.addFile({"ONE", 130, "1", {}, {}});
             b.addFile({"TWO", 130, "2", {}, {}});
             // The folder is made while the image is being built, which works because the loop has
             // already created "out". TWO must still be written after ONE has failed.
             std::filesystem::create_directory("out/ONE.prg");
         },
         {},
         {{"ONE.prg", ""}, {"TWO.prg", "2"}},
         "tavik: out/ONE.prg: is a folder\n",
         1},
        {"a folder in the way, with --force",
         [&](ImageBuilder& b) {
             b.addFile({"ONE", 130, "1", {}, {}});
             std::filesystem::create_directory("out/ONE.prg");
         },
         {"--force"},
         {{"ONE.prg", ""}},
         "tavik: out/ONE.prg: is a folder\n",
         1},
        {"a NAME that matches nothing wins over a problem",
         [&](ImageBuilder& b) {
             b.addFile({"ONE", 130, "1", {}, {}});
             // The stored error alone would give status 3; the unmatched TWO makes it 1, while ONE
             // is still extracted and both lines are printed.
             b.setErrorCode(1, 0, 2);
         },
         {"ONE", "TWO"},
         {{"ONE.prg", "1"}},
         "tavik: game.d64: \"ONE\": crosses stored error 20 at 1/0\ntavik: game.d64: no file TWO\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the previous case would show up in the map and could also change how
        // colliding names are numbered, so every case starts with an empty folder.
        std::filesystem::remove_all("out");
        std::filesystem::create_directory("out");
        ImageBuilder img("EXTRACT", "EX");
        c.build(img);
        img.write("game.d64");
        const Extraction result = extract(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.files, c.files);
    }
}

TEST_F(Extract, AFolderThatCannotBeUsedWritesNothing) {
    ImageBuilder img("EXTRACT", "EX");
    img.addFile({"ONE", 130, "1", {}, {}});
    img.write("game.d64");
    // A plain file takes the place of the folder, so the run has to fail on the folder itself,
    // with the system's own error text.
    writeFile("out", "a file, not a folder");
    const Extraction result = extract({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "tavik: out: Not a directory\n");
}

}  // namespace
