// Files written into a folder that is opened once, every name relative to
// it: each to a new temporary file first and put in place only when it is
// whole, never over a name that exists unless asked (and never over a
// folder); a failed write or a signal removes the temporary file, so that
// neither half a file under a final name nor a temporary file is left.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class OutputFolder {
public:
    // The folder at path, or nullopt with the errno of the failure (a
    // missing folder, a file that is no folder, ...). While one is open,
    // SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the file being written
    // before they end the program (a signal the caller ignored stays
    // ignored).
    static std::optional<OutputFolder> openFolder(const std::string& path, int& error);
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    ~OutputFolder();

    enum class Result {
        Written,
        Exists,    // the name was taken (a file, a folder, a link, even a dangling one): nothing written
        IsFolder,  // replace: the name is a folder, which is never replaced
        Failed,    // a write, or putting the file in place, failed: error holds the errno
    };
    // Writes bytes under name (a name in the folder, no '/'); with replace,
    // a file or link of that name is replaced (the link itself, never what
    // it leads to). Nothing is synced: these are new copies.
    Result writeWhole(const std::string& name, std::string_view bytes, bool replace, int& error);

private:
    explicit OutputFolder(int fd) : fd_(fd) {}
    int fd_;
};
