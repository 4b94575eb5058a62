// tavik: the program and its trampoline, which runs the viewer's steps one
// after another until one ends the run.
#include "viewer.h"

#include <memory>

#include "disk/archive_image.h"
#include "modes/modes.h"
#include "app/tool_main.h"
#include "screens/screens.h"

namespace {

// Runs one step to its end and hands back the step it names. Screens pass data to each other only
// through the state, so a step that relies on another's fields, as the catalogue does on the
// header's link, depends on the order in which they return.
Step runStep(Step step, Console& console, ViewerState& state) {
    switch (step) {
    case Step::DiskInfo: return diskInfoScreen(console, state);
    case Step::Catalogue: return catalogueScreen(console, state);
    case Step::CollectChain: return collectChain(console, state);
    case Step::SectorView: return sectorView(console, state);
    case Step::Farewell: return farewell(console);
    case Step::End: break;
    }
    // Reached for End, and for a value outside the enumeration. The farewell does not come this
    // way: it stops the run through endProgram.
    return Step::End;
}

// Names here are also lookup keys: charsetOf asks for "charset" by its text, so renaming an option
// means changing its readers too. An entry may stop early, as "force" does without an example; the
// members left out take their defaults.
constexpr ProgramOption kViewerOptions[] = {
    {"list", 'l', nullptr, false, "the images named: disk and catalogue as plain lines", "tavik --list *.d64"},
    {"map", 'm', nullptr, false, "the images named: a map of every block, checked", "tavik --map game"},
    {"extract", 'x', nullptr, false, "one image's files (or those the NAMEs match) as files",
     "tavik --extract game 'HELLO*'"},
    {"directory", 'C', "DIR", false, "--extract: write the files into DIR, a folder", "tavik -x game -C out"},
    {"force", 0, nullptr, false, "--extract, --to-d64: replace a file or link so named"},
    {"to-stdout", 'O', nullptr, false, "--extract: the files' bytes on standard output",
     "tavik -x game HELLO -O | hexdump -C"},
    {"verbose", 'v', nullptr, false, "--extract: a line per file, --to-d64: per error"},
    {"basic", 'b', nullptr, false, "IMAGE [NAME...]: programs as BASIC's LIST shows them",
     "tavik --basic game 'INTRO*'"},
    {"text", 't', nullptr, false, "IMAGE [NAME...]: SEQ and USR files as PETSCII text", "tavik --text game NOTES"},
    {"disassemble", 'd', nullptr, false, "IMAGE [NAME...]: programs as 6502 machine code", "tavik -d game"},
    {"start", 0, "ADDR", false, "--disassemble from ADDR: decimal, $hex or 0xhex", "tavik -d --start='$c000' game"},
    {"to-d64", 0, nullptr, false, "FILE IMAGE: the disk (a G64 dump too) as a D64 image",
     "tavik --to-d64 game.g64 game.d64"},
    {"charset", 0, "SET", false, "the disk's bytes in SET: cp437, petscii, petscii-lower",
     "tavik --charset=petscii-lower game", "cp437|petscii|petscii-lower"},
    {"color", 0, "WHEN", false, "the map in colour: auto (a terminal), always, never",
     "tavik --map --color=always game | less -R", "auto|always|never", "always"},
    {"json", 0, nullptr, false, "a JSON object per image, one a line (d64tools-json(5))",
     "tavik --list --json *.d64 | jq .disk.name.text"},
    {"hash", 0, nullptr, false, "the SHA-256 of each image and each file in it",
     "tavik --list --hash game"},
    {"recursive", 'r', nullptr, false, "a folder: every *.d64 and *.g64 below it, archives too",
     "tavik --map --json -r ~/disks"},
};

// The pieces join into one string, so each line carries its own line end. The exit statuses are
// plain text and have to be kept in step by hand with the code that ends the program.
constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes. A terminal smaller than 80x24 shows\n"
    "\"Terminal too small: 80x24 needed\" until it is large enough.\n"
    "Exit status: 0 for a quit, 1 after a failure message or when the input ends,\n"
    "2 for a malformed command line, 3 for a map, an extraction or a file that\n"
    "shows problems.\n"
    "With -r, a folder that cannot be read gets a line on standard error\n"
    "(\"tavik: PATH: cannot read folder: REASON\") and the status 1.\n"
    "Images inside zip, 7z and tar archives (also compressed: .tgz, .tar.xz,\n"
    "GAME.D64.gz, ...) are named ARCHIVE/MEMBER: tavik set.zip/DISK2.D64;\n"
    "--list and --map take every image of an archive named.\n";

}  // namespace

int runViewer(Console& console, const Invocation& invocation) {
    const std::string& commandLine = invocation.commandLine();
    // The record is large (the catalogue, the chain): it lives on the heap
    // for the whole run.
    auto state = std::make_unique<ViewerState>();
    // Set before the first step, since startViewer leaves the character set alone and the disk
    // information screen already prints disk bytes in it.
    state->charset = charsetOf(invocation);
    ProgramLocation where{2, 0};
    // The callable holds references to the state, the command line and the console, so it may run
    // only while this call lasts. Exceptions other than the two caught inside pass on to
    // runProgram.
    return runProgram(console, "TAVIK", where, [&] {
        try {
            // A usual run goes DiskInfo, Catalogue, CollectChain, SectorView. Steps return their
            // successor instead of calling it, so the stack stays flat even though the sector view
            // returns itself after each move.
            Step next = startViewer(console, *state, commandLine);
            while (next != Step::End) next = runStep(next, console, *state);
        } catch (const RunError& error) {
            // Covers the start as well as every step: an image that cannot be found while loading
            // and a sector that fails to read later both end here. errorReport does not return.
            errorReport(console, error);
        } catch (const ArchiveProblem& problem) {
            // An archive changed since it was looked at before the screen.
            console.newLine();
            // An archive problem brings its own wording and has no run error code, so it bypasses
            // errorMessageOf; the exit status is the same as for a run error.
            console.putLine(problem.message);
            endProgram(kExitFailure);
        }
    });
}

const ProgramInfo& viewerProgram() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and each caller gets the same object.
    static const ProgramInfo program{"tavik", runViewer, TerminalNeed::Screen, "", kHelpNotes,
                                     kViewerOptions, checkModes, runPlainMode};
    return program;
}
