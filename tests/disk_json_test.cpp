// tavik --list --json and --map --json, run in-process and read back with a
// JSON parser: every field of small builder images (a clean disk, an error
// block, a relative file, damaged chains, names of every kind of byte), the
// text and the JSON form of one image field by field, images that cannot be
// read, names that are no UTF-8, and -r over a folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_images.h"
#include "image_builder.h"
#include "in_temp_dir.h"
#include "plain_run.h"
#include "host/sha256.h"

namespace {

using nlohmann::json;

// Newlines are dropped and empty lines kept as empty strings, so that tests can address lines by
// their number. A newline at the very end adds no element, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every line of the output parsed on its own; a line that does not parse
// fails the test, and so does one that is not what nlohmann-json dumps of
// what it parsed (the compact form, the fields in their order).
std::vector<json> objectsOf(const std::string& out) {
    std::vector<json> objects;
    for (const std::string& line : linesOf(out)) {
        // ordered_json keeps the fields as they were read, so dumping it again gives the same
        // bytes only if the line had no extra spacing and no unusual escapes.
        EXPECT_EQ(nlohmann::ordered_json::parse(line).dump(), line);
        // Plain json sorts its keys, so comparisons with these objects do not depend on the order
        // of the fields; the order within arrays still counts.
        objects.push_back(json::parse(line));
    }
    // The last line must end in a newline too, which linesOf alone would not show.
    EXPECT_TRUE(out.empty() || out.back() == '\n');
    return objects;
}

// The one object of a run on one image.
json objectOf(const std::vector<std::string>& args, int status = 0) {
    const PlainRun run = runTavik(args);
    EXPECT_EQ(run.status, status) << run.err;
    // Runs that are meant to write to stderr, such as those over unreadable images, have to call
    // runTavik themselves.
    EXPECT_EQ(run.err, "");
    const std::vector<json> objects = objectsOf(run.out);
    EXPECT_EQ(objects.size(), 1u);
    // ASSERT_EQ needs a function that returns void, so the size is only expected above, and a null
    // value stands in for the object when there is none.
    return objects.empty() ? json() : objects.front();
}

std::string hexOf(std::string_view bytes) {
    std::string out;
    char digits[3];
    // As unsigned char a byte from 0x80 up stays positive. A signed 0xe1 would be widened to
    // ffffffe1, and the three-character buffer would cut that to "ff".
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

// The form names take in the output: the text depends on the charset, the hex holds the raw bytes
// of the image.
json textObject(const std::string& text, std::string_view bytes) { return {{"text", text}, {"hex", hexOf(bytes)}}; }

std::string repeated(char c, size_t n) { return std::string(n, c); }

class DiskJson : public InTempDir {};

// Two files on a fresh disk: ONE at 1/0-1/1, TWO at 1/2-1/4.
ImageBuilder twoFiles() {
    ImageBuilder img("CLEAN");
    // A sector holds two link bytes and 254 bytes of content, so 300 bytes take two sectors and
    // 600 take three. Type 130 (0x82) is a closed PRG, 129 (0x81) a closed SEQ.
    img.addFile({"ONE", 130, std::string(300, 'a'), {}, {}});
    img.addFile({"TWO", 129, std::string(600, 'b'), {}, {}});
    return img;
}

// Overwrites only the link in the first two bytes of a sector. The BAM is left alone, so sectors
// cut off from a chain this way stay marked used and turn up as "usedUnowned".
void linkTo(ImageBuilder& img, int track, int sector, int toTrack, int toSector) {
    img.sector(track, sector)[0] = static_cast<uint8_t>(toTrack);
    img.sector(track, sector)[1] = static_cast<uint8_t>(toSector);
}

// One way to damage the disk of twoFiles, with the problems that must follow. Lists are compared
// in order, so both the map's problems and the files' have to be given in the order the program
// reports them.
struct ProblemCase {
    const char* what;
    std::function<void(ImageBuilder&)> damage;
    const char* problems;  // the map's "problems", as JSON
    // For each listed file, its "problems" as JSON, where a number stands
    // for the problem at that place in the map's list.
    std::vector<const char*> ofFiles;
};

// ofFiles has an entry for each listed file, those added by the damage included: ONE is 0, TWO is
// 1, an added file 2. The free count of a track lies at byte 4 * track of 18/0, so the third case
// changes byte 68 for track 17, whose 21 sectors are all unused.
const ProblemCase kProblemCases[] = {
    {"a block in three chains, a block in none",
     [](ImageBuilder& img) {
         // TWO now runs 1/2, 1/3, 1/1: still three sectors, so its block count holds, while 1/4 is
         // left behind.
         linkTo(img, 1, 3, 1, 1);
         // 1/1 ends its chain, so SIX holds exactly the one block it lists. In the quoted name
         // 0x7f shows as a glyph, the control byte 0x01 as a dot.
         img.addEntry(130, "SIX\x7f\x01", {1, 1}, 1);
     },
     R"json([{"text": "1/1 in the chains of \"ONE\", \"TWO\" and \"SIX⌂.\"", "kind": "shared",
          "chains": ["\"ONE\"", "\"TWO\"", "\"SIX⌂.\""], "track": 1, "sector": 1},
         {"text": "1/4 marked used, in no chain", "kind": "usedUnowned", "track": 1, "sector": 4}])json",
     // Each file's shared sectors are one problem of its own, naming the
     // other chains.
     {R"json([{"text": "\"ONE\": 1 sector shared with other chains", "kind": "sharesSectors", "chain": "\"ONE\"",
               "count": 1, "chains": ["\"TWO\"", "\"SIX⌂.\""]}])json",
      R"json([{"text": "\"TWO\": 1 sector shared with other chains", "kind": "sharesSectors", "chain": "\"TWO\"",
               "count": 1, "chains": ["\"ONE\"", "\"SIX⌂.\""]}])json",
      R"json([{"text": "\"SIX⌂.\": 1 sector shared with other chains", "kind": "sharesSectors",
               "chain": "\"SIX⌂.\"", "count": 1, "chains": ["\"ONE\"", "\"TWO\""]}])json"}},
    {"blocks of chains free in the BAM",
     [](ImageBuilder& img) {
         // Only the sector and its track's count may change here: were the count left out of step
         // with the bitmap, a "bamCount" problem would join the list.
         img.setFree({1, 2}, true);
         // The header is no listed file, so its problem carries no "file" and appears under none
         // of the files.
         img.setFree({18, 0}, true);
     },
     R"json([{"text": "1/2 in the chain of \"TWO\", free in the BAM", "kind": "freeInBam", "chain": "\"TWO\"",
          "file": 1, "track": 1, "sector": 2},
         {"text": "18/0 in the chain of the header, free in the BAM", "kind": "freeInBam", "chain": "the header",
          "track": 18, "sector": 0}])json",
     {"[]", "[0]"}},
    {"a free count that is not its bitmap's",
     [](ImageBuilder& img) { img.sector(18, 0)[4 * 17] = 7; },
     R"json([{"text": "track 17: BAM counts 7 free, its bitmap 21", "kind": "bamCount", "track": 17, "count": 7,
          "bitmap": 21}])json",
     {"[]", "[]"}},
    {"chains that loop",
     [](ImageBuilder& img) {
         // The loop is reported at the sector whose link leads back, 1/4, not at its target 1/3.
         // The chain still holds three different sectors, so the block count agrees.
         linkTo(img, 1, 4, 1, 3);
         // The directory's single sector points at itself; its entries must still be listed once
         // each.
         linkTo(img, 18, 1, 18, 1);
     },
     R"json([{"text": "the directory: chain loops at 18/1", "kind": "loop", "chain": "the directory", "track": 18,
          "sector": 1},
         {"text": "\"TWO\": chain loops at 1/4", "kind": "loop", "chain": "\"TWO\"", "file": 1, "track": 1,
          "sector": 4}])json",
     {"[]", "[1]"}},
    {"chains off the disk, and the block counts they leave",
     [](ImageBuilder& img) {
         // Track 1 has sectors 0 to 20, so 21 is the first one off the disk. ONE keeps only 1/0 of
         // its two listed blocks, and 1/1 is left without an owner.
         linkTo(img, 1, 0, 1, 21);
         // Track 40 does not exist on a 35-track disk, so GONE holds nothing of its one listed
         // block. Chain problems come first in the list, then block counts, then unowned sectors.
         img.addEntry(130, "GONE", {40, 1}, 1);
     },
     R"json([{"text": "\"ONE\": link at 1/0 leads off the disk to 1/21", "kind": "offDisk", "chain": "\"ONE\"",
          "file": 0, "track": 1, "sector": 0, "to": {"track": 1, "sector": 21}},
         {"text": "\"GONE\": starts off the disk at 40/1", "kind": "startsOffDisk", "chain": "\"GONE\"",
          "file": 2, "track": 40, "sector": 1},
         {"text": "\"ONE\": listed as 2 blocks, its chains hold 1", "kind": "blockCount", "chain": "\"ONE\"",
          "file": 0, "listed": 2, "held": 1},
         {"text": "\"GONE\": listed as 1 block, its chains hold 0", "kind": "blockCount", "chain": "\"GONE\"",
          "file": 2, "listed": 1, "held": 0},
         {"text": "1/1 marked used, in no chain", "kind": "usedUnowned", "track": 1, "sector": 1}])json",
     {"[0, 2]", "[]", "[1, 3]"}},
    {"stored errors crossed, the header's first",
     [](ImageBuilder& img) {
         // The stored code is not the error number shown: code 5 is error 23 and code 11 is error
         // 29. The header leads the list although 1/3 comes earlier on the disk.
         img.setErrorCode(18, 0, 5);
         img.setErrorCode(1, 3, 11);
     },
     R"json([{"text": "the header: crosses stored error 23 at 18/0", "kind": "crossesError", "chain": "the header",
          "track": 18, "sector": 0, "error": 23},
         {"text": "\"TWO\": crosses stored error 29 at 1/3", "kind": "crossesError", "chain": "\"TWO\"",
          "file": 1, "track": 1, "sector": 3, "error": 29}])json",
     {"[]", "[1]"}},
    {"side sectors that run into another file",
     [](ImageBuilder& img) {
         // The 300 bytes take 1/5 and 1/6 and the side sector 1/7, hence three listed blocks.
         img.addFile({"REL", 196, std::string(300, 'r'), {}, {}, 1});
         // The side sector chain becomes 1/7, 1/0, 1/1. With two data sectors that makes five held
         // against three listed, and both sectors of ONE are now shared.
         linkTo(img, 1, 7, 1, 0);
     },
     R"json([{"text": "\"REL\": listed as 3 blocks, its chains hold 5", "kind": "blockCount", "chain": "\"REL\"",
          "file": 2, "listed": 3, "held": 5},
         {"text": "1/0 in the chains of \"ONE\" and \"REL\" (side sectors)", "kind": "shared",
          "chains": ["\"ONE\"", "\"REL\" (side sectors)"], "track": 1, "sector": 0},
         {"text": "1/1 in the chains of \"ONE\" and \"REL\" (side sectors)", "kind": "shared",
          "chains": ["\"ONE\"", "\"REL\" (side sectors)"], "track": 1, "sector": 1}])json",
     // The side sectors are a chain other than the file's own.
     {R"json([{"text": "\"ONE\": 2 sectors shared with other chains", "kind": "sharesSectors", "chain": "\"ONE\"",
               "count": 2, "chains": ["\"REL\" (side sectors)"]}])json",
      "[]",
      R"json([0, {"text": "\"REL\": 2 sectors shared with other chains", "kind": "sharesSectors", "chain": "\"REL\"",
                  "count": 2, "chains": ["\"ONE\"", "\"REL\" (side sectors)"]}])json"}},
};

