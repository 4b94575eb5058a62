// tavik --extract: each chosen file's bytes, its problems on standard error,
// and the file written whole into the output folder.
#include "modes/extract.h"

#include <cstring>
#include <optional>
#include <span>
#include <unistd.h>
#include <vector>

#include "disk/chain_problems.h"
#include "disk/disk_check.h"
#include "modes/problem_lines.h"
#include "disk/file_data.h"
#include "modes/file_selection.h"
#include "modes/host_names.h"
#include "modes/json_values.h"
#include "modes/output_folder.h"
#include "host/sha256.h"
#include "host/utf8.h"
#include "modes/image_run.h"
#include "viewer_texts.h"
#include "host/exit_status.h"
#include "host/write_all.h"

namespace {

void complain(const std::string& line) { writeAll(STDERR_FILENO, std::string(kMessagePrefix) + line + "\n"); }

// Folder "out" and name "a" give "out/a", as does folder "out/"; an empty folder leaves the name
// bare.
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

struct Extraction {
    const Invocation& invocation;
    const Glyphs& glyphs;
    Charset charset;
    std::optional<OutputFolder> folder;  // none: to standard output
    std::string shownFolder;             // "-C DIR" as given, or "" for the current one
    bool saidInPlace = false;            // the line that files are written in place, said once
    JsonWriter out = {};                 // the run's JSON lines, one image's after another

    std::string printable(const std::string& text) const { return printableArgument(text, glyphs.encoding()); }

    // Reads the directory, lets selectFiles choose, then takes each file in turn: its bytes, its
    // problems, and the write into the folder or into report.text. A failed write sets stopped:
    // with --json the files left still get their objects, without it the loop ends.
    ImageReport extract(NamedImage& image, const std::string& argument, std::span<const std::string> patterns) {
        ImageReport report;
        const std::span<const uint8_t> bytes = image.image.bytes;
        const bool json = invocation.has("json"), hash = invocation.has("hash");
        // The report on standard output, with --json: the image, and an
        // object for each file chosen.
        out.clear();
        if (json) {
            // imageObject leaves its object open: the fields here and the files array go into it,
            // and both are closed after the loop.
            imageObject(out, argument);
            if (!image.image.member.empty()) {
                out.field("path", validUtf8(image.image.path));
                out.field("member", validUtf8(image.image.member));
            }
            if (hash) out.field("sha256", sha256Hex(image.image.fileBytes));
            out.key("files").beginArray();
        }
        bool stopped = false;
        const ImageBytes disk = image.image.disk();
        // selection.files points into directory.entries, so this table must neither change nor go
        // away before the loop is done.
        const Directory directory = readDirectory(disk, directoryStart(disk.sector(kHeaderSector)), LinkRule::ReadOn);
        // Asked only when no pattern was given; a pattern can also choose an entry of a deleted
        // type.
        const Selection selection = selectFiles(directory.entries, patterns, charset, [](const DirectoryEntry& entry) {
            return !isDeletedFileType(entry.type);
        });
        // A file's problems are those its object in the listing has: its
        // chains', and where other chains or the BAM disagree with them.
        const DiskMap map = mapDisk(bytes, image.image.format());
        const std::string shownImage = printable(argument);
        HostNames hostNames;
        std::vector<DiskProblem> problems;
        for (const ListedEntry* file : selection.files) {
            // Read even after a failed write, since the file's JSON object still gives its length
            // and hash.
            const FileData data = readFileData(disk, file->entry.first, LinkRule::OffDisk);
            // Once a write has failed, no file is written, nor said to be
            // suspect.
            problems.clear();
            if (!stopped) {
                // The distance from the first entry is the file's place among all listed entries,
                // not among the chosen ones: where only the third entry is chosen, index is 2.
                const auto index = static_cast<size_t>(file - directory.entries.data());
                forEachListedFileProblem(bytes, map, file->entry, index,
                                         [&](const DiskProblem& problem) { problems.push_back(problem); });
            }
            for (const DiskProblem& problem : problems) {
                std::string line;
                appendPlainLine(line, glyphs, diskProblemLine(problem, charset));
                // complain ends the line itself, so the last character that appendPlainLine left
                // is dropped.
                line.pop_back();
                complain(shownImage + ": " + line);
                report.problems = true;
            }
            // Asked for each chosen file in order, written or not, from the one HostNames of this
            // image. written goes into the JSON; path is its printable form for messages.
            const std::string host = hostNames.next(fileNameText(file->entry, charset), file->entry.type);
            const std::string written = joined(shownFolder, host);
            const std::string path = printable(written);
            // Empty means that the bytes were delivered. Any text is the reason why they were not:
            // it makes hostName null and adds the skipped field.
            std::string skipped;
            if (stopped) {
                // Reached with --json only, as a plain run leaves the loop at the failed write.
                skipped = "not written: the run stopped at a write that failed";
            } else if (!folder) {
                // The files follow one another with nothing between them: two files of 3 and 5
                // bytes add 8 bytes.
                report.text += data.bytes;
            } else {
                const Outcome outcome = writeFile(host, path, data.bytes, report, skipped);
                stopped = outcome == Outcome::Stop;
            }
            if (skipped.empty() && invocation.has("verbose"))
                writeAll(STDERR_FILENO, path + "  " + std::to_string(data.bytes.size()) + " bytes\n");
            if (json) {
                out.beginObject();
                textObject(out.key("name"), nameBytes(file->entry.name), charset);
                if (skipped.empty()) out.field("hostName", validUtf8(written));
                else out.field("hostName", nullptr);
                addFileContents(
                    out, data.bytes.size(),
                    [&] {
                        for (const DiskProblem& problem : problems)
                            problemObject(out, problem, charset, FileIndex::Left);
                    },
                    hash ? std::optional<std::string>(sha256Hex(data.bytes)) : std::nullopt);
                if (!skipped.empty()) out.field("skipped", skipped);
                out.endObject();
            } else if (stopped) {
                // Only the loop ends here: patterns that matched no file are still reported below.
                break;
            }
        }
        for (const std::string& pattern : selection.unmatched) {
            complain(shownImage + ": no file " + printable(pattern));
            report.failed = true;
        }
        if (json) {
            out.endArray();
            out.endObject();
            image.out(out.endLine());
        }
        return report;
    }

