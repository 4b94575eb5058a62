// Disk files' names made safe as names in a folder, and numbered apart.
#include "modes/host_names.h"

#include "disk/records.h"

namespace {

std::string safeBase(const std::string& name) {
    std::string base = name;
    for (char& c : base)
        if (c == '/') c = '_';
    // A name that begins with a blank is easily taken for another in a
    // listing or lost to a shell.
    if (base.empty() || base[0] == '.' || base[0] == '-' || base[0] == ' ') base.insert(0, 1, '_');
    return base;
}

std::string suffixOf(uint8_t type) {
    std::string suffix(fileKindOf(type));
    for (char& c : suffix) c = static_cast<char>(c - 'A' + 'a');
    return "." + suffix;
}

}  // namespace

std::string hostNameOf(const std::string& name, uint8_t type) { return safeBase(name) + suffixOf(type); }

std::string HostNames::next(const std::string& name, uint8_t type) {
    const std::string base = safeBase(name);
    const std::string suffix = suffixOf(type);
    std::string host = base + suffix;
    for (int n = 2; taken_.count(host) != 0; ++n) host = base + "~" + std::to_string(n) + suffix;
    taken_.insert(host);
    return host;
}
