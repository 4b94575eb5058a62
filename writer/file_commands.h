// The edits of lodek's commands on an image's files: adding (or replacing)
// files, deleting, renaming, locking and unlocking them; NAME patterns
// matched as tavik --extract matches them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "checked_edit.h"
#include "disk/file_edits.h"

// Each file added in turn (with replace, a file of its name replaced), all
// of them or none: a refusal of any is an EditFailure, which shows names in
// charset.
ImageEdit addEdit(std::vector<NewFile> files, bool replace, Charset charset);
// Every file that a pattern matches, scratched; each pattern must match
// one, and none of them may be locked.
ImageEdit deleteEdit(std::vector<std::string> patterns, Charset charset);
// The one file that the pattern matches given the new name, which no
// listed file may have.
ImageEdit renameEdit(std::string pattern, std::array<uint8_t, kNameLength> name, Charset charset);
// Every file that a pattern matches locked (or unlocked).
ImageEdit lockEdit(std::vector<std::string> patterns, bool locked, Charset charset);
