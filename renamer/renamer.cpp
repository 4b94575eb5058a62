// zanto: the renamer's main sequence with its failure rule, its options and
// its program.
#include "renamer.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "host/command_tail.h"
#include "disk/archive_image.h"
#include "disk/disk_format.h"
#include "host/glyphs.h"
#include "host/name_resolution.h"
#include "disk/image_writer.h"
#include "disk/image_loader.h"
#include "app/tool_main.h"
#include "disk/records.h"

namespace {

// 1-based byte position of the 16-byte disk name in the image: the header
// sector lies at the same place on every format.
const int32_t kNamePosition = kStandardDisk.headerPosition() + static_cast<int32_t>(headerField::kDiskName);

constexpr std::string_view kInstructions[] = {
    "Instructions: ",
    "",
    "Type ZANTO (or whatever you have called this file) and press ENTER.",
    "You will be prompted for a filename, this is for the D64 file you",
    "wish to rename the diskname on.   If it exists, you will then see",
    "the current disk name of the image.",
    "",
    "Simply type in the new name when prompted and the operation will be",
    "performed. ",
    "",
};

// Typed characters to the disk's character set: the upper-case and
// lower-case letter ranges swap places.
uint8_t diskByte(uint8_t typed) {
    if (typed >= 96 && typed <= 128) return static_cast<uint8_t>(typed - 32);
    if (typed >= 64 && typed <= 95) return static_cast<uint8_t>(typed + 32);
    if (typed == 0) return kNamePadding;
    return typed;
}

// The run errors that end the run with the file-name message; every other
// one abandons the step that raised it.
bool endsWithFileMessage(RunErrorCode code) {
    using enum RunErrorCode;
    for (RunErrorCode c : {BadFileNameOrNumber, FileNotFound, FileAlreadyOpen, FieldStatementActive,
                           PathFileAccessError, PathNotFound})
        if (c == code) return true;
    return false;
}

class Renamer {
public:
    Renamer(Console& console, const Invocation& invocation)
        : c_(console), commandLine_(invocation.commandLine()), invocation_(invocation) {}

    void run() {
        c_.putLine("C64 Disk Image Renamer v1.0");
        c_.putLine("Written for 1541 disk images by the d64tools team");
        c_.newLine();
        Text tail = commandTail(commandLine_);
        if (tail == "/?" || tail == "?") {
            for (auto text : kInstructions) c_.putLine(text);
            endProgram();
        }
        // The path as given is looked for first (blanks and case kept): on
        // the command line as it stands; at the prompt in the file system's
        // bytes.
        std::string given(commandLine_);
        if (tail.empty()) step([&] {
            const TypedAnswer typed = c_.typedLineInput("Pathname for D64 Image: ");
            const auto path = typedTextAsUtf8(typed.text, typed.raw);
            given = path.value_or("");
            lostCharacter_ = !path;
        });

        step([&] {
            // A character the screen could not hold is not silently left out.
            if (lostCharacter_) throw RunError(RunErrorCode::FileNotFound);
            // A member cannot be changed in place: no such file. An archive
            // itself is no image, whatever its length.
            const std::optional<ArchiveOperand> inside = archiveOperandOf(given);
            if (inside) c_.putLine(cp437OfUtf8(given) + kInsideArchive);
            if (inside && !inside->member.empty()) throw RunError(RunErrorCode::FileNotFound);
            Image image = ImageLoader().load(given, ImageName::AsGiven);
            image_ = image.checked();
            layout_ = inside ? std::nullopt : image.layout;
            dump_ = image.gcrDump;
            file_ = std::move(image.file);
        });
        // A file that could not be opened fails here, as not open.
        step([&] { length_ = file_.length(); });
        file_.close();
        // Every kind of image: 35 or 40 tracks, with an error block or
        // without (which is left as it is).
        if (dump_) {
            c_.putLine(dumpRefusal(cp437OfUtf8(given)));
            layout_.reset();
        }
        if (!layout_) {
            c_.newLine();
            c_.putLine("Invalid Disk Image OR a Disk Image with more than 35 tracks or GCR Encoded.");
            endProgram(kExitFailure);
        }

        ImageWriter writer(image_);
        step([&] { openCheckedImage(writer); });
        // A name that could not be read is no name to show or to keep:
        // every failure of this read ends the run, and nothing is written.
        step(
            [&] {
                Text stored = writer.file().read(kNamePosition, kNameLength);
                std::copy(stored.begin(), stored.end(), name_.begin());
            },
            AnyError::EndsRun);
        writer.close();

        Text shown(name_.begin(), name_.end());
        std::replace(shown.begin(), shown.end(), static_cast<char>(kNamePadding), '\0');
        c_.put("Current Diskname is: ");
        c_.putLine(shown);
        c_.newLine();

        // --name answers as if it had been typed.
        Text typed = invocation_.has("name") ? c_.lineInput("New Diskname: ", invocation_.value("name"))
                                             : c_.lineInput("New Diskname: ");
        if (typed.empty()) {
            c_.newLine();
            c_.putLine("Aborted.");
            endProgram();
        }

        const auto oldName = name_;
        name_.fill(kNamePadding);
        for (size_t i = 0; i < std::min(typed.size(), kNameLength); ++i)
            name_[i] = diskByte(static_cast<uint8_t>(typed[i]));

        // What was said so far, the answer too, reaches the output before
        // the image changes: an output that fails ends the run here.
        c_.show();
        step([&] { openCheckedImage(writer); });
        step([&] {
            try {
                // Only into the image checked at the start, still an image;
                // a name that did not reach the disk gives way to the old
                // one again, as far as the disk lets it.
                if (!writer.write(kNamePosition, asText(name_), length_, {.oldBytes = asText(oldName)}))
                    throw RunError(RunErrorCode::FileNotFound);
            } catch (const RunError& e) {
                if (endsWithFileMessage(e.code())) throw;
                writer.close();
                c_.newLine();
                c_.putLine(e.message());
                endProgram(kExitFailure);
            }
        });
        writer.close();
        c_.newLine();
        c_.putLine("Operation Complete!");
        endProgram();
    }

private:
    static Text asText(const std::array<uint8_t, kNameLength>& field) { return Text(field.begin(), field.end()); }

