#include "viewer.h"

#include <memory>

#include "binary_file.h"
#include "command_tail.h"
#include "name_resolution.h"
#include "program.h"
#include "screens.h"

namespace {

constexpr std::string_view kTitle = "Tavik Disk Image v1.0";
constexpr std::string_view kCredit = "A 1541 disk image viewer by the d64tools team";

Step runStep(Step step, Console& console, ViewerState& state) {
    switch (step) {
    case Step::DiskInfo: return diskInfoScreen(console, state);
    case Step::Catalogue: return catalogueScreen(console, state);
    case Step::CollectChain: return collectChain(console, state);
    case Step::SectorView: return sectorView(console, state);
    case Step::Farewell: return farewell(console);
    case Step::End: break;
    }
    return Step::End;
}

}  // namespace

void banner(Console& console) {
    console.clear();
    console.putLine(kTitle);
    console.putLine(kCredit);
    console.put(repeatByte(kColumns, kHorizontalLine));
}

Text displayNameOf(const Text& imagePath, int extPos) {
    if (imagePath.size() <= 11) return imagePath;
    // The window starts 8 characters before ".D64"; a ".D64" nearer the
    // start than that opens the window at the first character.
    const int start = std::max(extPos - 8, 1);
    int slash = findText(start, imagePath, "\\");
    int other = findText(start, imagePath, "/");
    if (other > 0 && (slash == 0 || other < slash)) slash = other;
    const int colon = findText(start, imagePath, ":");
    Text name = imagePath;
    if (slash > 0) name = substring(imagePath, slash + 1, 32767);
    if (colon > 0) name = substring(imagePath, colon + 1, 32767);
    return name;
}

Text fittedToRoom(const Text& name, int room) {
    if (room < 1 || static_cast<int>(name.size()) <= room) return name;
    return "<" + name.substr(name.size() - static_cast<size_t>(room - 1));
}

Step startViewer(Console& console, ViewerState& state, std::string_view commandLine) {
    state.fileTypes = makeFileTypeTable();

    banner(console);
    const Text tail = commandTail(commandLine);
    if (tail.empty()) {
        console.putLine("Usage: TAVIK diskimage[.d64]");
        console.newLine();
        endProgram(kExitFailure);
    }
    // ".D64" is added where the name does not end in it; the display name
    // counts from that ending.
    const NameCandidates name = imageFileName(typedTail(commandLine));
    const int extPos = static_cast<int>(name.formed.size()) - 3;
    state.displayName = displayNameOf(name.formed, extPos);

    // Every later read opens the file found now, without looking for it again.
    state.imagePath = resolveName(name);
    BinaryFile file;
    file.openForCheck(state.imagePath);
    const int32_t length = file.length();
    file.close();
    switch (imageKindOf(length)) {
    case ImageKind::Plain:
        state.hasErrorBlock = false;
        return Step::DiskInfo;
    case ImageKind::WithErrorBlock:
        state.hasErrorBlock = true;
        state.errorBlock = readErrorBlock(state.imagePath);
        console.putLine("Extended Information Available");
        return Step::DiskInfo;
    case ImageKind::Unsupported:
        break;
    }
    console.putLine(kUnsupportedImage);
    endProgram(kExitFailure);
}

Charset charsetOf(const Invocation& invocation) {
    return charsetNamed(invocation.value("charset")).value_or(Charset::Cp437);
}

Text errorMessageOf(const RunError& error) {
    switch (error.code()) {
    case RunErrorCode::BadFileNameOrNumber:
    case RunErrorCode::FileNotFound:
    case RunErrorCode::FileAlreadyOpen:
        return "Disk Image Not Found.";
    case RunErrorCode::PathNotFound:
        return "Invalid Path.";
    default:
        return "Program Terminated.   ErrorCode:" + formatNumber(error.number());
    }
}

void errorReport(Console& console, const RunError& error) {
    console.newLine();
    console.putLine(errorMessageOf(error));
    endProgram(kExitFailure);
}

int runViewer(Console& console, const Invocation& invocation) {
    const std::string& commandLine = invocation.commandLine();
    // The record is large (the catalogue, the chain): it lives on the heap
    // for the whole run.
    auto state = std::make_unique<ViewerState>();
    state->charset = charsetOf(invocation);
    ProgramLocation where{2, 0};
    return runProgram(console, "TAVIK", where, [&] {
        try {
            Step next = startViewer(console, *state, commandLine);
            while (next != Step::End) next = runStep(next, console, *state);
        } catch (const RunError& error) {
            errorReport(console, error);
        }
    });
}

namespace {

constexpr ProgramOption kViewerOptions[] = {
    {"list", 'l', nullptr, false, "the images named: disk and catalogue as plain lines", "tavik --list *.d64"},
    {"map", 'm', nullptr, false, "the images named: a map of every block, checked", "tavik --map game"},
    {"charset", 0, "SET", false, "the disk's bytes in SET: cp437, petscii, petscii-lower",
     "tavik --charset=petscii-lower game", "cp437|petscii|petscii-lower"},
    {"color", 0, "WHEN", false, "the map in colour: auto (a terminal), always, never",
     "tavik --map --color=always game | less -R", "auto|always|never", "always"},
};

constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes. A terminal smaller than 80x24 shows\n"
    "\"Terminal too small: 80x24 needed\" until it is large enough.\n"
    "Exit status: 0 for a quit, 1 after a failure message or when the input ends,\n"
    "2 for a malformed command line, 3 for a map that shows problems.\n";

std::string checkViewerOptions(const Invocation& invocation) {
    if (invocation.has("list") && invocation.has("map")) return "--list and --map go one at a time";
    if (invocation.has("list") && invocation.operands().empty()) return "--list needs an image";
    if (invocation.has("map") && invocation.operands().empty()) return "--map needs an image";
    if (invocation.has("color") && !invocation.has("map")) return "--color goes with --map";
    return {};
}

// --list and --map: plain lines, no console.
int runPlainMode(const Invocation& invocation, const Glyphs& glyphs) {
    const int listed = listImages(invocation, glyphs);
    return listed >= 0 ? listed : mapImages(invocation, glyphs);
}

}  // namespace

const ProgramInfo& viewerProgram() {
    static const ProgramInfo program{"tavik", runViewer, TerminalNeed::Screen, "", kHelpNotes,
                                     kViewerOptions, checkViewerOptions, runPlainMode};
    return program;
}