TEST_F(DiskJson, EachProblemAsValuesInTheMapAndInItsFiles) {
    for (const ProblemCase& c : kProblemCases) {
        SCOPED_TRACE(c.what);
        // A new disk for each case, so that no damage carries over to the next.
        ImageBuilder img = twoFiles();
        c.damage(img);
        img.write("damaged.d64");
        // --map exits with 3 when it finds problems, though the image itself could be read.
        const json map = objectOf({"--map", "--json", "damaged.d64"}, 3);
        const json problems = json::parse(c.problems);
        EXPECT_EQ(map["problems"], problems) << map["problems"].dump(1);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(map["files"].size(), c.ofFiles.size());
        for (size_t f = 0; f < c.ofFiles.size(); ++f) {
            json expected = json::parse(c.ofFiles[f]);
            // Puts the map's own object in place of each number, so the file has to repeat that
            // problem with every field unchanged. Objects given in full, the "sharesSectors" ones,
            // appear only under files.
            for (json& problem : expected)
                if (problem.is_number()) problem = problems.at(problem.get<size_t>());
            EXPECT_EQ(map["files"][f]["problems"], expected) << "file " << f;
        }
        // --list finds the same problems of the files, and exits as --list does.
        const json listing = objectOf({"--list", "--json", "damaged.d64"}, 0);
        // Compares the whole file objects, not just their problems.
        EXPECT_EQ(listing["files"], map["files"]);
    }
}

