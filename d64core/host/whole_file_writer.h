// Files written into a folder whole or not at all: each takes its name only
// when every byte is written, never a name it was not asked to replace, and
// never a folder's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/temporary_files.h"

// How a folder's files take their names, best first. A writer starts with
// the first and steps down for good where the folder's file system turns
// out to lack it.
enum class WriteWay {
    // Written unnamed (O_TMPFILE), linked in when whole: nothing that ends
    // the program leaves a file that is not whole under any name.
    Unnamed,
    // Written under a temporary name, renamed in without replacing
    // (RENAME_NOREPLACE); the temporary name is removed by a failure or an
    // ending signal, though not by SIGKILL.
    Renamed,
    // The same, but linked in and the temporary name removed.
    Linked,
    // Written under its own name, created new (O_EXCL) and removed by a
    // failure or an ending signal; SIGKILL can leave it partial.
    InPlace,
};

struct WriteResult {
    enum Kind {
        Written,
        Exists,       // the name is taken (a file, a link, even a dangling one): nothing written
        IsFolder,     // the name is a folder, which is never replaced
        NameRefused,  // the file system takes no file of that name: error holds why
        Failed,       // a write, or putting the file in place, failed: error holds the errno
    };
    Kind kind = Written;
    int error = 0;
};

class WholeFileWriter {
public:
    // Files in folder (a descriptor; O_PATH is enough, so a folder that may
    // be written but not read takes them). Temporary names are
    // ".PROGRAM-PID-N.part". The handlers of ending signals
    // (ending_signals.h) are the caller's to install.
    WholeFileWriter(int folder, std::string program, FileCalls calls = systemFileCalls());

    // Writes bytes under name (no '/'); with replace, a file or link of that
    // name is replaced (the link itself, never what it leads to): a
    // temporary name is linked and renamed over it, and a SIGKILL between
    // the two can leave the whole file under that temporary name. Nothing
    // is synced: these are new copies.
    WriteResult write(const std::string& name, std::string_view bytes, bool replace);

    WriteWay way() const { return way_; }

private:
    std::optional<WriteResult> writeUnnamed(const std::string& name, std::string_view bytes, bool replace);
    std::optional<WriteResult> writeTemporary(const std::string& name, std::string_view bytes, bool replace);
    WriteResult writeInPlace(const std::string& name, std::string_view bytes);
    WriteResult renameOver(const std::string& temporary, const std::string& name);
    WriteResult taken(const std::string& name) const;

    int folder_;
    TemporaryFiles files_;
    WriteWay way_ = WriteWay::Unnamed;
};
