// The program modes on an image: the selection, each file's lines and its
// problem lines, and the run through the plain modes' report.
#include "modes/program_modes.h"

#include <charconv>
#include <unistd.h>

#include "c64/basic_listing.h"
#include "disk/chain_problems.h"
#include "modes/problem_lines.h"
#include "disk/directory.h"
#include "c64/disassembler.h"
#include "c64/load_address.h"
#include "disk/file_data.h"
#include "modes/file_selection.h"
#include "c64/petscii_text.h"
#include "modes/image_run.h"
#include "disk/records.h"
#include "disk/sector_source.h"
#include "c64/sys_line.h"
#include "viewer_texts.h"
#include "host/write_all.h"

namespace {

// What one file gives: its lines (none at all when it has no section) and
// what is wrong with its bytes, each as the end of a line after its name.
struct FileShown {
    // An empty list differs from nullopt: a BASIC program with no lines still gets its section in
    // showPrograms, while a lone file with nullopt gets none.
    std::optional<std::vector<PlainLine>> lines;
    std::vector<std::string> problems;
    // Set just when the request could not be met for this file. Problems alone leave it false, and
    // showPrograms passes the two on separately.
    bool failed = false;
};

std::vector<PlainLine> asLines(const std::vector<std::string>& texts) {
    std::vector<PlainLine> lines;
    for (const std::string& text : texts) lines.emplace_back().add(text);
    return lines;
}

FileShown basicOf(std::string_view bytes, Charset charset) {
    FileShown shown;
    if (!loadAddressOf(bytes)) {
        shown.problems.push_back("no load address");
        return shown;
    }
    const BasicProgram program = basicProgramOf(loadedBytes(bytes));
    // Filled before the loop, so a program without lines still counts as shown.
    shown.lines.emplace();
    for (const BasicLine& line : program.lines) shown.lines->push_back(listedLine(line, charset));
    // The lines found are kept; the missing end mark is reported beside them.
    if (!program.endMark) shown.problems.push_back("the program ends without its end mark");
    return shown;
}

FileShown disassemblyOf(std::string_view bytes, Charset charset, std::optional<uint16_t> start) {
    FileShown shown;
    const std::optional<uint16_t> address = loadAddressOf(bytes);
    if (!address) {
        shown.problems.push_back("no load address");
        return shown;
    }
    const unsigned load = *address;
    const std::string_view code = loadedBytes(bytes);
    if (start) {
        // The addresses of the file's bytes wrap at 65536 as the listing's do.
        const size_t offset = static_cast<uint16_t>(*start - load);
        // The offset is taken modulo 65536. A load address of $FFF0 and a start of $0010 give 32,
        // which is inside a file of more than 32 loaded bytes. A start one below the load address
        // gives 65535 and so falls outside any shorter file.
        if (offset >= code.size()) {
            shown.problems.push_back("start " + addressText(*start) + " is outside the file");
            shown.failed = true;
            return shown;
        }
        // A given start goes before a SYS line. The listing begins at that byte and is numbered
        // from the start address, not from the load address.
        shown.lines = asLines(disassemble(code.substr(offset), *start));
    } else if (const std::optional<SysStart> sys = sysStartOf(bytes)) {
        // The BASIC line with the SYS heads the listing, so the reader sees where the address
        // below it comes from.
        shown.lines.emplace().push_back(listedLine(sys->line, charset));
        // The target becomes an offset into the loaded bytes: loaded at 2049, a target of 2061
        // skips 12 bytes. substr throws for an offset past the end, so sysStartOf has to give a
        // target within them.
        for (PlainLine& line : asLines(disassemble(code.substr(sys->target - load), sys->target)))
            shown.lines->push_back(std::move(line));
    } else {
        shown.lines = asLines(disassemble(code, static_cast<uint16_t>(load)));
    }
    return shown;
}

FileShown fileShown(const ProgramRequest& request, std::string_view bytes) {
    switch (request.view) {
    case ProgramView::Basic: return basicOf(bytes, request.charset);
    case ProgramView::Disassembly: return disassemblyOf(bytes, request.charset, request.start);
    case ProgramView::Text: break;
    }
    // Text is made from the file's bytes as they are, with no load address taken off. It always
    // has lines, even if none, and adds no problems of its own.
    FileShown shown;
    shown.lines = textLines(bytes, request.charset);
    return shown;
}

// The files a view takes without NAME: programs, or sequential and user
// files for text.
bool takenByDefault(ProgramView view, const DirectoryEntry& entry) {
    const std::string_view kind = fileKindOf(entry.type);
    return view == ProgramView::Text ? kind == "SEQ" || kind == "USR" : kind == "PRG";
}

int runPrograms(const Invocation& invocation, const Glyphs& glyphs, ProgramView view) {
    const std::vector<std::string>& operands = invocation.operands();
    ProgramRequest request;
    request.view = view;
    request.charset = charsetOf(invocation, Charset::Petscii);
    // The first operand is the image and the rest are patterns. This and operands[0] below need at
    // least one operand, which checkModes demands of a mode.
    request.patterns.assign(operands.begin() + 1, operands.end());
    // checkStart has refused malformed addresses by the same parser; a nullopt here would count as
    // no start at all.
    if (view == ProgramView::Disassembly && invocation.has("start"))
        request.start = startAddressOf(invocation.value("start"));
    const std::string prefix = std::string(kMessagePrefix) + printableArgument(operands[0], glyphs.encoding()) + ": ";
    return reportImages(std::span(operands).first(1), glyphs, [&](NamedImage& image) {
        // The whole image from one read: every file is of one state of it.
        const ProgramsShown shown = showPrograms(image.image.disk(), request, glyphs, prefix);
        // The report's text stays empty because the pieces are written right here, in their own
        // order, so that each file's problems follow its lines. Only the two flags go back to
        // reportImages.
        ImageReport report{"", shown.problems, shown.failed};
        for (const OutputPiece& part : shown.parts) {
            if (part.error) writeAll(STDERR_FILENO, part.text);
            else writeOutput(part.text);
        }
        return report;
    });
}

}  // namespace

