// lodek: the table of commands, the checks of a command line, and each
// command's run from the names it is given to the image written.
#include "lodek.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <string_view>
#include <variant>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "disk/chain_problems.h"
#include "checked_edit.h"
#include "disk/format_disk.h"
#include "disk/validate.h"
#include "disk_names.h"
#include "host/ending_signals.h"
#include "host/exit_status.h"
#include "file_commands.h"
#include "modes/file_selection.h"
#include "image_replace.h"
#include "host/plain_line.h"
#include "modes/problem_lines.h"
#include "host/write_all.h"

namespace {

constexpr ProgramOption kOptions[] = {
    {"name", 0, "NAME", false, "new: the disk's name, at most 16 characters",
     "lodek new games.d64 --name GAMES --id G1"},
    {"id", 0, "ID", false, "new: the disk's ID, two characters (00)"},
    {"tracks", 0, "N", false, "new: 35 tracks (the default) or 40", nullptr, "35|40"},
    {"error-block", 0, nullptr, false, "new: an error block, every sector read without error"},
    {"as", 0, "NAME", false, "add: the disk name of the one FILE", "lodek add games.d64 intro.bin --as INTRO"},
    {"type", 0, "TYPE", false, "add: prg, seq or usr (else FILE's suffix, else prg)", nullptr, "prg|seq|usr"},
    {"replace", 0, nullptr, false, "add: replace a file of the same name"},
    {"write", 0, nullptr, false, "validate: write the BAM it computes"},
    {"force", 'f', nullptr, false, "write to a damaged image; new: replace a file"},
    {"dry-run", 'n', nullptr, false, "print the sectors a write would change, write none",
     "lodek add -n games.d64 hello.prg"},
    {"charset", 0, "SET", false, "names typed and shown in SET: petscii, petscii-lower",
     "lodek add --charset=petscii-lower d.d64 Hello.prg", "petscii|petscii-lower"},
};

constexpr char kHelpNotes[] =
    "NAME and OLD are patterns, as tavik --extract takes them: * any run of\n"
    "characters, ? one, \\ the next as itself. Each write is checked with\n"
    "tavik --map's own check and made through a temporary file, renamed over\n"
    "the image.\n"
    "Exit status: 0 when done, 1 after a failure message, 2 for a malformed\n"
    "command line, 3 for a damaged image not written to or a validate that\n"
    "finds a BAM to correct, 255 for an internal error.\n";

constexpr std::string_view kUsage[] = {
    "Usage: lodek new IMAGE [--name NAME] [--id ID] [--tracks 35|40] [--error-block]",
    "       lodek add IMAGE FILE... [--as NAME] [--type prg|seq|usr] [--replace]",
    "       lodek delete IMAGE NAME...",
    "       lodek rename IMAGE OLD NEW",
    "       lodek lock IMAGE NAME...",
    "       lodek unlock IMAGE NAME...",
    "       lodek validate IMAGE [--write]",
    "",
};

// The most bytes a file is read: one more than any disk holds, so that a
// longer file is one that does not fit.
const size_t kLongestFile = static_cast<size_t>(kFortyTrackDisk.sectorCount()) * kDataPerBlock + 1;

// One run of a command: its image, its character set, how it prints.
class Run {
public:
    Run(const Invocation& invocation, const Glyphs& glyphs)
        : invocation_(invocation), glyphs_(glyphs),
          charset_(charsetNamed(invocation.value("charset")).value_or(Charset::Petscii)),
          image_(invocation.operands().at(1)) {}

    const Invocation& invocation() const { return invocation_; }
    bool has(std::string_view option) const { return invocation_.has(option); }
    Charset charset() const { return charset_; }
    const std::string& image() const { return image_; }
    std::vector<std::string> operandsFrom(size_t first) const {
        const std::vector<std::string>& all = invocation_.operands();
        return {all.begin() + static_cast<long>(first), all.end()};
    }

