// File names as the user meant them: the exact spellings first, then the
// name found case-insensitively, component by component, once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The spellings a program tries for a file the user named, in order: the
// exact ones first (the name as typed, before any upper-casing), then
// `formed`, the name as the program forms it, found ignoring case.
struct NameCandidates {
    std::vector<std::string> exact;
    std::string formed;
};

// The names for an image that a user typed as `typed` (letters as typed):
// formed upper-cased, ".D64" added unless it ends in that already (in any
// case); the exact spellings are the typed name, or where ".D64" was added,
// the typed name with ".D64" and then with ".d64".
NameCandidates imageFileName(const std::string& typed);

// The path to open: the first exact candidate that exists; else the formed
// name resolved by resolvePath.
std::string resolveName(const NameCandidates& name);

// The path that names an existing file: the path as given when it exists,
// else found case-insensitively component by component. A component that
// matches nothing is kept as given behind those found (the open then
// reports it missing); one that matches several names differing only in
// case is a RunError FileNotFound (PathNotFound for a folder).
std::string resolvePath(const std::string& path);

// Whether the folder that would hold path exists (a name without a folder is
// in the current one): it tells a missing file from a missing folder.
bool parentFolderExists(const std::string& path);
