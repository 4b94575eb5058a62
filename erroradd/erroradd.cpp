// flawmark: the error adder's main sequence, its options and its program.
#include "erroradd.h"

#include "host/command_tail.h"
#include "disk/archive_image.h"
#include "disk/disk_format.h"
#include "disk/errorcodes.h"
#include "host/name_resolution.h"
#include "disk/image_writer.h"
#include "disk/image_loader.h"
#include "app/tool_main.h"

namespace {

class ErrorAdder {
public:
    ErrorAdder(Console& console, const Invocation& invocation, ProgramLocation& where)
        : c_(console), commandLine_(invocation.commandLine()), invocation_(invocation), where_(where) {}

    void run() {
        step(1);
        c_.putLine("FLAW MARK                Commodore Disk Image Utlity     v1.0");
        step(2);
        c_.putLine(repeatByte(kColumns, kHorizontalLine));

        step(3);
        if (commandTail(commandLine_).empty()) {
            c_.putLine("Usage: FLAWMARK filename[.D64]");
            c_.newLine();
            endProgram(kExitFailure);
        }
        step(4);
        // The name is the tail without a ".D64" it ends in; the file is the
        // name with ".D64".
        const NameCandidates fileName = imageFileName(std::string(commandLine_));
        const Text name = leftPart(fileName.shownName, static_cast<int>(fileName.shownName.size()) - 4);

        step(5);
        // A member cannot be changed in place: no such file. An archive
        // itself is no image, whatever its length.
        if (const std::optional<ArchiveOperand> inside = archiveOperandOf(std::string(commandLine_))) {
            c_.putLine(cp437OfUtf8(std::string(commandLine_)) + kInsideArchive);
            if (!inside->member.empty()) throw RunError(RunErrorCode::FileNotFound);
            refuse();
        }
        {
            const Image image = ImageLoader().load(std::string(commandLine_), ImageName::D64Added);
            if (image.gcrDump) {
                c_.putLine(dumpRefusal(fileName.shownName));
                refuse();
            }
            writer_.emplace(image.checked());
        }
        {
            const std::optional<ImageWriter::Opened> image = writer_->open();
            if (!image || !image->layout) refuse();
            length_ = image->length;
            format_ = image->layout->format;
        }

        step(6);
        c_.put("Working on ");
        c_.putLine(name);
        c_.newLine();

        step(7);
        Text trackAnswer = answer("Track for error: ", "track");
        Text errorAnswer = answer("Error Number: ", "error");
        step(8);
        if (trackAnswer.empty() || errorAnswer.empty()) {
            c_.putLine("Aborted");
            endProgram();
        }
        step(9);
        int track = toInteger(numberValue(trackAnswer));
        int error = toInteger(numberValue(errorAnswer));

        step(10);
        auto code = errorCodeFor(static_cast<int16_t>(error));
        if (!code) {
            c_.putLine("Unsupported Error.");
            endProgram(kExitFailure);
        }
        step(11);
        if (track == 0) endProgram();

        step(12);
        // What was said so far, the answers too, reaches the output before
        // the image changes: an output that fails ends the run here.
        c_.show();
        if (length_ == format_->plainLength()) {
            writeBlock(Text(static_cast<size_t>(format_->sectorCount()), static_cast<char>(kNoError)),
                       format_->plainLength());
            writer_->acceptOwnWrite();
            writer_->close();
            c_.putLine("Adding Error Info Sector");
            reopen();
        }
        step(13);
        if (track < 1 || track > format_->trackCount()) endProgram();

        step(14);
        const int base = format_->sectorIndex(track, 0);
        const int count = DiskFormat::sectorsInTrack(track);
        step(15);
        Text block(static_cast<size_t>(format_->sectorCount()), static_cast<char>(kNoError));
        block.replace(static_cast<size_t>(base), static_cast<size_t>(count), static_cast<size_t>(count),
                      static_cast<char>(*code));
        step(16);
        writeBlock(block, format_->errorBlockLength());
        writer_->close();
        c_.putLine("Operation Complete.");
        endProgram();
    }

private:
    void step(uint16_t n) { where_.step = n; }

    // A prompt, answered by the option of that name when it was given.
    Text answer(std::string_view prompt, std::string_view option) {
        return invocation_.has(option) ? c_.lineInput(prompt, invocation_.value(option)) : c_.lineInput(prompt);
    }

    // The image is not, or no longer, the one this run checked.
    [[noreturn]] void refuse() {
        c_.putLine("Unsupported or Damaged Disk Image.");
        endProgram(kExitFailure);
    }

    // Open again after the block was added: the same file, or none.
    void reopen() {
        try {
            if (!writer_->open()) refuse();
        } catch (const RunError& e) {
            if (e.code() == RunErrorCode::FileNotFound || e.code() == RunErrorCode::PathNotFound) refuse();
            throw;
        }
    }

    // The whole block at its place, on the disk before anything says so,
    // and only into the image checked at start-up, still expectedLength
    // bytes long. A write that fails leaves a plain image as long as it was.
    void writeBlock(const Text& block, int32_t expectedLength) {
        ImageWriter::Undo undo;
        if (length_ == format_->plainLength()) undo.cutTo = format_->plainLength();
        if (!writer_->write(format_->errorBlockPosition(), block, expectedLength, undo)) refuse();
    }

    Console& c_;
    std::string_view commandLine_;
    const Invocation& invocation_;
    ProgramLocation& where_;
    std::optional<ImageWriter> writer_;
    int32_t length_ = 0;
    // Replaced by the image's own format once it is opened, before any step computes a position
    // from it.
    const DiskFormat* format_ = &kStandardDisk;
};

}  // namespace

int runErrorAdder(Console& console, const Invocation& invocation) {
    ProgramLocation where{4, 0};
    // The adder holds a reference to the same location that runProgram is given, so each step
    // number it sets is visible there when the run ends.
    return runProgram(console, "FLAWMARK", where, [&] { ErrorAdder(console, invocation, where).run(); });
}

namespace {

constexpr ProgramOption kErrorAdderOptions[] = {
    {"track", 't', "N", true, "the track, as if typed; needs --error"},
    {"error", 'e', "E", true, "the drive error number, as if typed; needs --track",
     "flawmark --track 18 --error 23 game"},
};

constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes.\n"
    "Exit status: 0 when done or aborted, 1 after a failure message or when the\n"
    "input ends, 2 for a malformed command line, 255 after the standard report.\n";

std::string checkErrorAdderOptions(const Invocation& invocation) {
    if (invocation.has("track") && !invocation.has("error")) return "--track needs --error";
    if (invocation.has("error") && !invocation.has("track")) return "--error needs --track";
    if (invocation.operands().size() > 1) return "more than one image named";
    if (invocation.has("track") && invocation.commandLine().empty()) return "--track and --error need an image";
    return emptyImageName(invocation);
}

}  // namespace

const ProgramInfo& errorAdderProgram() {
    static const ProgramInfo program{"flawmark", runErrorAdder, TerminalNeed::Lines, "", kHelpNotes,
                                     kErrorAdderOptions, checkErrorAdderOptions};
    return program;
}