// Two damaged files, a cross-link and names of control bytes: a problem of
// a file's chain gives the file's index in "files"; its "chain" is the
// quoted name of the lines, a dot for each byte 0 to 31, where the file's
// "name"."text" shows the glyphs. --extract reports each file's problems
// as the listing's object of it does, in text and in JSON.
TEST_F(DiskJson, AProblemOfAFileGivesItsIndexInFiles) {
    ImageBuilder img("CLEAN");
    img.addFile({"\x01LOOP", 130, std::string(600, 'l'), {}, {}});  // 1/0 to 1/2
    img.addFile({"OK", 130, std::string(300, 'o'), {}, {}});         // 1/3, 1/4
    // The literal is split because E is a hex digit: unsplit, "\x1fE" would be read as one escape.
    img.addFile({"\x1f" "ERR", 130, std::string(600, 'e'), {}, {}});  // 1/5 to 1/7
    // 1/2 is LOOP's last sector; linking it back to 1/1 makes the loop without changing the number
    // of blocks held.
    linkTo(img, 1, 2, 1, 1);
    // ERR now runs 1/5, 1/6, 1/4 and shares the last sector of OK. It still holds three blocks,
    // and 1/7 belongs to no chain.
    linkTo(img, 1, 6, 1, 4);
    img.setErrorCode(1, 5, 5);
    img.write("three.d64");
    const json map = objectOf({"--map", "--json", "three.d64"}, 3);
    std::vector<std::pair<std::string, int>> ofFiles;
    for (const json& problem : map["problems"]) {
        // A shared sector concerns several chains and an unowned one none, so those problems name
        // no single file.
        if (!problem.contains("file")) continue;
        ofFiles.emplace_back(problem["kind"], problem["file"]);
        const json& problems = map["files"][problem["file"].get<size_t>()]["problems"];
        EXPECT_NE(std::find(problems.begin(), problems.end(), problem), problems.end()) << problem.dump();
    }
    // Problems come in the order of the files. OK is absent, as its only trouble is the sector it
    // shares.
    EXPECT_EQ(ofFiles, (std::vector<std::pair<std::string, int>>{{"loop", 0}, {"crossesError", 2}}));
    EXPECT_EQ(map["problems"][0]["chain"], "\".LOOP\"");
    EXPECT_EQ(map["files"][0]["name"]["text"], "\u263aLOOP");
    EXPECT_EQ(map["problems"][1]["chain"], "\".ERR\"");
    EXPECT_EQ(map["files"][2]["name"]["text"], "\u25bcERR");
    // The "text" of a problem must be a complete line of the plain map, not a part of one.
    const std::vector<std::string> text = linesOf(runTavik({"--map", "three.d64"}).out);
    for (const json& problem : map["problems"])
        EXPECT_NE(std::find(text.begin(), text.end(), problem["text"]), text.end()) << problem["text"];

    std::filesystem::create_directory("out");
    const PlainRun extracted = runTavik({"--extract", "--json", "--charset=cp437", "-C", "out", "three.d64"});
    EXPECT_EQ(extracted.status, 3);
    const std::vector<json> objects = objectsOf(extracted.out);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0]["files"].size(), 3u);
    std::string lines;
    for (size_t f = 0; f < 3; ++f) {
        // A copy, since the index is taken out of it below.
        json listed = map["files"][f]["problems"];
        for (json& problem : listed) {
            // An extraction puts each problem inside its file's object without "file"; for a
            // "sharesSectors" problem, which has no such field, the erase does nothing.
            problem.erase("file");
            // The same problems are expected on stderr, file by file. The unowned 1/7 belongs to
            // no file and so must not appear there.
            lines += "tavik: three.d64: " + problem["text"].get<std::string>() + "\n";
        }
        EXPECT_EQ(objects[0]["files"][f]["problems"], listed) << f;
    }
    EXPECT_EQ(extracted.err, lines);
}

