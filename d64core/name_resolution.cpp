// Case-insensitive lookup of a path, component by component.
#include "name_resolution.h"

#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "run_error.h"
#include "text.h"

namespace {

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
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

// The entries of dir that match name ignoring case.
std::vector<std::string> matchesIgnoringCase(const std::string& dir, const std::string& name) {
    std::vector<std::string> matches;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    // A folder that cannot be opened gives no matches, the same as one without the name.
    if (!d) return matches;
    while (dirent* e = ::readdir(d)) {
        if (sameIgnoringCase(e->d_name, name)) matches.emplace_back(e->d_name);
    }
    ::closedir(d);
    return matches;
}

}  // namespace

// resolved grows by one component at a time in its spelling on disk, and is the folder searched
// for the next. With GAMES/Disk.D64 on disk, "games/disk.d64" first becomes "GAMES", then
// "GAMES/Disk.D64".
std::string resolvePath(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    // The <= lets a trailing slash yield one last empty part, which keeps the slash in the result.
    while (pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const bool last = slash == std::string::npos;
        std::string part = path.substr(pos, last ? std::string::npos : slash - pos);
        std::string next = resolved;
        if (!next.empty() && next.back() != '/') next += '/';
        // Empty parts, "." and ".." are copied without a search.
        if (!part.empty() && part != "." && part != "..") {
            const std::vector<std::string> matches = matchesIgnoringCase(resolved, part);
            // What cannot be found stays as given, behind the part that was.
            if (matches.empty()) return next + path.substr(pos);
            // Several names that differ only in case: none of them is meant.
            if (matches.size() > 1) throw RunError(last ? RunErrorCode::FileNotFound : RunErrorCode::PathNotFound);
            part = matches.front();
        }
        resolved = next + part;
        if (last) break;
        pos = slash + 1;
    }
    return resolved;
}

NameCandidates imageFileName(const std::string& typed) {
    constexpr std::string_view kExtension = ".D64";
    const Text upper = upperCase(typed);
    // Tested on the upper-cased name, so any case of the ending counts. "game.d64" gives itself
    // and GAME.D64; "game" gives game.D64, game.d64 and GAME.D64.
    if (upper.ends_with(kExtension)) return {{typed}, upper};
    return {{typed + ".D64", typed + ".d64"}, upper + Text(kExtension)};
}

// The result need not exist, since resolvePath keeps what it cannot find; its RunError for
// ambiguous names passes through.
std::string resolveName(const NameCandidates& name) {
    for (const std::string& candidate : name.exact)
        if (!candidate.empty() && exists(candidate)) return candidate;
    return resolvePath(name.formed);
}

bool parentFolderExists(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    // For a path such as "/x" the text before the slash is empty, so the root is named explicitly.
    return isDirectory(slash == 0 ? "/" : path.substr(0, slash));
}
