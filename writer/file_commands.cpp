// The file edits of the commands, their patterns and their refusals.
#include "file_commands.h"

#include <span>

#include "file_selection.h"

namespace {

[[noreturn]] void refuse(std::string message) { throw EditFailure{{std::move(message)}}; }

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The listed files the patterns choose, every pattern matching one.
std::vector<ListedEntry> chosen(const Directory& directory, std::span<const std::string> patterns, Charset charset) {
    const Selection selection = selectFiles(directory.entries, patterns, charset, [](const DirectoryEntry&) { return false; });
    if (!selection.unmatched.empty()) {
        EditFailure failure;
        for (const std::string& pattern : selection.unmatched) failure.messages.push_back("no file " + pattern);
        throw failure;
    }
    std::vector<ListedEntry> files;
    for (const ListedEntry* listed : selection.files) files.push_back(*listed);
    return files;
}

std::string refusalText(EditRefusal refusal, const std::string& name) {
    switch (refusal) {
    case EditRefusal::DiskFull: return "disk full";
    case EditRefusal::DirectoryFull: return "directory full";
    case EditRefusal::Exists: return quoted(name) + " exists (use --replace to replace it)";
    case EditRefusal::Locked: return quoted(name) + " is locked";
    }
    return {};
}

}  // namespace

ImageEdit addEdit(std::vector<FileToAdd> files, bool replace) {
    return [files = std::move(files), replace](DiskImage& image) {
        FileEdits edits(image);
        for (const FileToAdd& add : files) {
            const std::optional<EditRefusal> refused = replace ? edits.replace(add.file) : edits.add(add.file);
            if (refused) refuse(refusalText(*refused, add.shownName));
        }
    };
}

ImageEdit deleteEdit(std::vector<std::string> patterns, Charset charset) {
    return [patterns = std::move(patterns), charset](DiskImage& image) {
        FileEdits edits(image);
        const std::vector<ListedEntry> files = chosen(edits.directory(), patterns, charset);
        for (const ListedEntry& file : files)
            if (fileTypeFlagsOf(file.entry.type).locked)
                refuse(refusalText(EditRefusal::Locked, fileNameText(file.entry, charset)));
        for (const ListedEntry& file : files) (void)edits.scratch(file);
    };
}

ImageEdit renameEdit(std::string pattern, std::array<uint8_t, kNameLength> name, std::string shownName,
                     Charset charset) {
    return [pattern = std::move(pattern), name, shownName = std::move(shownName), charset](DiskImage& image) {
        FileEdits edits(image);
        const std::vector<ListedEntry> files = chosen(edits.directory(), std::span(&pattern, 1), charset);
        if (files.size() > 1) refuse("several files match " + pattern);
        if (edits.rename(files.front(), name)) refuse(quoted(shownName) + " exists");
    };
}

ImageEdit lockEdit(std::vector<std::string> patterns, bool locked, Charset charset) {
    return [patterns = std::move(patterns), locked, charset](DiskImage& image) {
        FileEdits edits(image);
        for (const ListedEntry& file : chosen(edits.directory(), patterns, charset)) edits.setLocked(file, locked);
    };
}