// The crafted disks: every entry on one chain, a directory over the whole
// disk. A file's sectors that other chains hold are one problem of the
// file, naming the first eight other chains and counting the rest.
TEST_F(DiskJson, CraftedDirectoriesGiveEachFileOneProblemForItsSharedSectors) {
    // 144 files are the 18 directory sectors of track 18 with eight entries each, and 664 is every
    // sector outside that track (683 - 19).
    crowdedChainImage().write("crowded.d64");
    const PlainRun crowded = runTavik({"--map", "--json", "crowded.d64"});
    EXPECT_EQ(crowded.status, 3);
    // Guards the limit of eight names: listing all 144 chains for each of the 664 shared sectors
    // would mean 95616 names, well over a megabyte.
    EXPECT_LT(crowded.out.size(), 300'000u);
    const json listing = json::parse(crowded.out);
    ASSERT_EQ(listing["files"].size(), 144u);
    for (int i = 1; i <= 144; ++i) {
        const std::string name = "\"FILE " + std::to_string(i) + "\"";
        // The first eight files in directory order, leaving out the file itself: FILE 5 names 1 to
        // 4 and 6 to 9, FILE 20 names 1 to 8. Of its 143 companions 135 are then only counted.
        json others = json::array();
        for (int k = 1; others.size() < 8; ++k)
            if (k != i) others.push_back("\"FILE " + std::to_string(k) + "\"");
        // The outermost braces make an array holding one object, not the object itself.
        const json expected = {{{"text", name + ": 664 sectors shared with other chains"},
                                {"kind", "sharesSectors"},
                                {"chain", name},
                                {"count", 664},
                                {"chains", others},
                                {"others", 135}}};
        EXPECT_EQ(listing["files"][static_cast<size_t>(i - 1)]["problems"], expected) << name;
    }
    // The map's own list keeps a problem for each shared sector.
    ASSERT_EQ(listing["problems"].size(), 664u);
    EXPECT_EQ(listing["problems"][0]["chains"], json({"\"FILE 1\"", "\"FILE 2\"", "\"FILE 3\"", "\"FILE 4\"",
                                                      "\"FILE 5\"", "\"FILE 6\"", "\"FILE 7\"", "\"FILE 8\""}));
    // The map's list leaves no chain out as the file's own, so 144 - 8 = 136 remain.
    for (const json& problem : listing["problems"]) EXPECT_EQ(problem["others"], 136);

    wholeDiskDirectoryImage().write("whole.d64");
    const json whole = objectOf({"--list", "--json", "whole.d64"});
    // The directory covers each sector but 18/0, 682 in all, at eight entries a sector: 682 * 8 =
    // 5456.
    ASSERT_EQ(whole["files"].size(), 5456u);
    for (const json& file : {whole["files"].front(), whole["files"].back()}) {
        std::vector<std::string> kinds;
        for (const json& problem : file["problems"]) kinds.push_back(problem["kind"]);
        // "loop" comes twice because each file has two chains here, its data and its side sectors,
        // and both loop.
        EXPECT_EQ(kinds, (std::vector<std::string>{"loop", "loop", "blockCount", "sharesSectors"}));
        const json& shares = file["problems"].back();
        EXPECT_EQ(shares["count"], 682);
        EXPECT_EQ(shares["chains"].size(), 8u);
        EXPECT_EQ(shares["chains"][0], "the directory");
        // The directory and 5456 files of two chains each, but the file's own.
        EXPECT_EQ(shares["others"], 1 + 2 * 5456 - 1 - 8);
    }
}

TEST_F(DiskJson, AnErrorBlockAndItsMap) {
    ImageBuilder img = twoFiles();
    // Code 5 is error 23 and shows in the map as its last digit, 3. 1/1 belongs to ONE, so this is
    // the one error that a chain crosses.
    img.setErrorCode(1, 1, 5);
    // Code 6 shows as 4. 5/0 and 6/20 are in no chain, so their errors appear in the map of errors
    // but raise no problem.
    img.setErrorCode(5, 0, 6);
    // A code with no known error shows as a question mark.
    img.setErrorCode(6, 20, 200);
    // Code 0 counts as no error and shows as a dot.
    img.setErrorCode(35, 16, 0);
    img.write("errors.d64");
    const json map = objectOf({"--map", "--json", "errors.d64"}, 3);
    // 174848 bytes of sectors and 683 of error codes.
    EXPECT_EQ(map["size"], 175531);
    EXPECT_EQ(map["errorBlock"], true);
    // One string for each track, one character for each sector: 21 on track 1, 17 on track 35.
    ASSERT_EQ(map["errors"].size(), 35u);
    EXPECT_EQ(map["errors"][0], ".3...................");
    EXPECT_EQ(map["errors"][4], "4....................");
    EXPECT_EQ(map["errors"][5], "....................?");
    EXPECT_EQ(map["errors"][34], ".................");
    EXPECT_EQ(map["problems"].size(), 1u);
    EXPECT_EQ(map["problems"][0]["error"], 23);
}

// A disk of each kind of listed file: a program with a load address, a
// sequential file, a locked program of one byte, a program never closed, a
// sequential file with the replace flag, a relative file with its side
// sector, a slot that starts on track 0 and a deleted entry.
TEST_F(DiskJson, EveryFieldOfAListing) {
    ImageBuilder img("JSON DISK", "JD");
    // The first two bytes are the load address, low byte first: 0x0801 = 2049. The explicit length
    // 2 fixes the prefix, and 598 more bytes make 600.
    const std::string program = std::string("\x01\x08", 2) + repeated('p', 598);
    const TrackSector prog = img.addFile({"PROG", 0x82, program, {}, {}});
    const TrackSector text = img.addFile({"TEXT", 0x81, repeated('t', 30), {}, {}});
    // 0xC2 is a closed PRG with the lock bit 0x40. One byte is too short for a load address, so
    // the field is missing from the expected object rather than null.
    const TrackSector locked = img.addFile({"LOCKED", 0xC2, "x", {}, {}});
    // Without bit 0x80 the file counts as never closed. Its load address is simply its first two
    // letters, "oo" = 0x6f6f.
    const TrackSector open = img.addFile({"OPEN", 0x02, repeated('o', 300), {}, {}});
    // 0xA1 is a closed SEQ with the replace bit 0x20.
    const TrackSector replace = img.addFile({"NEWER", 0xA1, repeated('n', 10), {}, {}});
    const TrackSector rel = img.addFile({"RECORDS", 0x84, repeated('r', 600), {}, {}, 1});
    // Entries are 32 bytes long and this is the sixth, so the byte changed is 5 * 32 + 23 = 183.
    // Adding a file before this one would move it.
    img.sector(18, 1)[5 * 32 + 23] = 50;  // the relative file's record length
    img.addEntry(0x82, "NOWHERE", {0, 0}, 0);
    // The eighth entry fills 18/1, so the directory stays one sector long, as the map row of track
    // 18 expects below.
    img.addEntry(0x80, "----", {0, 0}, 0);
    img.write("disk.d64");
    // Sectors used outside track 18: 3 + 1 + 1 + 2 + 1 + (3 + 1).
    const int blocksFree = 664 - 12;

    // The image is named without its extension: "image" repeats the argument, "path" gives the
    // file that was found.
    const json listing = objectOf({"--list", "--json", "disk"});
    // Optional fields appear just where they apply: "loadAddress" for a PRG with at least two
    // bytes, "recordLength" for the REL. "blocks" is the entry's own number, "sectors" counts the
    // data chain, so RECORDS has 4 against 3 with its side sector. A start on track 0 means no
    // contents and is no problem.
    const json expected = {
        {"schema", "d64tools/1"},
        {"image", "disk"},
        {"path", "disk.d64"},
        {"format", "d64"},
        {"size", 174848},
        {"errorBlock", false},
        {"tracks", 35},
        {"disk",
         {{"name", textObject("JSON DISK", "JSON DISK")},
          {"id", textObject("JD", "JD")},
          {"dosType", textObject("2A", "2A")}}},
        {"blocksFree", blocksFree},
        {"files",
         {
             {{"name", textObject("PROG", "PROG")}, {"type", "PRG"}, {"closed", true}, {"locked", false},
              {"replace", false}, {"blocks", 3}, {"track", prog.track}, {"sector", prog.sector},
              {"loadAddress", 2049}, {"sectors", 3}, {"length", 600}, {"problems", json::array()}},
             {{"name", textObject("TEXT", "TEXT")}, {"type", "SEQ"}, {"closed", true}, {"locked", false},
              {"replace", false}, {"blocks", 1}, {"track", text.track}, {"sector", text.sector}, {"sectors", 1},
              {"length", 30}, {"problems", json::array()}},
             {{"name", textObject("LOCKED", "LOCKED")}, {"type", "PRG"}, {"closed", true}, {"locked", true},
              {"replace", false}, {"blocks", 1}, {"track", locked.track}, {"sector", locked.sector},
              {"sectors", 1}, {"length", 1}, {"problems", json::array()}},
             {{"name", textObject("OPEN", "OPEN")}, {"type", "PRG"}, {"closed", false}, {"locked", false},
              {"replace", false}, {"blocks", 2}, {"track", open.track}, {"sector", open.sector},
              {"loadAddress", 0x6f6f}, {"sectors", 2}, {"length", 300}, {"problems", json::array()}},
             {{"name", textObject("NEWER", "NEWER")}, {"type", "SEQ"}, {"closed", true}, {"locked", false},
              {"replace", true}, {"blocks", 1}, {"track", replace.track}, {"sector", replace.sector},
              {"sectors", 1}, {"length", 10}, {"problems", json::array()}},
             {{"name", textObject("RECORDS", "RECORDS")}, {"type", "REL"}, {"closed", true}, {"locked", false},
              {"replace", false}, {"blocks", 4}, {"track", rel.track}, {"sector", rel.sector},
              {"recordLength", 50}, {"sectors", 3}, {"length", 600}, {"problems", json::array()}},
             {{"name", textObject("NOWHERE", "NOWHERE")}, {"type", "PRG"}, {"closed", true}, {"locked", false},
              {"replace", false}, {"blocks", 0}, {"track", 0}, {"sector", 0}, {"sectors", 0}, {"length", 0},
              {"problems", json::array()}},
             {{"name", textObject("----", "----")}, {"type", "DEL"}, {"closed", true}, {"locked", false},
              {"replace", false}, {"blocks", 0}, {"track", 0}, {"sector", 0}, {"sectors", 0}, {"length", 0},
              {"problems", json::array()}},
         }},
    };
    EXPECT_EQ(listing, expected) << listing.dump(1);

    // --map adds the map, the errors and the problems to the same object.
    json map = objectOf({"--map", "--json", "disk"});
    // Null rather than an empty list, because this image has no error block.
    EXPECT_EQ(map["errors"], nullptr);
    EXPECT_EQ(map["problems"], json::array());
    ASSERT_EQ(map["map"].size(), 35u);
    // The twelve sectors in use all fit on track 1, side sector included; the other nine are free.
    EXPECT_EQ(map["map"][0], "############.........");
    // H marks the header, D the directory sector.
    EXPECT_EQ(map["map"][17], "HD.................");
    EXPECT_EQ(map["map"][34], ".................");
    // Without these three keys nothing may differ from the listing.
    for (const char* key : {"map", "errors", "problems"}) map.erase(key);
    EXPECT_EQ(map, listing);

    // --hash: the whole file's, and each file's contents' (the bytes the
    // builder was given), and nothing else changes.
    json hashed = objectOf({"--list", "--json", "--hash", "disk"});
    EXPECT_EQ(hashed["sha256"], sha256Hex(img.bytes()));
    // In directory order. The two entries without a chain hash as empty contents, and the relative
    // file is hashed without its side sector.
    const std::string contents[] = {program, repeated('t', 30), "x", repeated('o', 300), repeated('n', 10),
                                    repeated('r', 600), "", ""};
    for (size_t i = 0; i < std::size(contents); ++i) {
        EXPECT_EQ(hashed["files"][i]["sha256"], sha256Hex(contents[i])) << i;
        // Removed once checked, so that the final comparison shows that --hash changes no other
        // field.
        hashed["files"][i].erase("sha256");
    }
    hashed.erase("sha256");
    EXPECT_EQ(hashed, listing);
}

TEST_F(DiskJson, NamesOfEveryKindOfByte) {
    // The split keeps A from being read as a third hex digit. Unlike a name, the id is not cut at
    // 0xa0: both bytes are expected back.
    ImageBuilder img("x", "\xa0" "A");
    // A name ends at its first 0xa0, so the Z behind it must show up neither in the text nor in
    // the hex.
    img.setDiskName(std::string("\x01\x1f\x7f\xff\xa0Z", 6));
    // The length 5 is needed because a plain literal would stop at the zero byte. That byte
    // belongs to the name, and only the C behind 0xa0 is dropped.
    img.addFile({std::string("A\0B\xa0" "C", 5), 130, "ab", {}, {}});
    img.addFile({"\x7f\xff\x1f", 129, "", {}, {}});
    // Sixteen bytes fill the name field, leaving no padding byte to mark the end.
    img.addFile({"SIXTEEN BYTES!!!", 129, "", {}, {}});
    img.write("names.d64");
    struct {
        const char* charset;
        // The expected texts for the same bytes under two charsets; the hex checked below must be
        // the same for both.
        std::string disk, id, file1, file2, file3;
    } cases[] = {
        {"cp437", "\u263a\u25bc\u2302\u00a0", "\u00e1A", "A B", "\u2302\u00a0\u25bc", "SIXTEEN BYTES!!!"},
        {"petscii-lower", "..\U0001FB98\U0001FB96", " a", "a b", "\U0001FB98\U0001FB96.", "sixteen bytes!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        const json listing = objectOf({"--list", "--json", std::string("--charset=") + c.charset, "names.d64"});
        EXPECT_EQ(listing["disk"]["name"], textObject(c.disk, "\x01\x1f\x7f\xff"));
        EXPECT_EQ(listing["disk"]["id"], textObject(c.id, "\xa0" "A"));
        ASSERT_EQ(listing["files"].size(), 3u);
        EXPECT_EQ(listing["files"][0]["name"], textObject(c.file1, std::string("A\0B", 3)));
        EXPECT_EQ(listing["files"][1]["name"], textObject(c.file2, "\x7f\xff\x1f"));
        EXPECT_EQ(listing["files"][2]["name"], textObject(c.file3, "SIXTEEN BYTES!!!"));
    }
}

// The fields of one catalogue line of --list --hash.
struct CatalogueLine {
    std::string name;  // as the line shows it, the padding's blanks cut
    int blocks;
    bool closed, locked, replace;
    std::string type;
    int track, sector;
    std::string sha256;
};

// Takes a line apart by a fixed form; the test fails on one that does not match. The name is
// matched as 16 bytes, so it suits only names whose characters take one byte each in UTF-8.
CatalogueLine catalogueLineOf(const std::string& line) {
    // A star before the type means not closed, @ means replace, and < behind the type means
    // locked. Static, so the expression is compiled once for all lines.
    static const std::regex form(R"(^(.{16}) (\d{3,})/(\*?)(@?)(DEL|SEQ|PRG|USR|REL)(<?) +(\d+)/(\d+) ([0-9a-f]{64})$)");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, form)) << line;
    // After a failed match the groups are empty and std::stoi would throw, so a blank result goes
    // back and the comparisons fail instead.
    if (m.empty()) return {};
    std::string name = m[1];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The fields follow the struct, not the line: locked (group 6) comes before replace (group 4).
    return {name,   std::stoi(m[2]),        m[3].length() == 0, m[6].length() == 1, m[4].length() == 1, m[5],
            std::stoi(m[7]), std::stoi(m[8]), m[9]};
}

