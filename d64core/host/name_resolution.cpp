// Case-insensitive lookup of a path, component by component.
#include "host/name_resolution.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "host/run_error.h"
#include "host/glyphs.h"
#include "host/text.h"

namespace {

// What a component of a path must lead to, links followed: a folder on
// the way, a regular file at its end (a FIFO or a device of an image's name
// is no image, and hides none).
bool leadsTo(const std::string& path, bool folder) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperByte(a[i]) != upperByte(b[i])) return false;
    return true;
}

// The entries of the folder at prefix ("" for the current one, else ending
// in '/') that match name ignoring case and lead to a folder or a file as
// asked.
std::vector<std::string> matchesIgnoringCase(const std::string& prefix, const std::string& name, bool folder) {
    std::vector<std::string> matches;
    DIR* d = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (!d) return matches;
    while (dirent* e = ::readdir(d)) {
        if (sameIgnoringCase(e->d_name, name) && leadsTo(prefix + e->d_name, folder)) matches.emplace_back(e->d_name);
    }
    ::closedir(d);
    return matches;
}

}  // namespace

std::string resolvePath(const std::string& path) {
    if (path.empty()) return path;
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const bool last = slash == std::string::npos;
        std::string part = path.substr(pos, last ? std::string::npos : slash - pos);
        std::string next = resolved;
        if (!next.empty() && next.back() != '/') next += '/';
        if (!part.empty() && part != "." && part != ".." && !leadsTo(next + part, !last)) {
            const std::vector<std::string> matches = matchesIgnoringCase(next, part, !last);
            // What cannot be found stays as given, behind the part that was.
            if (matches.empty()) return next + path.substr(pos);
            // Several names that differ only in case, none of them as
            // given: none of them is meant.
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
    const Text shown = upperCase(cp437OfUtf8(typed));
    // A G64 dump's name is tried as given too.
    constexpr std::string_view kDumpExtension = ".G64";
    const std::string upper = upperCase(typed);
    if (upper.ends_with(kExtension) || upper.ends_with(kDumpExtension)) return {{typed}, typed, shown};
    return {{typed + ".D64", typed + ".d64"}, typed + ".D64", shown + Text(kExtension)};
}

NameCandidates pathAsGiven(const std::string& path) { return {{path}, path, path}; }

std::string resolveName(const NameCandidates& name) {
    for (const std::string& candidate : name.exact)
        if (!candidate.empty() && leadsTo(candidate, false)) return candidate;
    return resolvePath(name.lookup);
}

bool parentFolderExists(const std::string& path, int folder) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    struct stat st;
    return ::fstatat(folder, slash == 0 ? "/" : path.substr(0, slash).c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}
