// The D64 bytes of the image read (for a dump, those decoded from its
// tracks) written into the folder IMAGE names.
#include "modes/to_d64.h"

#include <cstring>
#include <span>
#include <unistd.h>

#include "disk/errorcodes.h"
#include "host/write_all.h"
#include "modes/image_run.h"
#include "modes/output_folder.h"
#include "modes/problem_lines.h"
#include "viewer_texts.h"

namespace {

void complain(const std::string& line) { writeAll(STDERR_FILENO, std::string(kMessagePrefix) + line + "\n"); }

// "T/S: error NN" for each sector whose stored code is a drive error.
void sayErrors(const Image& image, const std::string& shown) {
    const ImageBytes disk = image.disk();
    const uint8_t* codes = disk.errorCodes();
    // Without an error table there is nothing to list, so --verbose then adds no lines.
    if (!codes) return;
    const DiskFormat& format = disk.format();
    for (int t = 1; t <= format.trackCount(); ++t) {
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
            const ErrorCode code = codes[format.sectorIndex(t, s)];
            // Both values count as a good read. A code that driveErrorOf gives no number for is
            // still listed, as "code N" instead of a drive error.
            if (code == kNoError || code == 0) continue;
            const std::optional<int> error = driveErrorOf(code);
            complain(shown + ": " + placeText({static_cast<uint8_t>(t), static_cast<uint8_t>(s)}) + ": error " +
                     (error ? std::to_string(*error) : "code " + std::to_string(code)));
        }
    }
}

}  // namespace

// Takes operands[1] without a test, so checkToD64 must have accepted the command line first. The
// target folder is opened before the source image, so a bad destination ends the run before FILE
// is read.
int writeD64(const Invocation& invocation, const Glyphs& glyphs) {
    const std::vector<std::string>& operands = invocation.operands();
    const std::string& target = operands[1];
    const std::string shown = printableArgument(target, glyphs.encoding());
    // The last slash splits the target: "out/a.d64" gives "out" and "a.d64", "/a.d64" gives "/"
    // and "a.d64", a bare "a.d64" gives ".", and "out/" leaves an empty name.
    const size_t slash = target.find_last_of('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    int error = 0;
    std::optional<OutputFolder> folder = OutputFolder::openFolder(folderPath, error);
    if (!folder) {
        complain(shown + ": " + std::strerror(error));
        return kExitFailure;
    }
    const std::span<const std::string> image(operands.data(), 1);
    bool written = false;
    const int status = reportImages(image, glyphs, [&](NamedImage& named) {
        ImageReport report;
        // Failure is assumed until the write succeeds, so each other outcome below only has to
        // print its message.
        report.failed = true;
        const std::span<const uint8_t> bytes = named.image.bytes;
        // An empty name, "." and ".." can only mean a folder, so they are answered here and never
        // reach writeWhole.
        const WriteResult result =
            name.empty() || name == "." || name == ".."
                ? WriteResult{WriteResult::IsFolder}
                : folder->writeWhole(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                     invocation.has("force"));
        switch (result.kind) {
        case WriteResult::Written: report.failed = false; break;
        case WriteResult::Exists: complain(shown + ": exists (use --force to replace)"); break;
        case WriteResult::IsFolder: complain(shown + ": is a folder"); break;
        default: complain(shown + ": " + std::strerror(result.error)); break;
        }
        // Kept outside the callback because reportImages hands back only a status. It stays false
        // when the callback never runs, as for a FILE that cannot be opened.
        written = !report.failed;
        if (written && invocation.has("verbose")) sayErrors(named.image, shown);
        return report;
    });
    // An image in place gives success whatever status the run returned. Without one, a status of
    // success is turned into failure.
    return written ? kExitSuccess : status == kExitSuccess ? kExitFailure : status;
}

std::string checkToD64(const Invocation& invocation) {
    return invocation.operands().size() == 2 ? "" : "--to-d64 takes FILE and the IMAGE to write";
}
