// The writers while the image changes under them: removed, renamed, replaced
// or cut short while the program waits at a prompt. Nothing is written, no
// file is made, and the run says so; every file in the folder is compared
// byte for byte with what the change left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "erroradd.h"
#include "in_temp_dir.h"
#include "program_run.h"
#include "renamer.h"
#include "test_image.h"

namespace {

namespace fs = std::filesystem;

// Every file of the current folder and its bytes.
std::map<std::string, std::string> folder() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(".")) files[entry.path().filename()] = readFile(entry.path());
    return files;
}

struct Change {
    const char* name;
    std::function<void()> apply;
};

const Change kChanges[] = {
    {"removed", [] { fs::remove("game.d64"); }},
    {"renamed", [] { fs::rename("game.d64", "moved.d64"); }},
    {"replaced by another image",
     [] {
         fs::remove("game.d64");
         writeFile("game.d64", imageBytes(static_cast<int32_t>(readFile("Game.d64").size()), "ANOTHER"));
     }},
    {"cut short", [] { ASSERT_EQ(::truncate("game.d64", 1000), 0); }},
};

class ImageChanges : public InTempDir {
protected:
    // Runs the program with the change made before key number beforeKey,
    // and checks that it wrote nothing and ended with the message.
    void expectRefused(ProgramEntry entry, const std::string& commandLine, const std::string& keys,
                       size_t beforeKey, int32_t length, const std::string& message) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(change.name) + ", before key " + std::to_string(beforeKey));
            for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
            writeFile("game.d64", imageBytes(length, "GAMES"));
            // A case variant beside it, which no change may reach.
            writeFile("Game.d64", imageBytes(length, "VARIANT"));
            std::map<std::string, std::string> changed;
            ProgramRun r = runWithKeys(entry, commandLine, keys, [&] {
                change.apply();
                changed = folder();
            }, beforeKey);
            EXPECT_EQ(r.status, 1);
            ASSERT_GE(r.out.size(), message.size());
            EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message) << r.out;
            EXPECT_EQ(r.out.find("Operation Complete"), std::string::npos);
            EXPECT_EQ(folder(), changed);
        }
    }
};

TEST_F(ImageChanges, RenamerWritesOnlyTheImageItChecked) {
    const std::string message = "\nPlease check the filename and try again.\n";
    expectRefused(runRenamer, "game.d64", "New\r", 0, kPlainLength, message);
    // Asked for the path: the change comes at the new name.
    expectRefused(runRenamer, "", "game.d64\rNew\r", 9, kPlainLength, message);
}

TEST_F(ImageChanges, ErrorAdderWritesOnlyTheImageItChecked) {
    const std::string message = "Unsupported or Damaged Disk Image.\n";
    for (int32_t length : {kPlainLength, kWithErrorsLength}) {
        SCOPED_TRACE(length);
        expectRefused(runErrorAdder, "game", "18\r23\r", 0, length, message);
        expectRefused(runErrorAdder, "game", "18\r23\r", 3, length, message);
    }
}

TEST_F(ImageChanges, AnImageThatStaysTheSameIsWritten) {
    // Touched by nothing but a reader, and with a variant beside it: the
    // image named is written, the variant is not.
    writeFile("game.d64", imageBytes(kPlainLength, "GAMES"));
    writeFile("Game.d64", imageBytes(kPlainLength, "VARIANT"));
    ProgramRun r = runWithKeys(runRenamer, "game.d64", "New\r", [] { readFile("game.d64"); }, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile("game.d64").substr(91536, 3), "nEW");
    EXPECT_EQ(readFile("Game.d64"), imageBytes(kPlainLength, "VARIANT"));
}

}  // namespace
