// The files a file mode takes from a disk: its listed entries, chosen by
// NAME patterns matched against each file's name as text, in catalogue
// order and each once.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/charsets.h"
#include "disk/directory.h"

// A file's name as text, for matching and for the name of the file it is
// written to: the UTF-8 of its name bytes up to the first 160, each through
// the character set's glyph (never an ASCII stand-in).
std::string fileNameText(const DirectoryEntry& entry, Charset charset);

// Whether pattern matches the whole of name, character by character (UTF-8
// characters): '*' any run of characters, '?' one character, '\' the next
// character as itself, anything else itself; case counts.
bool matchesPattern(std::string_view pattern, std::string_view name);

struct Selection {
    std::vector<const ListedEntry*> files;  // in catalogue order
    std::vector<std::string> unmatched;     // the patterns that matched no file
};

// Without patterns, the entries that byDefault takes; with them, every
// entry whose name one of them matches, whatever its type.
Selection selectFiles(const std::vector<ListedEntry>& entries, std::span<const std::string> patterns, Charset charset,
                      const std::function<bool(const DirectoryEntry&)>& byDefault);
