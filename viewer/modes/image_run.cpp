// The run over the images of a plain mode, and its lines as text.
#include "modes/image_run.h"

#include <cstring>
#include <map>
#include <optional>
#include <malloc.h>
#include <unistd.h>

#include "host/command_tail.h"
#include "host/exit_status.h"
#include "modes/folder_scan.h"
#include "disk/archive_image.h"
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

// Why there is no report: the viewer's message, and the lines behind it
// (the members of an archive that holds several images).
struct Failure {
    Text message;
    std::vector<std::string> lines;
};

// What body failed with: a run error, or an archive that gives no image
// (whose words hold names and libarchive's reasons: shown printable).
std::optional<Failure> failureOf(TextEncoding encoding, const std::function<void()>& body) {
    try {
        body();
    } catch (const RunError& error) {
        if (error.code() == RunErrorCode::InputPastEndOfFile) return Failure{Text(kImageChanged), {}};
        return Failure{errorMessageOf(error), {}};
    } catch (const ArchiveProblem& problem) {
        Failure failure{printableArgument(problem.message, encoding), {}};
        for (const std::string& member : problem.members)
            failure.lines.push_back("  " + printableArgument(member, encoding));
        return failure;
    }
    return std::nullopt;
}

// The report of one image, or why there is none; pieces: what writes the
// report as it is made.
std::optional<Failure> reportOf(TextEncoding encoding, ImageLoader& loader, const ImageOpener& open,
                                const std::function<ImageReport(NamedImage&)>& report, ImageReport& out,
                                const std::function<bool(std::string_view)>& pieces) {
    std::optional<Failure> unsupported;
    std::optional<Failure> failure = failureOf(encoding, [&] {
        Image loaded = open(loader);
        if (!loaded.layout) {
            unsupported = Failure{Text(kUnsupportedImage), {}};
            return;
        }
        // The whole image in one read: the report is of one state of it.
        loader.readWhole(loaded);
        NamedImage image{loaded, pieces};
        out = report(image);
    });
    return failure ? failure : unsupported;
}

// "tavik: NAME: message" on standard error, and the lines behind it.
void writeFailure(const std::string& name, const Failure& failure, const Glyphs& glyphs) {
    std::string text = std::string(kMessagePrefix) + printableArgument(name, glyphs.encoding()) + ": " +
                       std::string(failure.message) + "\n";
    for (const std::string& line : failure.lines) text += line + "\n";
    writeAll(STDERR_FILENO, text);
}

// The run's state from one image to the next.
class ImageRun {
public:
    ImageRun(const Glyphs& glyphs, const std::function<ImageReport(NamedImage&)>& report, const RunForm& form,
             bool several)
        : glyphs_(glyphs), report_(report), form_(form), several_(several) {}

    // The image named as the viewer finds its argument.
    void image(const std::string& name) {
        if (form_.archives)
            if (const std::optional<ArchiveOperand> inside = archiveOperandOf(name)) return archive(name, *inside);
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
        const std::optional<Failure> failure = reportOf(glyphs_.encoding(), loader_, open, report_, image, pieces);
        if (failure) {
            fail(name, *failure);
            return;
        }
        problems_ = problems_ || image.problems;
        failed_ = failed_ || image.failed;
        writeOutput((headed ? "" : heading(name)) + image.text);
    }

    // The images an archive named stands for, each named ARCHIVE/MEMBER;
    // an archive of one image, or the member named, under the name given.
    void archive(const std::string& name, const ArchiveOperand& inside) {
        const std::optional<Failure> failure = failureOf(glyphs_.encoding(), [&] {
            ListedArchive archive(AT_FDCWD, inside.file, inside.shown, inside.file, true);
            const ArchiveScope scope = archive.scopeOf(inside.member);
            const ArchiveMember* one = scope.named;
            if (!one && scope.images.size() == 1 && scope.failure.empty()) one = scope.images.front();
            if (one) return member(archive, *one, name);
            if (scope.images.empty()) throw notOneImage(scope, name);
            several_ = true;
            images(archive, scope.images);
        });
        if (failure) fail(name, *failure);
    }

    // The images of an archive below a folder named with -r; one that
    // holds none is passed over without a word, unless its list cannot be
    // read.
    //
    // Each image is reported as the listing meets it, in the order the
    // archive stores them, and its report held until its turn in the order
    // of names: so that an archive stored in that order (or near it) is
    // decompressed once, not once to list it and again to read it. Reports
    // are held up to kHeldReports bytes; the images met beyond that (or
    // whose report alone would pass it) are read in their turn after the
    // listing, as for a named archive.
    void archiveBelow(int folder, const std::string& entry, const std::string& path) {
        std::map<std::vector<uint32_t>, HeldReport> held;
        size_t heldBytes = 0;
        const std::optional<Failure> failure = failureOf(glyphs_.encoding(), [&] {
            const auto met = [&](const ArchiveMember& m, const ListedArchive::ImageOpener& open) {
                if (heldBytes >= kHeldReports) return false;
                std::optional<HeldReport> report = reportHeld(path + "/" + m.path(), open, kHeldReports - heldBytes);
                if (!report) return false;
                heldBytes += report->out.size();
                held.emplace(m.places, std::move(*report));
                return true;
            };
            ListedArchive archive(folder, entry, path, path, met);
            const ArchiveScope scope = archive.scopeOf("");
            std::vector<const ArchiveMember*> rest;
            for (const ArchiveMember* m : scope.images)
                if (!held.count(m->places)) rest.push_back(m);
            // The reports held, each in its turn among those read now.
            size_t k = 0;
            const auto heldBefore = [&](const ArchiveMember* upTo) {
                for (; k < scope.images.size() && scope.images[k] != upTo; ++k) {
                    const auto found = held.find(scope.images[k]->places);
                    if (found != held.end()) writeHeld(found->second);
                }
                if (upTo) ++k;
            };
            archive.eachImage(rest, [&](const ArchiveMember& m, const std::function<Image()>& open) {
                heldBefore(&m);
                image(archive.nameOf(m), [&](ImageLoader&) { return open(); });
            });
            heldBefore(nullptr);
            if (!archive.listing().failure.empty()) throw unreadableArchive(archive.listing().failure);
        });
        if (failure) fail(path, *failure);
    }