    std::string printable(std::string_view text) const { return printableArgument(text, glyphs_.encoding()); }
    std::string lineText(const PlainLine& line) const { return plainLineText(glyphs_, line); }
    // "lodek: WHAT: MESSAGE" on standard error.
    void complain(std::string_view what, std::string_view message) const {
        writeAll(STDERR_FILENO, "lodek: " + printable(what) + ": " + printable(message) + "\n");
    }
    void complainAboutImage(std::string_view message) const { complain(image_, message); }
    // A line on standard output.
    void print(std::string_view line) const { writeOutput(std::string(line) + "\n"); }

    // The bytes of a name given on the command line, or a message and none.
    std::optional<std::string> diskBytes(const std::string& text, size_t limit) const {
        NameProblem problem;
        std::optional<std::string> bytes = diskBytesOf(text, charset_, limit, problem);
        if (!bytes) complain("\"" + text + "\"", problem.why);
        return bytes;
    }

private:
    const Invocation& invocation_;
    const Glyphs& glyphs_;
    Charset charset_;
    std::string image_;
};

// The sectors a write would change, one "T/S" line each, in disk order.
void printChangedSectors(const DiskImage& before, const DiskImage& after) {
    std::string out;
    for (TrackSector at : changedSectors(before, after)) out += placeText(at) + "\n";
    writeOutput(out);
}

// The image for a command: read, locked where the run writes (and checked
// as such for a dry run of one); none after a message.
enum class Access { Read, DryRun, Write };
std::optional<ReplaceableImage> openImage(const Run& run, Access access) {
    sayWhenImageCut("lodek: " + run.printable(run.image()) + ": changed by another program during the run: not written\n");
    try {
        return access == Access::Write ? ReplaceableImage::openLocked(run.image())
                                       : ReplaceableImage::openUnlocked(run.image(), access == Access::DryRun);
    } catch (const ImageWriteError& error) {
        run.complainAboutImage(error.message);
        return std::nullopt;
    }
}

// The image that the file holds; none after a message.
std::optional<DiskImage> diskOf(const Run& run, const ReplaceableImage& file) {
    std::optional<DiskImage> image = DiskImage::fromBytes(file.bytes());
    if (!image)
        run.complainAboutImage("not a D64 image: " + std::to_string(file.length()) +
                               " bytes (174848, 175531, 196608 or 197376 expected)");
    return image;
}

bool written(const Run& run, ReplaceableImage& file, const DiskImage& image) {
    try {
        file.replace(image.bytes());
        return true;
    } catch (const ImageWriteError& error) {
        run.complainAboutImage(error.message);
        return false;
    }
}

// An edit of the image from its bytes to its file: checked, then written
// (or with --dry-run its sectors printed).
int runEdit(const Run& run, const ImageEdit& edit, CheckRules rules = {}) {
    const bool dryRun = run.has("dry-run");
    std::optional<ReplaceableImage> file = openImage(run, dryRun ? Access::DryRun : Access::Write);
    if (!file) return kExitFailure;
    std::optional<DiskImage> image = diskOf(run, *file);
    if (!image) return kExitFailure;
    rules.charset = run.charset();
    rules.force = run.has("force");
    std::optional<CheckedEdit> edited;
    try {
        // The file's bytes are the image before the edit: the one copy of
        // the image is the one edited.
        edited = checkEdit(file->bytes(), std::move(*image), edit, rules);
    } catch (const EditFailure& failure) {
        for (const std::string& message : failure.messages) run.complainAboutImage(message);
        return kExitFailure;
    }
    const CheckedEdit& checked = *edited;
    switch (checked.outcome) {
    case CheckedEdit::Outcome::Unchanged: return kExitSuccess;
    case CheckedEdit::Outcome::Damaged:
        for (const PlainLine& line : checked.lines) run.complainAboutImage(run.lineText(line));
        run.complainAboutImage("damaged: nothing written (use --force to write all the same)");
        return kExitMapProblems;
    case CheckedEdit::Outcome::NewProblems:
        for (const PlainLine& line : checked.lines)
            run.complainAboutImage("not written, it would bring: " + run.lineText(line));
        return kExitFailure;
    case CheckedEdit::Outcome::Changed: break;
    }
    if (dryRun) {
        printChangedSectors(*DiskImage::fromBytes(file->bytes()), checked.after);
        return kExitSuccess;
    }
    file->releaseBytes();
    return written(run, *file, checked.after) ? kExitSuccess : kExitFailure;
}

// The files that a run maps, side by side in one stretch of addresses
// reserved for them, unmapped together at its end: one unmapping rather
// than one a file. The stretch holds any files that together fit a disk
// (each takes whole pages); a file beyond it is read instead.
class Mappings {
public:
    explicit Mappings(size_t files)
        : page_(static_cast<size_t>(std::max(::sysconf(_SC_PAGESIZE), 1L))),
          reserved_(pages(kLongestFile) + files * page_) {
        void* at = ::mmap(nullptr, reserved_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) return;
        region_ = static_cast<char*>(at);
        // A file cut short by another program while it is mapped would end
        // the run by SIGBUS when its bytes are read: a line instead.
        endOnCutMapping(region_, reserved_,
                        "lodek: a file to add was cut short by another program during the run: not written\n");
    }
    ~Mappings() {
        if (!region_) return;
        forgetCutMapping(region_);
        ::munmap(region_, reserved_);
    }
    Mappings(const Mappings&) = delete;
    Mappings& operator=(const Mappings&) = delete;

