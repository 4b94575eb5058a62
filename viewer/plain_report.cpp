// The run over the images of a plain mode, and its lines as text.
#include "plain_report.h"

#include <unistd.h>

#include "command_tail.h"
#include "exit_status.h"
#include "name_resolution.h"
#include "texts.h"
#include "write_all.h"

namespace {

Text withoutTrailingBlanks(Text line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    return line;
}

}  // namespace

void appendPlainLine(std::string& out, const Glyphs& glyphs, const PlainLine& line) {
    std::string shown;
    glyphs.append(shown, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                  {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    out += shown;
    out += '\n';
}

namespace {

// The report of one operand, or the viewer's message for why there is none.
std::optional<Text> reportOf(const std::string& argument, const std::function<ImageReport(NamedImage&)>& report,
                             ImageReport& out) {
    try {
        OpenedImage opened = openImage(resolveName(imageFileName(argument)), ImageAccess::Read);
        if (!opened.layout) return Text(kUnsupportedImage);
        NamedImage image{opened.path, opened.length, *opened.layout, opened.file};
        out = report(image);
    } catch (const RunError& error) {
        return errorMessageOf(error);
    }
    return std::nullopt;
}

}  // namespace

int reportImages(std::span<const std::string> names, const Glyphs& glyphs,
                 const std::function<ImageReport(NamedImage& image)>& report) {
    bool failed = false;
    bool problems = false;
    bool first = true;
    for (const std::string& argument : names) {
        ImageReport image;
        if (const std::optional<Text> failure = reportOf(argument, report, image)) {
            failed = true;
            writeAll(STDERR_FILENO, "tavik: " + printableArgument(argument, glyphs.encoding()) + ": " +
                                        withoutTrailingBlanks(*failure) + "\n");
            continue;
        }
        problems = problems || image.problems;
        failed = failed || image.failed;
        std::string out = first ? "" : "\n";
        first = false;
        if (names.size() > 1) out += printableArgument(argument, glyphs.encoding()) + ":\n";
        out += image.text;
        if (!writeAll(STDOUT_FILENO, out)) return kExitFailure;
    }
    return failed ? kExitFailure : problems ? kExitMapProblems : kExitSuccess;
}