    void unreadableFolder(const std::string& path, int error) {
        failed_ = true;
        errorLine(path, std::string("cannot read folder: ") + std::strerror(error));
    }

    int status() const { return failed_ ? kExitFailure : problems_ ? kExitMapProblems : kExitSuccess; }

private:
    static constexpr size_t kHeldReports = size_t{2} << 20;

    // A report made ahead of its turn: what image() would write, less the
    // heading, which its turn decides.
    struct HeldReport {
        std::string name;
        std::string out;
        std::optional<Failure> failure;
        bool problems = false;
        bool failed = false;
    };
    // Thrown by a report held that grows past its room: it is made again
    // in its turn, written as it is made.
    struct NoRoom {};

    // The report of the image `name` into memory, at most `room` bytes of
    // it; none where it would need more.
    std::optional<HeldReport> reportHeld(const std::string& name, const ListedArchive::ImageOpener& open,
                                         size_t room) {
        HeldReport held;
        held.name = name;
        const auto pieces = [&](std::string_view bytes) {
            if (held.out.size() + bytes.size() > room) throw NoRoom{};
            held.out += bytes;
            return true;
        };
        ImageReport report;
        try {
            held.failure =
                reportOf(glyphs_.encoding(), loader_, [&](ImageLoader&) { return open(); }, report_, report, pieces);
        } catch (const NoRoom&) {
            return std::nullopt;
        }
        if (held.out.size() + report.text.size() > room) return std::nullopt;
        held.out += report.text;
        held.problems = report.problems;
        held.failed = report.failed;
        return held;
    }

    void writeHeld(const HeldReport& held) {
        if (held.failure) {
            fail(held.name, *held.failure);
            return;
        }
        problems_ = problems_ || held.problems;
        failed_ = failed_ || held.failed;
        writeOutput(heading(held.name) + held.out);
    }

    void member(ListedArchive& archive, const ArchiveMember& member, const std::string& name) {
        image(name, [&](ImageLoader&) { return archive.image(member, name); });
    }

    // Each image of the archive, then the failure of its list, if any.
    void images(ListedArchive& archive, const std::vector<const ArchiveMember*>& members) {
        archive.eachImage(members, [&](const ArchiveMember& m, const std::function<Image()>& open) {
            image(archive.nameOf(m), [&](ImageLoader&) { return open(); });
        });
        if (!archive.listing().failure.empty()) throw unreadableArchive(archive.listing().failure);
    }

    void fail(const std::string& name, const Failure& failure) {
        failed_ = true;
        const Text message = withoutTrailingBlanks(failure.message);
        writeFailure(name, {message, failure.lines}, glyphs_);
        if (form_.failure) writeOutput(form_.failure(name, message));
    }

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
        writeFailure(name, {Text(message), {}}, glyphs_);
    }

    const Glyphs& glyphs_;
    ImageLoader loader_;  // its buffer holds one image after another
    const std::function<ImageReport(NamedImage&)>& report_;
    const RunForm& form_;
    bool several_;  // a name in front of each report
    bool first_ = true;
    bool failed_ = false;
    bool problems_ = false;
};

}  // namespace

int refuseUnviewable(const std::string& name, const Glyphs& glyphs) {
    if (!archiveOperandOf(name)) return -1;
    const std::optional<Failure> refused = failureOf(glyphs.encoding(), [&] {
        try {
            ImageLoader().load(name, ImageName::D64Added);
        } catch (const RunError&) {
            // The viewer's own to show, on its screen.
        }
    });
    if (!refused) return -1;
    writeFailure(name, *refused, glyphs);
    return kExitFailure;
}

int reportImages(std::span<const std::string> names, const Glyphs& glyphs,
                 const std::function<ImageReport(NamedImage& image)>& report, const RunForm& form) {
    // The members of archives come a held image of up to 193 KiB at a time:
    // from the heap, which keeps what is freed for the next, rather than
    // grown, trimmed and faulted in page by page again for each.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    const bool several = names.size() > 1 || (form.recursive && !names.empty() && isFolder(names.front()));
    ImageRun run(glyphs, report, form, several);
    for (const std::string& name : names) {
        if (form.recursive && isFolder(name)) {
            scanFolder(
                name,
                [&](int folder, const std::string& entry, const std::string& path) {
                    if (archiveKindOfName(entry)) return run.archiveBelow(folder, entry, path);
                    run.image(path, [&](ImageLoader& loader) { return loader.loadAt(folder, entry, path); });
                },
                [&](const std::string& path, int error) { run.unreadableFolder(path, error); });
        } else {
            run.image(name);
        }
    }
    return run.status();
}
