// The viewer's start: its tables, the banner, the image's name, its length
// and error block; and the report that ends a run on any run error.
#include "host/command_tail.h"
#include "host/name_resolution.h"
#include "disk/archive_image.h"
#include "disk/image_loader.h"
#include "screens/screens.h"

Step startViewer(Console& console, ViewerState& state, std::string_view commandLine) {
    state.fileTypes = makeFileTypeTable();

    banner(console);
    if (commandTail(commandLine).empty()) {
        console.putLine("Usage: TAVIK diskimage[.d64]");
        console.newLine();
        endProgram(kExitFailure);
    }
    // ".D64" is added where the name does not end in it (nor in an
    // archive's ending: an archive of one image); the display name counts
    // from that ending.
    const std::string given(commandLine);
    const NameCandidates name = imageFileName(given);
    const bool archive = archiveKindOfName(given) && archiveOperandOf(given);
    const Text shown = archive ? upperCase(cp437OfUtf8(given)) : name.shownName;
    const int extPos = static_cast<int>(shown.size()) - 3;
    state.displayName = displayNameOf(shown, extPos);

    // Every later read opens the file found now, without looking for it again.
    Image image = ImageLoader().load(std::string(commandLine), ImageName::D64Added);
    image.file.close();
    state.imagePath = image.path;
    state.heldImage = image.held;
    if (!image.layout) {
        console.putLine(kUnsupportedImage);
        endProgram(kExitFailure);
    }
    state.format = image.layout->format;
    state.hasErrorBlock = image.layout->errorBlock;
    if (state.hasErrorBlock) {
        state.errorBlock = image.sectorsByOpen().errorBlock();
        console.putLine("Extended Information Available");
    }
    return Step::DiskInfo;
}

void errorReport(Console& console, const RunError& error) {
    console.newLine();
    console.putLine(errorMessageOf(error));
    endProgram(kExitFailure);
}