    enum class AnyError { Abandons, EndsRun };

    // One step of the main sequence: a run error abandons the step; the
    // file errors (or, where asked, any error) end the run with the
    // file-name message.
    template <typename Step>
    void step(Step&& body, AnyError rule = AnyError::Abandons) {
        try {
            body();
        } catch (const RunError& e) {
            if (rule == AnyError::Abandons && !endsWithFileMessage(e.code())) return;
            file_.close();
            c_.newLine();
            c_.putLine("Please check the filename and try again.");
            endProgram(kExitFailure);
        }
    }

    // The image checked at the start, or a file-name failure.
    static void openCheckedImage(ImageWriter& writer) {
        if (!writer.open()) throw RunError(RunErrorCode::FileNotFound);
    }

    Console& c_;
    std::string_view commandLine_;
    const Invocation& invocation_;
    BinaryFile file_;
    CheckedImage image_;
    bool lostCharacter_ = false;
    int32_t length_ = 0;
    std::optional<ImageLayout> layout_;  // the one the loader found for the image's length
    bool dump_ = false;                  // a G64 dump, never changed
    std::array<uint8_t, kNameLength> name_{};
};

}  // namespace

int runRenamer(Console& console, const Invocation& invocation) {
    // Every run error meets the failure rule, so the standard report is
    // never reached; the wrapper only turns the ends into a status.
    ProgramLocation where{3, 0};
    return runProgram(console, "ZANTO", where, [&] { Renamer(console, invocation).run(); });
}

namespace {

constexpr ProgramOption kRenamerOptions[] = {
    {"name", 'n', "TEXT", false, "the new disk name, as if typed", "zanto --name 'Games 1' games.d64"},
};

constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes.\n"
    "Exit status: 0 for a rename or an abort, 1 after a failure message or when\n"
    "the input ends, 2 for a malformed command line.\n";

std::string checkRenamerOptions(const Invocation& invocation) {
    if (invocation.operands().size() > 1) return "more than one image named";
    if (invocation.has("name") && invocation.commandLine().empty()) return "--name needs an image";
    return emptyImageName(invocation);
}

}  // namespace

const ProgramInfo& renamerProgram() {
    static const ProgramInfo program{"zanto", runRenamer, TerminalNeed::Lines, "/?", kHelpNotes,
                                     kRenamerOptions, checkRenamerOptions};
    return program;
}
