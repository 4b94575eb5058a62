// The edits of lodek's commands on an image's files: adding (or replacing)
// files, deleting, renaming, locking and unlocking them; NAME patterns
// matched as tavik --extract matches them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "charsets.h"
#include "checked_edit.h"
#include "disk/file_edits.h"

// A file for add: what the disk gets, and its name as the user gave it.
struct FileToAdd {
    NewFile file;
    std::string shownName;
};

// Each file added in turn (with replace, a file of its name replaced), all
// of them or none: a refusal of any is an EditFailure.
ImageEdit addEdit(std::vector<FileToAdd> files, bool replace);
// Every file that a pattern matches, scratched; each pattern must match
// one, and none of them may be locked.
ImageEdit deleteEdit(std::vector<std::string> patterns, Charset charset);
// The one file that the pattern matches given the new name, which no
// listed file may have.
ImageEdit renameEdit(std::string pattern, std::array<uint8_t, kNameLength> name, std::string shownName,
                     Charset charset);
// Every file that a pattern matches locked (or unlocked).
ImageEdit lockEdit(std::vector<std::string> patterns, bool locked, Charset charset);