    // A regular file's bytes mapped; none where they cannot be.
    std::optional<std::string_view> map(int fd, size_t length) {
        if (!region_ || used_ + pages(length) > reserved_) return std::nullopt;
        void* at = ::mmap(region_ + used_, length, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
        if (at == MAP_FAILED) {
            // The pages asked for may no longer be reserved: none after.
            used_ = reserved_;
            return std::nullopt;
        }
        used_ += pages(length);
        return std::string_view(static_cast<const char*>(at), length);
    }

private:
    size_t pages(size_t bytes) const { return (bytes + page_ - 1) / page_ * page_; }

    size_t page_;
    size_t reserved_;
    char* region_ = nullptr;
    size_t used_ = 0;
};

// A file's bytes (at most kLongestFile): a regular file's mapped, which
// costs no page of the run's own memory for each page of the file, any
// other's read whole; none after a message.
std::optional<std::variant<std::string, std::string_view>> hostFileBytes(const Run& run, const std::string& path,
                                                                         Mappings& mappings) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        run.complain(path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st;
    const size_t expected = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
    if (expected > 0 && expected < kLongestFile)
        if (const std::optional<std::string_view> mapped = mappings.map(fd, expected)) {
            ::close(fd);
            return *mapped;
        }
    std::string bytes(std::min(expected + 1, kLongestFile), '\0');
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done == kLongestFile) break;
            bytes.resize(std::min(2 * done + 4096, kLongestFile));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            run.complain(path, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

int runAdd(const Run& run) {
    Mappings mappings(run.operandsFrom(2).size());
    std::vector<NewFile> files;
    for (const std::string& path : run.operandsFrom(2)) {
        const HostFileName host = diskNameOfPath(path);
        const std::string shown = run.has("as") ? run.invocation().value("as") : host.name;
        if (shown.empty()) {
            run.complain(path, "gives an empty disk name (use --as NAME)");
            return kExitFailure;
        }
        const std::optional<std::string> name = run.diskBytes(shown, kNameLength);
        if (!name) return kExitFailure;
        std::optional<std::variant<std::string, std::string_view>> bytes = hostFileBytes(run, path, mappings);
        if (!bytes) return kExitFailure;
        const std::optional<uint8_t> type =
            run.has("type") ? fileTypeNamed(run.invocation().value("type")) : host.type;
        files.push_back({nameField(*name), type.value_or(130), std::move(*bytes)});
    }
    return runEdit(run, addEdit(std::move(files), run.has("replace"), run.charset()));
}

int runDelete(const Run& run) { return runEdit(run, deleteEdit(run.operandsFrom(2), run.charset())); }

int runRename(const Run& run) {
    const std::vector<std::string> words = run.operandsFrom(2);
    const std::optional<std::string> name = run.diskBytes(words[1], kNameLength);
    if (!name) return kExitFailure;
    if (name->empty()) {
        run.complain("\"\"", "a disk name cannot be empty");
        return kExitFailure;
    }
    return runEdit(run, renameEdit(words[0], nameField(*name), run.charset()));
}

int runLock(const Run& run) { return runEdit(run, lockEdit(run.operandsFrom(2), true, run.charset())); }
int runUnlock(const Run& run) { return runEdit(run, lockEdit(run.operandsFrom(2), false, run.charset())); }

int runNew(const Run& run) {
    const std::optional<std::string> name = run.diskBytes(run.invocation().value("name"), kNameLength);
    if (!name) return kExitFailure;
    const std::string idText = run.has("id") ? run.invocation().value("id") : "00";
    const std::optional<std::string> id = run.diskBytes(idText, kNameLength);
    if (!id) return kExitFailure;
    if (id->size() != 2) {
        run.complain("\"" + idText + "\"", "an ID takes two characters");
        return kExitFailure;
    }
    const DiskFormat& format = run.invocation().value("tracks") == "40" ? kFortyTrackDisk : kStandardDisk;
    const bool errorBlock = run.has("error-block");
    const DiskImage image = formatDisk(format, nameField(*name),
                                       {static_cast<uint8_t>((*id)[0]), static_cast<uint8_t>((*id)[1])}, errorBlock);
    if (run.has("dry-run")) {
        if (::access(run.image().c_str(), F_OK) == 0 && !run.has("force")) {
            run.complainAboutImage("exists (use --force to replace it)");
            return kExitFailure;
        }
        printChangedSectors(DiskImage(format, errorBlock), image);
        return kExitSuccess;
    }
    try {
        createImage(run.image(), image.bytes(), run.has("force"));
    } catch (const ImageWriteError& error) {
        run.complainAboutImage(error.message);
        return kExitFailure;
    }
    return kExitSuccess;
}

// What a validate changes, a line each: sectors freed, sectors taken,
// counts corrected, files scratched; then how many.
std::vector<std::string> correctionLines(const BamCorrection& correction, Charset charset) {
    std::vector<std::string> lines;
    for (TrackSector at : correction.freed) lines.push_back(placeText(at) + ": freed (marked used, in no chain)");
    for (TrackSector at : correction.taken) lines.push_back(placeText(at) + ": taken (in a chain, marked free)");
    for (const BamCorrection::Count& count : correction.counts)
        lines.push_back("track " + std::to_string(count.track) + ": free count " + std::to_string(count.was) +
                        " corrected to " + std::to_string(count.now));
    for (const ListedEntry& file : correction.scratched)
        lines.push_back("\"" + fileNameText(file.entry, charset) + "\": scratched (never closed)");
    const size_t n = lines.size();
    lines.push_back(n == 0 ? std::string("The BAM is right.")
                           : std::to_string(n) + (n == 1 ? " change." : " changes."));
    return lines;
}

int runValidate(const Run& run) {
    const bool writes = run.has("write");
    if (!writes) {
        std::optional<ReplaceableImage> file = openImage(run, Access::Read);
        if (!file) return kExitFailure;
        std::optional<DiskImage> image = diskOf(run, *file);
        if (!image) return kExitFailure;
        if (isGeosDisk(*image)) {
            run.complainAboutImage(
                "a GEOS disk: its record chains are no chains of the directory, and a validate would free them");
            return kExitFailure;
        }
        const BamCorrection correction = validateBam(*image);
        for (const std::string& line : correctionLines(correction, run.charset())) run.print(run.printable(line));
        return correction.changesNothing() ? kExitSuccess : kExitMapProblems;
    }
    return runEdit(
        run,
        [&](DiskImage& image) {
            if (isGeosDisk(image))
                throw EditFailure{
                    {"a GEOS disk: its record chains are no chains of the directory, and a validate would free them"}};
            for (const std::string& line : correctionLines(validateBam(image), run.charset()))
                run.print(run.printable(line));
        },
        CheckRules{.anyDamage = true});
}

struct Command {
    const char* name;
    size_t fewest;  // operands after the command's word, the image first
    size_t most;
    std::span<const char* const> options;
    int (*run)(const Run& run);
    const char* operands;  // as malformed lines name them
};

constexpr const char* kNewOptions[] = {"name", "id", "tracks", "error-block", "force", "dry-run", "charset"};
constexpr const char* kAddOptions[] = {"as", "type", "replace", "force", "dry-run", "charset"};
constexpr const char* kFileOptions[] = {"force", "dry-run", "charset"};
constexpr const char* kValidateOptions[] = {"write", "dry-run", "charset"};
constexpr size_t kAny = SIZE_MAX;

constexpr Command kCommands[] = {
    {"new", 1, 1, kNewOptions, runNew, "IMAGE"},
    {"add", 2, kAny, kAddOptions, runAdd, "IMAGE FILE..."},
    {"delete", 2, kAny, kFileOptions, runDelete, "IMAGE NAME..."},
    {"rename", 3, 3, kFileOptions, runRename, "IMAGE OLD NEW"},
    {"lock", 2, kAny, kFileOptions, runLock, "IMAGE NAME..."},
    {"unlock", 2, kAny, kFileOptions, runUnlock, "IMAGE NAME..."},
    {"validate", 1, 1, kValidateOptions, runValidate, "IMAGE"},
};

const Command* commandNamed(std::string_view name) {
    for (const Command& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

bool takes(const Command& command, std::string_view option) {
    for (const char* own : command.options)
        if (own == option) return true;
    return false;
}

// "--as goes with add": the commands that take an option.
std::string goesWith(std::string_view option) {
    std::vector<std::string> owners;
    for (const Command& command : kCommands)
        if (takes(command, option)) owners.push_back(command.name);
    return goesWithLine(option, owners);
}

constexpr const char kCommandList[] = "new, add, delete, rename, lock, unlock or validate";

// The usage, which --help prints first.
int printUsage(Console& console, const Invocation&) {
    for (std::string_view line : kUsage) console.putLine(line);
    return kExitSuccess;
}

}  // namespace

std::string checkLodek(const Invocation& invocation) {
    const std::vector<std::string>& operands = invocation.operands();
    if (operands.empty()) return std::string("a command is needed: ") + kCommandList;
    const Command* command = commandNamed(operands[0]);
    if (!command) return "unknown command '" + operands[0] + "' (" + kCommandList + ")";
    for (const ProgramOption& option : kOptions)
        if (invocation.has(option.name) && !takes(*command, option.name)) return goesWith(option.name);
    const size_t given = operands.size() - 1;
    if (given < command->fewest || given > command->most)
        return std::string(command->name) + " takes " + command->operands;
    if (operands[1].empty()) return "the image's name is empty";
    if (invocation.has("as") && given > 2) return "--as names one FILE";
    if (command->run == runValidate && invocation.has("dry-run") && !invocation.has("write"))
        return "--dry-run goes with validate --write (validate alone writes nothing)";
    return {};
}

int runLodek(const Invocation& invocation, const Glyphs& glyphs) {
    // A run holds an image or two of 175 KB at a time: from the heap, which
    // keeps what is freed for the next, rather than mapped anew and
    // faulted in page by page for each.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    try {
        const Run run(invocation, glyphs);
        return commandNamed(invocation.operands().at(0))->run(run);
    } catch (const std::exception& e) {
        // Not a failure of the run: a fault of this program itself.
        writeAll(STDERR_FILENO, std::string("internal error: ") + e.what() + "\n");
        return kExitReport;
    }
}

const ProgramInfo& lodekProgram() {
    static const ProgramInfo program{"lodek",    printUsage, TerminalNeed::Lines, "", kHelpNotes, kOptions,
                                     checkLodek, runLodek,   "add -- -old.d64 hello.prg"};
    return program;
}
