// The file edits of the commands, their patterns and their refusals.
#include "file_commands.h"

#include <span>

#include "modes/file_selection.h"
#include "host/glyphs.h"

namespace {

// The public functions return closures that own their arguments and touch nothing until they are
// called with an image. Each closure then opens one FileEdits on that image, and those that take
// patterns find their files through chosen. A refusal leaves as a thrown EditFailure and undoes
// nothing, so all or none holds only where the caller drops the image after a throw, as checkEdit
// does with its copy.
[[noreturn]] void refuse(std::string message) { throw EditFailure{{std::move(message)}}; }

// A name field as the character set shows it, in quotes.
std::string quoted(const std::array<uint8_t, kNameLength>& name, Charset charset) {
    std::string text = "\"";
    GlyphTable::of(TextEncoding::Utf8, charset).append(text, nameBytes(name));
    return text + "\"";
}

// The listed files the patterns choose, every pattern matching one.
std::vector<ListedEntry> chosen(const Directory& directory, std::span<const std::string> patterns, Charset charset) {
    const Selection selection =
        selectFiles(directory.entries, patterns, charset, [](const DirectoryEntry&) { return false; });
    if (!selection.unmatched.empty()) {
        // Gathers a message for each unmatched pattern, so that one run reports them all.
        EditFailure failure;
        for (const std::string& pattern : selection.unmatched) failure.messages.push_back("no file " + pattern);
        throw failure;
    }
    std::vector<ListedEntry> files;
    // Copies the entries, so that callers can go on editing without keeping the selection's
    // pointers.
    for (const ListedEntry* listed : selection.files) files.push_back(*listed);
    return files;
}

std::string refusalText(EditRefusal refusal, const std::array<uint8_t, kNameLength>& name, Charset charset) {
    switch (refusal) {
    case EditRefusal::DiskFull: return "disk full";
    case EditRefusal::DirectoryFull: return "directory full";
    case EditRefusal::Exists: return quoted(name, charset) + " exists (use --replace to replace it)";
    case EditRefusal::Locked: return quoted(name, charset) + " is locked";
    }
    return {};
}

}  // namespace

ImageEdit addEdit(std::vector<NewFile> files, bool replace, Charset charset) {
    return [files = std::move(files), replace, charset](DiskImage& image) {
        FileEdits edits(image);
        for (const NewFile& file : files) {
            // An empty optional means success; a value is the reason for the refusal, and ends the
            // loop with the earlier files already in the image.
            const std::optional<EditRefusal> refused = replace ? edits.replace(file) : edits.add(file);
            if (refused) refuse(refusalText(*refused, file.name, charset));
        }
    };
}

ImageEdit deleteEdit(std::vector<std::string> patterns, Charset charset) {
    return [patterns = std::move(patterns), charset](DiskImage& image) {
        FileEdits edits(image);
        const std::vector<ListedEntry> files = chosen(edits.directory(), patterns, charset);
        // Checks all the chosen files before the first is scratched, so a locked one among them
        // stops the edit while the image is still untouched.
        for (const ListedEntry& file : files)
            if (fileTypeFlagsOf(file.entry.type).locked)
                refuse(refusalText(EditRefusal::Locked, file.entry.name, charset));
        for (const ListedEntry& file : files) (void)edits.scratch(file);
    };
}

ImageEdit renameEdit(std::string pattern, std::array<uint8_t, kNameLength> name, Charset charset) {
    return [pattern = std::move(pattern), name, charset](DiskImage& image) {
        FileEdits edits(image);
        // A pattern without a match throws inside chosen, so files.front() has an entry to give
        // below.
        const std::vector<ListedEntry> files = chosen(edits.directory(), std::span(&pattern, 1), charset);
        if (files.size() > 1) refuse("several files match " + pattern);
        // Worded here because refusalText would point to --replace. The name shown is the new one,
        // which is taken, not the old one.
        if (edits.rename(files.front(), name)) refuse(quoted(name, charset) + " exists");
    };
}

ImageEdit lockEdit(std::vector<std::string> patterns, bool locked, Charset charset) {
    return [patterns = std::move(patterns), locked, charset](DiskImage& image) {
        FileEdits edits(image);
        // The returned vector lives until the loop ends, and its entries are copies made before
        // the first change.
        for (const ListedEntry& file : chosen(edits.directory(), patterns, charset)) edits.setLocked(file, locked);
    };
}
