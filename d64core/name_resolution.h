// File names as a case-insensitive file system finds them: the name as
// given when it exists, otherwise a case variant, component by component.
#pragma once

#include <string>

// The path that names an existing file, found case-insensitively component by
// component when the path as given does not exist. Components that match
// nothing are kept as given behind those that were found.
std::string resolvePath(const std::string& path);

// Whether the folder that would hold path exists (a name without a folder is
// in the current one): it tells a missing file from a missing folder.
bool parentFolderExists(const std::string& path);
