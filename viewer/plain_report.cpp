// The run over the images of a plain mode, and its lines as text.
#include "plain_report.h"

#include <cstring>
#include <unistd.h>

#include "command_tail.h"
#include "exit_status.h"
#include "folder_scan.h"
#include "name_resolution.h"
#include "texts.h"
#include "write_all.h"

namespace {

// Strips spaces and zero bytes from the end only; those inside the message stay.
Text withoutTrailingBlanks(Text line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    return line;
}

}  // namespace

// text and sets run in parallel, one set for each byte, so both must have the same length.
// Trimming comes after the conversion to glyphs, so a byte that is shown as a space is dropped at
// the end of the line too.
std::string plainLineText(const Glyphs& glyphs, const PlainLine& line) {
    std::string shown;
    glyphs.append(shown, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                  {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

void appendPlainLine(std::string& out, const Glyphs& glyphs, const PlainLine& line) {
    out += plainLineText(glyphs, line);
    out += '\n';
}

// The span returned looks into buffer, so it holds only until the next call or other change to
// that buffer. File positions count from 1.
std::span<const uint8_t> wholeImage(NamedImage& image, std::vector<uint8_t>& buffer) {
    buffer.resize(static_cast<size_t>(image.length));
    image.file.readInto(1, buffer.data(), buffer.size());
    return buffer;
}

namespace {

// A read that found the image shorter than its length said when it was
// opened: it was cut short (or replaced) while the mode read it.
constexpr std::string_view kImageChanged = "the image changed while it was read";

// Opens the image a report is made of.
using ImageOpener = std::function<OpenedImage()>;

// The report of one image, or the viewer's message for why there is none.
std::optional<Text> reportOf(const std::string& name, const ImageOpener& open,
                             const std::function<ImageReport(NamedImage&)>& report, ImageReport& out) {
    // Opening and reporting share one try, so a RunError from either becomes this image's message
    // and the run can go on to the next image.
    try {
        OpenedImage opened = open();
        if (!opened.layout) return Text(kUnsupportedImage);
        // NamedImage holds the file by reference into opened, so a report must not keep it after
        // it returns.
        NamedImage image{opened.path, opened.length, *opened.layout, opened.file, name};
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
    // Keeps references to the glyphs, the report function and the form, so all three must outlive
    // the run.
    ImageRun(const Glyphs& glyphs, const std::function<ImageReport(NamedImage&)>& report, const RunForm& form,
             bool several)
        : glyphs_(glyphs), report_(report), form_(form), several_(several) {}

    // The image named as the viewer finds its argument. False when
    // standard output can no longer be written.
    bool image(const std::string& name) {
        // The name is resolved inside the opener, not before it, so that a RunError from the
        // lookup is also caught in reportOf.
        return image(name, [&] { return openImage(resolveName(imageFileName(name)), ImageAccess::Read); });
    }

    // The result speaks only of standard output: an image that fails is recorded in failed_ and
    // still returns true unless writing its failure text fails. Such an image leaves first_ alone,
    // so the first report that succeeds gets no empty line before it.
    bool image(const std::string& name, const ImageOpener& open) {
        ImageReport image;
        if (const std::optional<Text> failure = reportOf(name, open, report_, image)) {
            failed_ = true;
            const Text message = withoutTrailingBlanks(*failure);
            errorLine(name, message);
            return !form_.failure || writeAll(STDOUT_FILENO, form_.failure(name, message));
        }
        problems_ = problems_ || image.problems;
        failed_ = failed_ || image.failed;
        std::string out;
        if (!form_.bare) {
            // For two images A and B the output is "A:" and its text, then an empty line, "B:" and
            // its text.
            out = first_ ? "" : "\n";
            if (several_) out += printableArgument(name, glyphs_.encoding()) + ":\n";
        }
        first_ = false;
        out += image.text;
        return writeAll(STDOUT_FILENO, out);
    }

    void unreadableFolder(const std::string& path, int error) {
        failed_ = true;
        errorLine(path, std::string("cannot read folder: ") + std::strerror(error));
    }

    // A failure outranks a problem: one unreadable image and one damaged disk together give 1, not
    // 3.
    int status() const { return failed_ ? kExitFailure : problems_ ? kExitMapProblems : kExitSuccess; }

private:
    void errorLine(const std::string& name, std::string_view message) const {
        writeAll(STDERR_FILENO,
                 "tavik: " + printableArgument(name, glyphs_.encoding()) + ": " + std::string(message) + "\n");
    }

    const Glyphs& glyphs_;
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
    // A folder as the only name counts as several even if it holds a single image, because the
    // count is not known before the scan.
    const bool several = names.size() > 1 || (form.recursive && !names.empty() && isFolder(names.front()));
    ImageRun run(glyphs, report, form, several);
    for (const std::string& name : names) {
        if (form.recursive && isFolder(name)) {
            // The scan callback returns nothing and so cannot stop the scan. Once a write has
            // failed, the && below skips the remaining images without opening them.
            bool written = true;
            scanFolder(
                name,
                [&](int folder, const std::string& entry, const std::string& path) {
                    written = written &&
                              run.image(path, [&] { return openImageAt(folder, entry, path, ImageAccess::Read); });
                },
                [&](const std::string& path, int error) { run.unreadableFolder(path, error); });
            if (!written) return kExitFailure;
        } else if (!run.image(name)) {
            return kExitFailure;
        }
    }
    return run.status();
}
