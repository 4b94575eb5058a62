// The program modes on an image: the selection, each file's lines and its
// problem lines, and the run through the plain modes' report.
#include "program_modes.h"

#include <charconv>
#include <unistd.h>

#include "basic_listing.h"
#include "chain_problems.h"
#include "directory.h"
#include "disassembler.h"
#include "file_data.h"
#include "file_selection.h"
#include "petscii_text.h"
#include "plain_report.h"
#include "records.h"
#include "sector_source.h"
#include "sys_line.h"
#include "texts.h"
#include "write_all.h"

namespace {

constexpr size_t kLoadAddressLength = 2;

// What one file gives: its lines (none at all when it has no section) and
// what is wrong with its bytes, each as the end of a line after its name.
struct FileShown {
    // Empty optional and empty vector differ: without a value the file gets no heading or
    // separator, while an empty vector still counts as a section.
    std::optional<std::vector<PlainLine>> lines;
    std::vector<std::string> problems;
    bool failed = false;
};

// These texts are the program's own words, not bytes of the file, so they keep the default set of
// PlainLine::add instead of the requested one.
std::vector<PlainLine> asLines(const std::vector<std::string>& texts) {
    std::vector<PlainLine> lines;
    for (const std::string& text : texts) lines.emplace_back().add(text);
    return lines;
}

// The load address is skipped and its value is not used. A file of exactly two bytes passes the
// test and is parsed as an empty program. A missing end mark is reported, but the lines found
// before it are still listed.
FileShown basicOf(std::string_view bytes, Charset charset) {
    FileShown shown;
    if (bytes.size() < kLoadAddressLength) {
        shown.problems.push_back("no load address");
        return shown;
    }
    const BasicProgram program = basicProgramOf(bytes.substr(kLoadAddressLength));
    shown.lines.emplace();
    for (const BasicLine& line : program.lines) shown.lines->push_back(listedLine(line, charset));
    if (!program.endMark) shown.problems.push_back("the program ends without its end mark");
    return shown;
}

// Chooses where decoding begins: a requested start wins, then the target of a SYS line that
// sysStartOf finds, then the load address. With a requested start the SYS line is not listed.
FileShown disassemblyOf(std::string_view bytes, Charset charset, std::optional<uint16_t> start) {
    FileShown shown;
    if (bytes.size() < kLoadAddressLength) {
        shown.problems.push_back("no load address");
        return shown;
    }
    // The low byte comes first: 01 08 gives $0801, or 2049. The casts keep a byte from $80 up from
    // being extended as a negative char.
    const unsigned load = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8;
    const std::string_view code = bytes.substr(kLoadAddressLength);
    if (start) {
        // The lower bound must be tested first, because the unsigned subtraction would wrap for a
        // start below the load address. With load $1000 and 16 bytes of code, $1000 to $100F pass
        // and $1010 is refused; a file with no code refuses every start.
        if (*start < load || *start - load >= code.size()) {
            shown.problems.push_back("start " + addressText(*start) + " is outside the file");
            shown.failed = true;
            return shown;
        }
        shown.lines = asLines(disassemble(code.substr(*start - load), *start));
    } else if (const std::optional<SysStart> sys = sysStartOf(bytes)) {
        // The BASIC line goes first, in the requested set, then the code it calls. The offset is
        // taken from the load address because code no longer holds the two address bytes; substr
        // throws if the target lies beyond its end.
        shown.lines.emplace().push_back(listedLine(sys->line, charset));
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
    // Text takes all bytes from the first, with no load address removed, and adds no problems of
    // its own.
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

// A line of a file: its glyphs, blanks at its end kept (they are the
// file's), and a line end.
void appendFileLine(std::string& out, const Glyphs& glyphs, const PlainLine& line) {
    glyphs.append(out, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                  {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    out += '\n';
}

// The first operand is the image and must be present; the rest become patterns, so with none the
// view's default kinds apply.
int runPrograms(const Invocation& invocation, const Glyphs& glyphs, ProgramView view) {
    const std::vector<std::string>& operands = invocation.operands();
    ProgramRequest request;
    request.view = view;
    request.charset = charsetOf(invocation, Charset::Petscii);
    request.patterns.assign(operands.begin() + 1, operands.end());
    // A value that does not parse would leave start empty and quietly select the default start, so
    // checkStart has to refuse it beforehand.
    if (view == ProgramView::Disassembly && invocation.has("start"))
        request.start = startAddressOf(invocation.value("start"));
    const std::string prefix = "tavik: " + printableArgument(operands[0], glyphs.encoding()) + ": ";
    // The parts are written here, one by one, so that listing and error lines keep their order
    // across the two streams. The report therefore goes back with empty text and only its two
    // flags.
    return reportImages(std::span(operands).first(1), glyphs, [&](NamedImage& image) {
        // The whole image in one read: every file is of one state of it.
        std::vector<uint8_t> bytes(static_cast<size_t>(image.length));
        // A RunError from this read leaves for reportImages before anything of the image has been
        // written.
        image.file.readInto(1, bytes.data(), bytes.size());
        const ProgramsShown shown = showPrograms(bytes, request, glyphs, prefix);
        ImageReport report{"", shown.problems, shown.failed};
        for (const Written& part : shown.parts) {
            if (part.error) writeAll(STDERR_FILENO, part.text);
            else writeOutput(part.text);
        }
        return report;
    });
}

}  // namespace

ProgramsShown showPrograms(std::span<const uint8_t> image, const ProgramRequest& request, const Glyphs& glyphs,
                           std::string_view prefix) {
    ProgramsShown out;
    // A length that no format has is read as a standard disk instead of being refused, so callers
    // may pass arbitrary bytes.
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(image.size()));
    const ImageBytes disk(image, layout ? *layout->format : kStandardDisk);
    const Directory directory = readDirectory(disk, linkOf(disk.sector(kHeaderSector)), LinkRule::ReadOn);
    const Selection selection =
        selectFiles(directory.entries, request.patterns, request.charset,
                    [&](const DirectoryEntry& entry) { return takenByDefault(request.view, entry); });
    std::string errors;
    for (const std::string& pattern : selection.unmatched) {
        errors += std::string(prefix) + "no file " + printableArgument(pattern, glyphs.encoding()) + "\n";
        // An unmatched NAME makes the run fail but does not hold back the files that other names
        // matched.
        out.failed = true;
    }
    if (!errors.empty()) out.parts.push_back({true, errors});

    // Counts the files selected, not those that yield lines: of two files, if one is too short for
    // a load address, the other still gets its name line.
    const bool several = selection.files.size() > 1;
    bool first = true;
    for (const ListedEntry* listed : selection.files) {
        const FileData data = readFileData(disk, listed->entry.first, LinkRule::OffDisk);
        const FileShown shown = fileShown(request, data.bytes);
        const PlainLine name = quotedName(listed->entry, request.charset);
        if (shown.lines) {
            std::string text = first ? "" : "\n";
            // Cleared only when a section is written, so a file without lines causes no stray
            // empty line before the next one.
            first = false;
            if (several) appendPlainLine(text, glyphs, PlainLine(name).add(":"));
            for (const PlainLine& line : *shown.lines) appendFileLine(text, glyphs, line);
            out.parts.push_back({false, text});
        }
        std::string problems;
        // Faults in the sector chain come first, then what the view found in the bytes. Both go
        // out after the file's own lines.
        for (const ChainProblem& problem : chainProblems(data.chain, disk.format(), disk.errorCodes())) {
            problems += prefix;
            appendPlainLine(problems, glyphs, problemLine(name, problem));
        }
        for (const std::string& problem : shown.problems) {
            problems += prefix;
            appendPlainLine(problems, glyphs, PlainLine(name).add(": " + problem));
        }
        if (!problems.empty()) out.parts.push_back({true, problems});
        // A start outside the file sets both flags; the run's status then is 1, as failure
        // outranks problems.
        out.problems = out.problems || !problems.empty();
        out.failed = out.failed || shown.failed;
    }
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

// "$C000", "0xC000" and "49152" give the same address. "C000" without a prefix is read as decimal
// and refused.
std::optional<uint16_t> startAddressOf(std::string_view text) {
    int base = 10;
    if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        // from_chars takes no prefix of its own: left in place, "0x10" would stop at the x.
        text.remove_prefix(2);
    }
    uint16_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // Parsing must use up the whole text, so "4096x" is refused, as are a lone "$", "-1" and
    // "65536", which does not fit 16 bits.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// An absent option and a good one both give an empty string. It uses the same parser as
// runPrograms, so what passes here also parses there.
std::string checkStart(const Invocation& invocation) {
    if (!invocation.has("start") || startAddressOf(invocation.value("start"))) return {};
    return "--start takes an address from 0 to 65535, decimal or hex after $ or 0x, not '" +
           printableArgument(invocation.value("start"), TextEncoding::Ascii) + "'";
}
