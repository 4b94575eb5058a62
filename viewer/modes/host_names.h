// The names of the files that a disk's files are written to: nothing on a
// disk can make one reach outside the folder they are written into.
#pragma once

#include <cstdint>
#include <set>
#include <string>

// A file's name (as text) as a name in a folder: every '/' as '_', a '_'
// put before a name that begins with '.', '-' or a blank or is empty; then
// '.' and the type's three letters in lower case ("prg", "seq", "usr",
// "rel", "del").
std::string hostNameOf(const std::string& name, uint8_t type);

// The host names of one run: a name that an earlier file of the run took
// gets "~2", "~3", ... before its suffix, the first number that is free.
class HostNames {
public:
    std::string next(const std::string& name, uint8_t type);

private:
    std::set<std::string> taken_;
};