ProgramsShown showPrograms(std::span<const uint8_t> image, const ProgramRequest& request, const Glyphs& glyphs,
                           std::string_view prefix) {
    // The format follows from the image's size alone; a size without a known layout is read as
    // kStandardDisk.
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(image.size()));
    return showPrograms(ImageBytes(image, layout ? *layout->format : kStandardDisk), request, glyphs, prefix);
}

ProgramsShown showPrograms(const ImageBytes& disk, const ProgramRequest& request, const Glyphs& glyphs,
                           std::string_view prefix) {
    ProgramsShown out;
    const Directory directory = readDirectory(disk, directoryStart(disk.sector(kHeaderSector)), LinkRule::ReadOn);
    const Selection selection =
        selectFiles(directory.entries, request.patterns, request.charset,
                    [&](const DirectoryEntry& entry) { return takenByDefault(request.view, entry); });
    // Headings depend on how many files were selected, not on how many patterns were given: one
    // pattern that matches two files brings them.
    const bool several = selection.files.size() > 1;
    bool first = true;
    for (const ListedEntry* listed : selection.files) {
        const FileData data = readFileData(disk, listed->entry.first, LinkRule::OffDisk);
        const FileShown shown = fileShown(request, data.bytes);
        const PlainLine name = quotedName(listed->entry, request.charset);
        // Among several files each one has its heading, also one that has
        // no lines (a program without a load address).
        if (shown.lines || several) {
            // The blank line goes before each section but the first, so the output neither starts
            // nor ends with one of these.
            std::string text = first ? "" : "\n";
            first = false;
            // The colon is added to a copy, since name is used again for the problem lines below.
            if (several) appendPlainLine(text, glyphs, PlainLine(name).add(":"));
            if (shown.lines)
                for (const PlainLine& line : *shown.lines) appendPlainLine(text, glyphs, line, TrailingBlanks::Kept);
            out.parts.push_back({false, text});
        }
        std::string problems;
        // Problems of the chain come before those of the content, and both go into one piece for
        // standard error, with the prefix on every line.
        for (const ChainProblem& problem : chainProblems(data.chain, disk.format(), disk.errorCodes())) {
            problems += prefix;
            appendPlainLine(problems, glyphs, problemLine(name, problem));
        }
        for (const std::string& problem : shown.problems) {
            problems += prefix;
            appendPlainLine(problems, glyphs, PlainLine(name).add(": " + problem));
        }
        if (!problems.empty()) out.parts.push_back({true, problems});
        // Both flags gather over all files. A damaged chain sets problems alone; a start outside
        // the file sets both.
        out.problems = out.problems || !problems.empty();
        out.failed = out.failed || shown.failed;
    }
    // The names that matched nothing come last, as --extract reports them.
    std::string errors;
    for (const std::string& pattern : selection.unmatched) {
        errors += std::string(prefix) + "no file " + printableArgument(pattern, glyphs.encoding()) + "\n";
        out.failed = true;
    }
    if (!errors.empty()) out.parts.push_back({true, errors});
    return out;
}

int basicImages(const Invocation& invocation, const Glyphs& glyphs) {
    return runPrograms(invocation, glyphs, ProgramView::Basic);
}

int textImages(const Invocation& invocation, const Glyphs& glyphs) {
    return runPrograms(invocation, glyphs, ProgramView::Text);
}

int disassembleImages(const Invocation& invocation, const Glyphs& glyphs) {
    return runPrograms(invocation, glyphs, ProgramView::Disassembly);
}

std::optional<uint16_t> startAddressOf(std::string_view text) {
    int base = 10;
    if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // "$C000", "0xC000" and "49152" all give 49152. The range comes from the type: from_chars
    // reports an error for 65536, and for a minus sign too, as value is unsigned.
    uint16_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // A prefix with no digits behind it leaves text empty, and stop != end refuses anything after
    // the number, such as "12x".
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string checkStart(const Invocation& invocation) {
    // No --start is fine, since disassemblyOf then finds its own place to begin.
    if (!invocation.has("start") || startAddressOf(invocation.value("start"))) return {};
    return "--start takes an address from 0 to 65535, decimal or hex after $ or 0x, not '" +
           printableArgument(invocation.value("start"), TextEncoding::Ascii) + "'";
}
