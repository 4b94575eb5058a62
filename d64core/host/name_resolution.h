// File names as the user meant them: the exact spellings first, then the
// name found case-insensitively, component by component, once.
#pragma once

#include <fcntl.h>
#include <string>
#include <string_view>
#include <vector>

#include "host/text.h"

// The spellings a program tries for a file the user named, in order: the
// exact ones first (the bytes as given, blanks and case kept), then
// `lookup`, found ignoring case; `shownName` is the name as the program shows
// it, never a spelling that is tried.
struct NameCandidates {
    std::vector<std::string> exact;
    std::string lookup;
    Text shownName;
};

// The names for an image that a user gave as `typed`: the exact spellings
// are the bytes as given where they end in ".d64" or ".g64" in any case, else those
// bytes with ".D64" and then with ".d64"; the first of them is looked up
// ignoring case. Formed: in code page 437 (cp437OfUtf8), a..z upper-cased,
// ".D64" added unless it ends in it.
NameCandidates imageFileName(const std::string& typed);
// A path taken as it is given (zanto's): the one exact spelling, looked up
// ignoring case when it leads to no file.
NameCandidates pathAsGiven(const std::string& path);

// The path to open: the first exact candidate that leads to a regular file
// (a dangling link, a folder or a FIFO does not); else lookup resolved by
// resolvePath.
std::string resolveName(const NameCandidates& name);

// The path found case-insensitively, component by component: a component
// that leads to what it must (a folder, or for the last one a regular file,
// links followed) as it is given is taken; else its one case-insensitive
// match that does. A component that matches nothing is kept as given
// behind those found (the open then reports it missing); one that matches
// several and none as given is a RunError FileNotFound (PathNotFound for a
// folder).
std::string resolvePath(const std::string& path);

// Whether the folder that would hold path exists (a name without a folder is
// in the current one, or in the folder open at descriptor `folder` that a
// relative path starts from): it tells a missing file from a missing folder.
bool parentFolderExists(const std::string& path, int folder = AT_FDCWD);