TEST_F(DiskJson, TheTextAndTheJsonOfOneImageAgree) {
    ImageBuilder img = twoFiles();
    img.addFile({"RECORDS", 196, std::string(700, 'r'), {}, {}, 1});
    // 0x22 is a PRG with the replace bit and without the closed bit, so the star and the @ must
    // appear together on its line.
    img.addFile({"OPEN", 0x22, std::string(20, 'o'), 5, {}});
    img.addEntry(0xA2, "LOST", {30, 4}, 2);
    // TWO's last sector links back to the one before it, which gives a loop to compare.
    linkTo(img, 1, 4, 1, 3);
    // Marks 1/20 used though no chain reaches it.
    img.setFree({1, 20}, false);
    img.setErrorCode(1, 0, 5);
    img.setErrorCode(18, 0, 7);
    img.write("both.d64");

    const std::vector<std::string> text = linesOf(runTavik({"--list", "--hash", "both.d64"}).out);
    const json listing = objectOf({"--list", "--json", "--hash", "both.d64"});
    // Four heading lines come before the files; the loop below relies on that offset.
    ASSERT_EQ(text.size(), 4 + listing["files"].size());
    EXPECT_EQ(text[0], "Disk Image Information:");
    EXPECT_EQ(text[1], "SHA256 " + listing["sha256"].get<std::string>());
    // The name is padded to sixteen characters in the text but not in the JSON: CLEAN has five,
    // hence eleven blanks.
    EXPECT_EQ(text[3], "Disk Name: \"" + listing["disk"]["name"]["text"].get<std::string>() + std::string(11, ' ') +
                           "\"             " + listing["disk"]["id"]["text"].get<std::string>() + " " +
                           listing["disk"]["dosType"]["text"].get<std::string>());
    for (size_t i = 0; i < listing["files"].size(); ++i) {
        const json& file = listing["files"][i];
        const CatalogueLine line = catalogueLineOf(text[4 + i]);
        EXPECT_EQ(line.name, file["name"]["text"]) << i;
        EXPECT_EQ(line.blocks, file["blocks"]) << i;
        EXPECT_EQ(line.closed, file["closed"]) << i;
        EXPECT_EQ(line.locked, file["locked"]) << i;
        EXPECT_EQ(line.replace, file["replace"]) << i;
        EXPECT_EQ(line.type, file["type"]) << i;
        EXPECT_EQ(line.track, file["track"]) << i;
        EXPECT_EQ(line.sector, file["sector"]) << i;
        EXPECT_EQ(line.sha256, file["sha256"]) << i;
    }

    const PlainRun mapRun = runTavik({"--map", "both.d64"});
    EXPECT_EQ(mapRun.status, 3);
    const std::vector<std::string> mapText = linesOf(mapRun.out);
    const json map = objectOf({"--map", "--json", "both.d64"}, 3);
    ASSERT_EQ(mapText.size(), 2 + 35 + 1 + 1 + 2 + 35 + 1 + map["problems"].size() + 1);
    for (size_t t = 0; t < 35; ++t) {
        // The first four characters of a row are its label.
        EXPECT_EQ(mapText[2 + t].substr(4), map["map"][t]) << "track " << t + 1;
        EXPECT_EQ(mapText[41 + t].substr(4), map["errors"][t]) << "track " << t + 1;
    }
    for (size_t p = 0; p < map["problems"].size(); ++p) EXPECT_EQ(mapText[77 + p], map["problems"][p]["text"]);
    EXPECT_EQ(mapText.back(), std::to_string(map["problems"].size()) + " problems.");
    // Stored code 7 is error 25.
    EXPECT_EQ(map["problems"][0]["text"], "the header: crosses stored error 25 at 18/0");
}

