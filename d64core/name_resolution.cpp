// Case-insensitive lookup of a path, component by component.
#include "name_resolution.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "text.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperByte(a[i]) != upperByte(b[i])) return false;
    return true;
}

// The entry of dir that matches name ignoring case; the first in byte order
// when several do, so the choice never depends on the directory's order.
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d)) {
        if (sameIgnoringCase(e->d_name, name)) matches.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string resolvePath(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string next = resolved;
        if (!next.empty() && next.back() != '/') next += '/';
        if (!part.empty() && !exists(next + part)) {
            std::string found = findIgnoringCase(resolved, part);
            // What cannot be found stays as given, behind the part that was.
            if (found.empty()) return next + path.substr(pos);
            part = found;
        }
        resolved = next + part;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return resolved;
}

bool parentFolderExists(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    return isDirectory(slash == 0 ? "/" : path.substr(0, slash));
}
