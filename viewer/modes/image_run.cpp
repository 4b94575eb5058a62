// The run over the images of a plain mode, and its lines as text.
#include "modes/image_run.h"

#include <cstring>
#include <unistd.h>

#include "host/command_tail.h"
#include "host/exit_status.h"
#include "modes/folder_scan.h"
#include "disk/image_loader.h"
#include "viewer_texts.h"
#include "host/write_all.h"

namespace {

Text withoutTrailingBlanks(Text line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    return line;
}

}  // namespace

namespace {

// A read that found the image shorter than its length said when it was
// opened: it was cut short (or replaced) while the mode read it.
constexpr std::string_view kImageChanged = "the image changed while it was read";

// Loads the image a report is made of.
using ImageOpener = std::function<Image(ImageLoader&)>;

// The report of one image, or the viewer's message for why there is none;
// pieces: what writes the report as it is made.
std::optional<Text> reportOf(ImageLoader& loader, const ImageOpener& open,
                             const std::function<ImageReport(NamedImage&)>& report, ImageReport& out,
                             const std::function<bool(std::string_view)>& pieces) {
    try {
        Image loaded = open(loader);
        if (!loaded.layout) return Text(kUnsupportedImage);
        // The whole image in one read: the report is of one state of it.
        loader.readWhole(loaded);
        NamedImage image{loaded, pieces};
        out = report(image);
    } catch (const RunError& error) {
        if (error.code() == RunErrorCode::InputPastEndOfFile) return Text(kImageChanged);
        return errorMessageOf(error);
    }
    return std::nullopt;
}

// The run's state from one image to the next.
class ImageRun {
public:
    ImageRun(const Glyphs& glyphs, const std::function<ImageReport(NamedImage&)>& report, const RunForm& form,
             bool several)
        : glyphs_(glyphs), report_(report), form_(form), several_(several) {}

    // The image named as the viewer finds its argument.
    void image(const std::string& name) {
        image(name, [&](ImageLoader& loader) { return loader.load(name, ImageName::D64Added); });
    }

    void image(const std::string& name, const ImageOpener& open) {
        ImageReport image;
        // The pieces written as the report is made, the heading first; a
        // failed write ends the run (OutputFailed).
        bool headed = false;
        const auto pieces = [&](std::string_view bytes) {
            if (!headed) writeOutput(heading(name));
            headed = true;
            writeOutput(bytes);
            return true;
        };
        if (const std::optional<Text> failure = reportOf(loader_, open, report_, image, pieces)) {
            failed_ = true;
            const Text message = withoutTrailingBlanks(*failure);
            errorLine(name, message);
            if (form_.failure) writeOutput(form_.failure(name, message));
            return;
        }
        problems_ = problems_ || image.problems;
        failed_ = failed_ || image.failed;
        writeOutput((headed ? "" : heading(name)) + image.text);
    }

    void unreadableFolder(const std::string& path, int error) {
        failed_ = true;
        errorLine(path, std::string("cannot read folder: ") + std::strerror(error));
    }

    int status() const { return failed_ ? kExitFailure : problems_ ? kExitMapProblems : kExitSuccess; }

private:
    // What stands in front of an image's report: an empty line behind the
    // one before, and its name where there are several.
    std::string heading(const std::string& name) {
        std::string out;
        if (!form_.unheaded) {
            out = first_ ? "" : "\n";
            if (several_) out += printableArgument(name, glyphs_.encoding()) + ":\n";
        }
        first_ = false;
        return out;
    }

    void errorLine(const std::string& name, std::string_view message) const {
        writeAll(STDERR_FILENO,
                 std::string(kMessagePrefix) + printableArgument(name, glyphs_.encoding()) + ": " + std::string(message) + "\n");
    }

    const Glyphs& glyphs_;
    ImageLoader loader_;  // its buffer holds one image after another
    const std::function<ImageReport(NamedImage&)>& report_;
    const RunForm& form_;
    bool several_;
    bool first_ = true;
    bool failed_ = false;
    bool problems_ = false;
};

}  // namespace

int reportImages(std::span<const std::string> names, const Glyphs& glyphs,
                 const std::function<ImageReport(NamedImage& image)>& report, const RunForm& form) {
    const bool several = names.size() > 1 || (form.recursive && !names.empty() && isFolder(names.front()));
    ImageRun run(glyphs, report, form, several);
    for (const std::string& name : names) {
        if (form.recursive && isFolder(name)) {
            scanFolder(
                name,
                [&](int folder, const std::string& entry, const std::string& path) {
                    run.image(path, [&](ImageLoader& loader) { return loader.loadAt(folder, entry, path); });
                },
                [&](const std::string& path, int error) { run.unreadableFolder(path, error); });
        } else {
            run.image(name);
        }
    }
    return run.status();
}