TEST_F(DiskJson, ImagesThatCannotBeReadAndNamesThatAreNoUtf8) {
    twoFiles().write("good.d64");
    // 1000 bytes match no supported length.
    writeFile("short.d64", std::string(1000, 'x'));
    // A byte 0xff can occur nowhere in UTF-8, so this name cannot go into JSON unchanged.
    twoFiles().write("n\xff.d64");
    // A folder named like an image is reported as not found, not as damaged.
    std::filesystem::create_directory("folder.d64");
    const PlainRun run = runTavik({"--list", "--json", "good", "gone", "short.d64", "n\xff", "folder.d64"});
    EXPECT_EQ(run.status, 1);
    // Failures are reported in the order of the arguments, and the readable images between them
    // are still listed.
    EXPECT_EQ(run.err, "tavik: gone: Disk Image Not Found.\n"
                       "tavik: short.d64: Unsupported or Damaged Disk Image.\n"
                       "tavik: folder.d64: Disk Image Not Found.\n");
    const std::vector<json> objects = objectsOf(run.out);
    // Each argument gets an object, a failed one with "error" in place of the contents.
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[0]["image"], "good");
    EXPECT_EQ(objects[0]["path"], "good.d64");
    EXPECT_EQ(objects[1], json({{"schema", "d64tools/1"}, {"image", "gone"}, {"error", "Disk Image Not Found."}}));
    EXPECT_EQ(objects[2], json({{"schema", "d64tools/1"}, {"image", "short.d64"},
                                {"error", "Unsupported or Damaged Disk Image."}}));
    // U+FFFD replaces the bad byte in the output only; the file was still opened under its real
    // name, as its files show.
    EXPECT_EQ(objects[3]["image"], "n\uFFFD");
    EXPECT_EQ(objects[3]["path"], "n\uFFFD.d64");
    EXPECT_EQ(objects[3]["files"], objects[0]["files"]);
    EXPECT_EQ(objects[4]["error"], "Disk Image Not Found.");
    // Nothing but the objects, each on its line, in UTF-8.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5);
    EXPECT_EQ(run.out.find("\xff"), std::string::npos);

    // A map's problem gives 3, a failure 1 whatever the maps show.
    ImageBuilder damaged = twoFiles();
    // 20/5 is marked used but in no chain, enough for one problem in the map.
    damaged.setFree({20, 5}, false);
    damaged.write("damaged.d64");
    EXPECT_EQ(runTavik({"--map", "--json", "good", "damaged"}).status, 3);
    EXPECT_EQ(runTavik({"--map", "--json", "good"}).status, 0);
    // The failure decides the status even though the damaged image comes first.
    EXPECT_EQ(runTavik({"--map", "--json", "damaged", "gone"}).status, 1);
}

