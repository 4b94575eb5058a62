// The names that disk files are written to: never outside the folder, and
// numbered apart within one run.
#include "modes/host_names.h"

#include <gtest/gtest.h>

namespace {

TEST(HostNames, NoNameReachesOutsideTheFolder) {
    struct {
        std::string name;
        // The low bits pick the extension, 0 to 4 giving del, seq, prg, usr and rel; the high bits
        // do not change it, so 2, 130 and 194 (2, 0x80 + 2, 0xC0 + 2) all end in .prg.
        uint8_t type;
        // A slash becomes an underscore in place, while a leading dot, dash or space is kept
        // behind an added one: "../../x" gives "_.._.._x".
        std::string host;
    } cases[] = {
        {"GAME", 130, "GAME.prg"},      {"NOTES", 129, "NOTES.seq"},       {"DATA", 131, "DATA.usr"},
        {"RECORDS", 132, "RECORDS.rel"}, {"ART", 128, "ART.del"},           {"SPLAT", 2, "SPLAT.prg"},
        {"LOCKED", 194, "LOCKED.prg"},  {"../../x", 130, "_.._.._x.prg"},  {".profile", 129, "_.profile.seq"},
        {"/etc/x", 130, "_etc_x.prg"},  {"a/b", 130, "a_b.prg"},           {"", 130, "_.prg"},
        {std::string(16, '/'), 130, std::string(16, '_') + ".prg"},       {"-rf", 130, "_-rf.prg"},
        {"..", 130, "_...prg"},         {"A.B", 130, "A.B.prg"},           {"x-", 130, "x-.prg"},
        {" ABC", 130, "_ ABC.prg"},     {"   ", 129, "_   .seq"},          {"A B ", 130, "A B .prg"},
    };
    for (const auto& c : cases) {
        const std::string host = hostNameOf(c.name, c.type);
        EXPECT_EQ(host, c.host) << c.name;
        EXPECT_EQ(host.find('/'), std::string::npos) << c.name;
        EXPECT_TRUE(host != "." && host != ".." && host[0] != '.' && host[0] != '-' && host[0] != ' ') << c.name;
    }
}

TEST(HostNames, LaterFilesOfOneNameAreNumbered) {
    HostNames names;
    EXPECT_EQ(names.next("GAME", 130), "GAME.prg");
    EXPECT_EQ(names.next("GAME", 130), "GAME~2.prg");
    // The extension counts as part of the name, so the first .seq gets no number after two .prg
    // files.
    EXPECT_EQ(names.next("GAME", 129), "GAME.seq");
    EXPECT_EQ(names.next("GAME", 130), "GAME~3.prg");
    // A name that is another's numbered name counts on past it.
    EXPECT_EQ(names.next("GAME~2", 130), "GAME~2~2.prg");
    // Different disk names can meet in one host name; the second must still be numbered, or it
    // would land on the first one's file.
    EXPECT_EQ(names.next("a/b", 130), "a_b.prg");
    EXPECT_EQ(names.next("a_b", 130), "a_b~2.prg");
}

}  // namespace
