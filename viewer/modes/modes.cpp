// The table of the viewer's plain modes and the checks it makes of a
// command line.
#include "modes/modes.h"

#include <vector>

#include "modes/list_and_map.h"
#include "modes/extract.h"
#include "modes/image_run.h"
#include "modes/program_modes.h"
#include "modes/to_d64.h"

namespace {

constexpr const char* kListOptions[] = {"json", "hash", "recursive"};
constexpr const char* kMapOptions[] = {"color", "json", "hash", "recursive"};
constexpr const char* kExtractOptions[] = {"directory", "force", "to-stdout", "verbose", "json", "hash"};
constexpr const char* kDisassembleOptions[] = {"start"};
constexpr const char* kToD64Options[] = {"force", "verbose"};

// The order of the rows matters: chosenMode takes the first row whose option is given, and that
// row also leads the message about two modes. Rows that leave out ownOptions or check get
// PlainMode's defaults, an empty span and nullptr, so basic and text own no options and add no
// check.
constexpr PlainMode kModes[] = {
    {"list", PlainMode::OneOrMore, listImages, kListOptions},
    {"map", PlainMode::OneOrMore, mapImages, kMapOptions},
    {"extract", PlainMode::OneWithNames, extractFiles, kExtractOptions, checkExtract},
    {"basic", PlainMode::OneWithNames, basicImages},
    {"text", PlainMode::OneWithNames, textImages},
    {"disassemble", PlainMode::OneWithNames, disassembleImages, kDisassembleOptions, checkStart},
    {"to-d64", PlainMode::OneOrMore, writeD64, kToD64Options, checkToD64},
};

const PlainMode* chosenMode(const Invocation& invocation) {
    for (const PlainMode& mode : kModes)
        if (invocation.has(mode.option)) return &mode;
    return nullptr;
}

std::string dashed(std::string_view option) { return "--" + std::string(option); }

bool owns(const PlainMode& mode, std::string_view option) {
    for (const char* own : mode.ownOptions)
        if (own == option) return true;
    return false;
}

// "--json goes with --list or --map": the modes that have the option as
// their own.
std::string goesWith(std::string_view option) {
    // The owners come in table order, so "json" collects --list, --map and --extract.
    std::vector<std::string> owners;
    for (const PlainMode& mode : kModes)
        if (owns(mode, option)) owners.push_back(dashed(mode.option));
    return goesWithLine(option, owners);
}

}  // namespace

std::string checkModes(const Invocation& invocation) {
    const PlainMode* mode = chosenMode(invocation);
    // Rows are told apart by address. With --map and --list both given, the message names --list
    // first, whatever their order on the command line.
    for (const PlainMode& other : kModes)
        if (mode && &other != mode && invocation.has(other.option))
            return dashed(mode->option) + " and " + dashed(other.option) + " go one at a time";
    // runPrograms reads operands[0] without a test of its own, so a mode without an operand has to
    // be refused here.
    if (mode && invocation.operands().empty()) return dashed(mode->option) + " needs an image";
    // The operands after a mode's one image are NAME patterns, not images.
    const bool oneImage = mode && mode->images == PlainMode::OneWithNames;
    if (std::string empty = emptyImageName(invocation, oneImage ? 1 : SIZE_MAX); !empty.empty()) return empty;
    // An option with several owners is met once per owning row, and passes each time if the chosen
    // mode owns it too: --hash with --extract passes at the rows of list and map. Without a mode,
    // any own option is refused.
    for (const PlainMode& owner : kModes) {
        for (const char* option : owner.ownOptions)
            if (invocation.has(option) && !(mode && owns(*mode, option))) return goesWith(option);
    }
    // The mode's own check comes last, when the operands and the ownership of the options are
    // already settled.
    if (mode && mode->check) {
        if (std::string malformed = mode->check(invocation); !malformed.empty()) return malformed;
    }
    if (!mode && invocation.operands().size() > 1)
        return "one image at a time: quote a name that holds blanks, or list several with --list";
    return {};
}

int runPlainMode(const Invocation& invocation, const Glyphs& glyphs) {
    const PlainMode* mode = chosenMode(invocation);
    if (mode) return mode->run(invocation, glyphs);
    // Without operands the answer is -1 at once; otherwise the result of refuseUnviewable is
    // passed on as it stands.
    return invocation.operands().empty() ? -1 : refuseUnviewable(invocation.commandLine(), glyphs);
}