TEST_F(DiskJson, AFolderStandsForTheImagesBelowItInTheOrderOfTheirPaths) {
    namespace fs = std::filesystem;
    const ImageBuilder img = twoFiles();
    // tree/a.d64 is a folder, so it is searched and not read as an image; tree/empty must add
    // nothing.
    for (const char* folder : {"tree/a/deeper", "tree/a.d64", "tree/empty"}) fs::create_directories(folder);
    for (const char* image : {"tree/b.d64", "tree/a-z.D64", "tree/a/x.d64", "tree/a/deeper/y.d64", "tree/a.d64/z.d64",
                              "tree/.hidden.d64", "outside.d64"})
        img.write(image);
    // Passed over because of its name, whereas bad.d64 below is taken by its name and then fails.
    writeFile("tree/a/notes.txt", "not an image");
    writeFile("tree/bad.d64", "not an image either");
    // A link's target is relative to the folder holding the link. This one leads to a file outside
    // the tree and still counts, under the link's own path.
    fs::create_symlink("../outside.d64", "tree/link.d64");
    // Links to folders are neither followed nor listed, even with an image's extension; otherwise
    // x.d64 and y.d64 would appear again.
    fs::create_symlink("a", "tree/dirlink");
    fs::create_symlink("a", "tree/dirlink.d64");
    // A link to nothing is still listed, and reported as not found.
    fs::create_symlink("nowhere.d64", "tree/dangling.d64");
    std::vector<std::string> paths = {"tree/b.d64",          "tree/a-z.D64",     "tree/a/x.d64",
                                      "tree/a/deeper/y.d64", "tree/a.d64/z.d64", "tree/.hidden.d64",
                                      "tree/bad.d64",        "tree/link.d64",    "tree/dangling.d64"};
    // Whole paths are compared byte by byte, and '-', '.' and '/' sort in that order:
    // tree/a-z.D64, tree/a.d64/z.d64, tree/a/deeper/y.d64, tree/a/x.d64. Sorting folder by folder
    // would put tree/a first.
    std::sort(paths.begin(), paths.end());

    // No good.d64 exists in this test, so the last argument fails. It stays behind the folder's
    // images, as sorting applies only within the folder.
    const PlainRun run = runTavik({"--map", "--json", "-r", "tree", "good"});
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> images;
    for (const json& object : objectsOf(run.out)) images.push_back(object["image"]);
    paths.push_back("good");
    EXPECT_EQ(images, paths);
    EXPECT_EQ(run.err, "tavik: tree/bad.d64: Unsupported or Damaged Disk Image.\n"
                       "tavik: tree/dangling.d64: Disk Image Not Found.\n"
                       "tavik: good: Disk Image Not Found.\n");

    // The text form: each image under its path, an empty line between.
    const PlainRun list = runTavik({"--list", "--recursive", "tree/a"});
    EXPECT_EQ(list.status, 0);
    const std::vector<std::string> lines = linesOf(list.out);
    // Six lines for each image, its path among them, and the empty line between: 6 + 1 + 6.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "tree/a/deeper/y.d64:");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "tree/a/x.d64:");
    // Without -r a folder is no image.
    EXPECT_EQ(runTavik({"--list", "tree"}).err, "tavik: tree: Disk Image Not Found.\n");
}

}  // namespace
