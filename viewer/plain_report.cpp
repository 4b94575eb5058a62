#include "plain_report.h"

#include <unistd.h>

#include "console.h"
#include "exit_status.h"
#include "name_resolution.h"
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

std::string imagePathOf(const std::string& argument) { return resolveName(imageFileName(typedTail(argument))); }

int reportImages(const Invocation& invocation, const Glyphs& glyphs,
                 const std::function<ImageReport(const std::string& argument)>& report) {
    const std::vector<std::string>& names = invocation.operands();
    bool failed = false;
    bool problems = false;
    bool first = true;
    for (const std::string& argument : names) {
        const ImageReport image = report(argument);
        if (image.failure) {
            failed = true;
            writeAll(STDERR_FILENO, "tavik: " + printableArgument(argument, glyphs.encoding()) + ": " +
                                        withoutTrailingBlanks(*image.failure) + "\n");
            continue;
        }
        problems = problems || image.problems;
        std::string out = first ? "" : "\n";
        first = false;
        if (names.size() > 1) out += printableArgument(argument, glyphs.encoding()) + ":\n";
        out += image.text;
        if (!writeAll(STDOUT_FILENO, out)) return kExitFailure;
    }
    return failed ? kExitFailure : problems ? kExitMapProblems : kExitSuccess;
}