    enum class Outcome { Written, Skipped, Stop };

    // A file into the folder; a failed write stops the run. Where it is
    // not written, skipped says why.
    Outcome writeFile(const std::string& host, const std::string& path, const std::string& bytes, ImageReport& report,
                      std::string& skipped) {
        // host is the bare name, taken within the opened folder; path serves the messages only.
        const WriteResult result = folder->writeWhole(host, bytes, invocation.has("force"));
        if (folder->way() == WriteWay::InPlace && !saidInPlace) {
            saidInPlace = true;
            complain(printable(shownFolder.empty() ? "." : shownFolder) +
                     ": files are written under their own names: this file system can neither link a file nor "
                     "rename one without replacing");
        }
        if (result.kind == WriteResult::Written) return Outcome::Written;
        report.failed = true;
        switch (result.kind) {
        case WriteResult::Exists: skipped = "exists"; break;
        case WriteResult::IsFolder: skipped = "is a folder"; break;
        default: skipped = std::strerror(result.error); break;
        }
        // The hint about --force goes to standard error only; skipped, which the JSON carries,
        // stays "exists".
        complain(path + ": " + (result.kind == WriteResult::Exists ? "exists (use --force to replace)" : skipped));
        // Exists and IsFolder concern this one name, so the next file is still tried; only Failed
        // ends the writing for the rest.
        return result.kind == WriteResult::Failed ? Outcome::Stop : Outcome::Skipped;
    }
};

}  // namespace

int extractFiles(const Invocation& invocation, const Glyphs& glyphs) {
    // The values follow the order of Extraction's fields, so a field put in among them needs its
    // value here too. folder starts empty, which extract takes as standard output.
    Extraction run{invocation, glyphs, charsetOf(invocation, Charset::Petscii), std::nullopt, {}, false};
    if (invocation.has("to-stdout")) {
        // No byte of an image ever reaches a terminal raw.
        if (::isatty(STDOUT_FILENO) == 1) {
            complain("refusing to write file contents to a terminal");
            return kExitFailure;
        }
    } else {
        const std::string folder = invocation.has("directory") ? invocation.value("directory") : ".";
        int error = 0;
        // Opened before the image is read, so that a folder that cannot be used ends the run with
        // nothing extracted.
        run.folder = OutputFolder::openFolder(folder, error);
        if (!run.folder) {
            complain(run.printable(folder) + ": " + std::strerror(error));
            return kExitFailure;
        }
        // Without --directory the folder is still opened as ".", but names are shown bare, as "a"
        // and not "./a".
        if (invocation.has("directory")) run.shownFolder = folder;
    }
    const std::vector<std::string>& operands = invocation.operands();
    // The first operand is the image and the rest are patterns. At least one has to be there: with
    // none, the size() - 1 below would wrap round.
    const std::span<const std::string> image(operands.data(), 1);
    const std::span<const std::string> patterns(operands.data() + 1, operands.size() - 1);
    RunForm form;
    if (invocation.has("json")) form = {.unheaded = true, .failure = failureLine};
    return reportImages(
        image, glyphs, [&](NamedImage& named) { return run.extract(named, operands[0], patterns); }, form);
}

// Returns the first conflict found, or an empty text when there is none. --hash with --to-stdout
// ends at the last test, because --json has been ruled out by then.
std::string checkExtract(const Invocation& invocation) {
    if (invocation.has("to-stdout") && (invocation.has("directory") || invocation.has("force")))
        return "--to-stdout writes no file: it takes no --directory or --force";
    if (invocation.has("to-stdout") && invocation.has("json")) return "--to-stdout and --json go one at a time";
    if (invocation.has("hash") && !invocation.has("json")) return "--hash with --extract needs --json";
    return {};
}
