// Each program's command lines: options, operands and what is malformed.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "erroradd.h"
#include "renamer.h"
#include "viewer.h"

namespace {

// The command line as the program's rules see it, or what is malformed.
struct Parsed {
    // Empty when the line is accepted; otherwise the text of what is wrong with it.
    std::string malformed;
    // What is left of the arguments once the options are taken out, operands joined by a blank:
    // "-l a b" gives "a b".
    std::string commandLine;
    // Each option found, under its long name whichever form was typed, with its value. An option
    // that takes no value stands here with an empty one.
    std::vector<std::pair<std::string, std::string>> options;
};

// Takes a line through two stages: parseOptions checks the form of the options and fills the
// invocation, then the program's own rules judge the combination. The second stage is skipped when
// the first has already failed, so its message is not overwritten, and also when a program has no
// checkOptions. The other two fields are filled even for a malformed line and mean nothing then.
Parsed parse(const ProgramInfo& program, const std::vector<std::string>& args) {
    Invocation invocation;
    Parsed p;
    p.malformed = parseOptions(args, program.options, invocation);
    if (p.malformed.empty() && program.checkOptions) p.malformed = program.checkOptions(invocation);
    p.commandLine = invocation.commandLine();
    // The order of this list is the order of the result, not the order typed: "--color=never --map
    // a" still gives map before color. Expected lists in the cases below must follow it, and a new
    // option has to be added here or no case will see it.
    for (const char* name : {"list", "map", "color", "name", "track", "error", "help", "version"})
        if (invocation.has(name)) p.options.emplace_back(name, invocation.value(name));
    return p;
}

TEST(Options, EachProgramsLines) {
    using Options = std::vector<std::pair<std::string, std::string>>;
    struct {
        const ProgramInfo& program;
        std::vector<std::string> args;
        std::string malformed, commandLine;
        Options options;
    } cases[] = {
        // Without options, the command line as before.
        {viewerProgram(), {"game"}, "", "game", {}},
        {renamerProgram(), {"/?"}, "", "/?", {}},
        {renamerProgram(), {}, "", "", {}},
        // Options, short and long, before and after the image.
        {renamerProgram(), {"--name", "Games 1", "g.d64"}, "", "g.d64", {{"name", "Games 1"}}},
        {renamerProgram(), {"g.d64", "-n", "X"}, "", "g.d64", {{"name", "X"}}},
        {renamerProgram(), {"--name=", "g.d64"}, "", "g.d64", {{"name", ""}}},
        {errorAdderProgram(), {"-t", "18", "-e", "23", "game"}, "", "game", {{"track", "18"}, {"error", "23"}}},
        {errorAdderProgram(), {"--track=-5", "--error", "+0", "game"}, "", "game", {{"track", "-5"}, {"error", "+0"}}},
        {viewerProgram(), {"-l", "a", "b"}, "", "a b", {{"list", ""}}},
        // "--" ends the options: a name that begins with "-".
        {renamerProgram(), {"--", "-old.d64"}, "", "-old.d64", {}},
        {errorAdderProgram(), {"-t", "1", "-e", "20", "--", "-old"}, "", "-old", {{"track", "1"}, {"error", "20"}}},
        {viewerProgram(), {"--list", "--", "-x", "--list"}, "", "-x --list", {{"list", ""}}},
        // Malformed.
        {viewerProgram(), {"-old"}, "unknown option '-o'", "", {}},
        {renamerProgram(), {"--rename", "g.d64"}, "unknown option '--rename'", "", {}},
        {renamerProgram(), {"g.d64", "--name"}, "option '--name' needs a value", "", {}},
        {renamerProgram(), {"g.d64", "-n"}, "option '-n' needs a value", "", {}},
        {renamerProgram(), {"--name", "X"}, "--name needs an image", "", {}},
        {renamerProgram(), {"a.d64", "b.d64"}, "more than one image named", "", {}},
        {errorAdderProgram(), {"a", "b"}, "more than one image named", "", {}},
        {errorAdderProgram(), {"--track", "18", "game"}, "--track needs --error", "", {}},
        {errorAdderProgram(), {"--error", "23", "game"}, "--error needs --track", "", {}},
        {errorAdderProgram(), {"-t", "18", "-e", "23"}, "--track and --error need an image", "", {}},
        {errorAdderProgram(), {"-t", "18.5", "-e", "23", "g"}, "--track takes a whole number from -32768 to 32767, not '18.5'", "", {}},
        {errorAdderProgram(), {"-t", "1", "-e", "&H17", "g"}, "--error takes a whole number from -32768 to 32767, not '&H17'", "", {}},
        {errorAdderProgram(), {"-t", "32768", "-e", "1", "g"}, "--track takes a whole number from -32768 to 32767, not '32768'", "", {}},
        {errorAdderProgram(), {"-t", "", "-e", "1", "g"}, "--track takes a whole number from -32768 to 32767, not ''", "", {}},
        {viewerProgram(), {"--list"}, "--list needs an image", "", {}},
        {viewerProgram(), {"-m", "a", "b"}, "", "a b", {{"map", ""}}},
        {viewerProgram(), {"--map", "--color", "a"}, "", "a", {{"map", ""}, {"color", "always"}}},
        {viewerProgram(), {"--color=never", "--map", "a"}, "", "a", {{"map", ""}, {"color", "never"}}},
        {viewerProgram(), {"--map", "--color", "never", "a"}, "", "never a", {{"map", ""}, {"color", "always"}}},
        {viewerProgram(), {"--map", "--color=red", "a"}, "--color takes one of auto, always, never, not 'red'", "", {}},
        {viewerProgram(), {"--map"}, "--map needs an image", "", {}},
        {viewerProgram(), {"--color", "a"}, "--color goes with --map", "", {}},
        {viewerProgram(), {"-l", "-m", "a"}, "--list and --map go one at a time", "", {}},
        // An image name holds its blanks: two words are two images.
        {viewerProgram(), {"my", "disk"}, "one image at a time: quote a name that holds blanks, or list several with --list", "", {}},
        {viewerProgram(), {"my disk"}, "", "my disk", {}},
        // An answer option with an empty image name reads no path.
        {renamerProgram(), {"--name", "X", ""}, "--name needs an image", "", {}},
        {errorAdderProgram(), {"-t", "1", "-e", "20", ""}, "--track and --error need an image", "", {}},
        // A name of blanks is a name, in every program and mode; only an
        // empty image name names nothing. NAME patterns are no images.
        {renamerProgram(), {"--name", "X", "  "}, "", "  ", {{"name", "X"}}},
        {renamerProgram(), {" "}, "", " ", {}},
        {errorAdderProgram(), {"-t", "1", "-e", "20", " "}, "", " ", {{"track", "1"}, {"error", "20"}}},
        {errorAdderProgram(), {" "}, "", " ", {}},
        {viewerProgram(), {" "}, "", " ", {}},
        {viewerProgram(), {"--list", " ", "a"}, "", "  a", {{"list", ""}}},
        {viewerProgram(), {"-x", " ", ""}, "", "  ", {}},
        {renamerProgram(), {""}, "an image name is empty", "", {}},
        {errorAdderProgram(), {""}, "an image name is empty", "", {}},
        {viewerProgram(), {""}, "an image name is empty", "", {}},
        {viewerProgram(), {"--map", "a", ""}, "an image name is empty", "", {}},
        {viewerProgram(), {"--basic", "", "NAME"}, "an image name is empty", "", {}},
        // A repeated option takes its last value.
        {errorAdderProgram(), {"-t", "5", "-t", "7", "-e", "20", "g"}, "", "g", {{"track", "7"}, {"error", "20"}}},
        {renamerProgram(), {"-n", "A", "--name=B", "g.d64"}, "", "g.d64", {{"name", "B"}}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const Parsed p = parse(c.program, c.args);
        EXPECT_EQ(p.malformed, c.malformed) << c.program.name << " " << line;
        if (!c.malformed.empty()) continue;
        EXPECT_EQ(p.commandLine, c.commandLine) << c.program.name << " " << line;
        EXPECT_EQ(p.options, c.options) << c.program.name << " " << line;
    }
}

// The range is that of a signed 16-bit number, with both ends and their first neighbours outside
// tried. A sign and leading zeros are allowed, but a sign needs at least one digit after it.
TEST(Options, DecimalNumbers) {
    for (const char* good : {"0", "18", "-1", "+23", "32767", "-32768", "0018"}) EXPECT_TRUE(isDecimalNumber(good)) << good;
    // Blanks, fractions, exponents and the &H form are refused rather than read up to the first
    // odd character. The last number does not fit 32 bits either, so a conversion that wraps round
    // or overflows must not let it pass.
    for (const char* bad : {"", "-", "+", "1.0", "1e2", " 1", "1 ", "32768", "-32769", "&H10", "99999999999"})
        EXPECT_FALSE(isDecimalNumber(bad)) << bad;
}

// The line is the program's name, the message as the option check worded it, and a pointer to
// --help that repeats the name. The messages in the table above therefore carry neither a name nor
// a full stop.
TEST(Options, TheMalformedLineNamesTheProgramAndItsHelp) {
    EXPECT_EQ(usageError(renamerProgram(), "more than one image named"),
              "zanto: more than one image named (see zanto --help)");
}

}  // namespace
