// The table of the viewer's plain modes and the checks it makes of a
// command line.
#include "modes.h"

#include "disk_map.h"
#include "extract.h"
#include "listing.h"
#include "program_modes.h"

namespace {

constexpr const char* kMapOptions[] = {"color"};
constexpr const char* kExtractOptions[] = {"directory", "force", "to-stdout", "verbose"};
constexpr const char* kDisassembleOptions[] = {"start"};

// The order counts: chosenMode takes the first row whose option is given, and checkModes names
// that one first. Rows are told apart by their address in this table.
constexpr PlainMode kModes[] = {
    {"list", PlainMode::OneOrMore, listImages},
    {"map", PlainMode::OneOrMore, mapImages, kMapOptions},
    {"extract", PlainMode::OneWithNames, extractFiles, kExtractOptions, checkExtract},
    {"basic", PlainMode::OneWithNames, basicImages},
    {"text", PlainMode::OneWithNames, textImages},
    {"disassemble", PlainMode::OneWithNames, disassembleImages, kDisassembleOptions, checkStart},
};

const PlainMode* chosenMode(const Invocation& invocation) {
    for (const PlainMode& mode : kModes)
        if (invocation.has(mode.option)) return &mode;
    return nullptr;
}

std::string dashed(std::string_view option) { return "--" + std::string(option); }

}  // namespace

std::span<const PlainMode> plainModes() { return kModes; }

// An empty string means that the line may run; otherwise the first check that fails gives the
// message.
std::string checkModes(const Invocation& invocation) {
    const PlainMode* mode = chosenMode(invocation);
    // "--map --list" gives "--list and --map go one at a time": the table's order, not the typed
    // one.
    for (const PlainMode& other : kModes)
        if (mode && &other != mode && invocation.has(other.option))
            return dashed(mode->option) + " and " + dashed(other.option) + " go one at a time";
    if (mode && invocation.operands().empty()) return dashed(mode->option) + " needs an image";
    for (const PlainMode& owner : kModes) {
        // Without a plain mode the pointer is null and differs from each owner, so --color alone
        // is refused too, as --force is beside --list.
        for (const char* option : owner.ownOptions)
            if (invocation.has(option) && mode != &owner) return dashed(option) + " goes with " + dashed(owner.option);
    }
    // Comes behind the general checks, so it sees one mode, at least one operand and no other
    // mode's options.
    if (mode && mode->check) {
        if (std::string malformed = mode->check(invocation); !malformed.empty()) return malformed;
    }
    if (!mode && invocation.operands().size() > 1)
        return "one image at a time: quote a name that holds blanks, or list several with --list";
    return {};
}

int runPlainMode(const Invocation& invocation, const Glyphs& glyphs) {
    // Checks nothing itself; -1 tells the caller that no plain mode was given.
    const PlainMode* mode = chosenMode(invocation);
    return mode ? mode->run(invocation, glyphs) : -1;
}
