// The recursive walk of a folder for its images.
#include "folder_scan.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "host/text.h"

namespace {

struct Found {
    // The name, with a '/' behind a folder's: sorted so, the names give
    // the order of the whole paths below them ('/' against the byte that
    // follows a shorter name).
    std::string key;
    bool folder;
};

bool isImageName(std::string_view name) {
    constexpr std::string_view kExtension = ".D64";
    return name.size() >= kExtension.size() && upperCase(name.substr(name.size() - kExtension.size())) == kExtension;
}

std::string joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

// What an entry is, as the scan takes it: a folder (never through a link),
// an image, or neither (nullopt).
std::optional<bool> kindOf(const std::string& folder, const dirent& entry) {
    const std::string_view name = entry.d_name;
    if (name == "." || name == "..") return std::nullopt;
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat st;
        if (::lstat(joined(folder, name).c_str(), &st) != 0) return std::nullopt;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) return true;
    if (!isImageName(name)) return std::nullopt;
    if (type == DT_LNK && isFolder(joined(folder, name))) return std::nullopt;
    return false;
}

void scan(const std::string& folder, const std::function<void(const std::string&)>& image,
          const std::function<void(const std::string&, int)>& unreadable) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        unreadable(folder, errno);
        return;
    }
    std::vector<Found> found;
    int failure = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            failure = errno;
            break;
        }
        if (const std::optional<bool> folderEntry = kindOf(folder, *entry))
            found.push_back({std::string(entry->d_name) + (*folderEntry ? "/" : ""), *folderEntry});
    }
    ::closedir(dir);
    if (failure != 0) unreadable(folder, failure);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    for (const Found& f : found) {
        if (!f.folder) {
            image(joined(folder, f.key));
            continue;
        }
        scan(joined(folder, std::string_view(f.key).substr(0, f.key.size() - 1)), image, unreadable);
    }
}

}  // namespace

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void scanFolder(const std::string& folder, const std::function<void(const std::string& path)>& image,
                const std::function<void(const std::string& path, int error)>& unreadable) {
    scan(folder, image, unreadable);
}
