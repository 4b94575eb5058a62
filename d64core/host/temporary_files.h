// New files of one folder before they take their own names: unnamed
// (O_TMPFILE) where the folder's file system allows, else under a temporary
// name that is held, so that a failure and every ending signal remove it
// (ending_signals.h). The writers of whole files and of whole images share
// these steps and keep their own rules around them: what they sync, what
// they keep of the file they replace, how they step down.
#pragma once

#include <functional>
#include <string>

// The calls that a file system may lack: the system's, or a test's. A
// renameat2 without flags is the plain rename (the C library makes it one).
struct FileCalls {
    std::function<int(int folder)> openUnnamed;  // a new unnamed file in folder, for writing
    std::function<int(int, const char*, int, const char*, int)> linkat;
    std::function<int(int, const char*, int, const char*, unsigned)> renameat2;
};
const FileCalls& systemFileCalls();

// The errors by which a file system says that it has no unnamed files. (A
// kernel older than O_TMPFILE takes the flag for O_DIRECTORY: EISDIR.)
bool lacksUnnamed(int error);

class TemporaryFiles {
public:
    // Files in folder (a descriptor); nextName gives the temporary names to
    // try, a new one each call (never one that ends in a name a reader
    // takes for the file itself).
    TemporaryFiles(int folder, std::function<std::string()> nextName, FileCalls calls = systemFileCalls());

    int folder() const { return folder_; }
    const FileCalls& calls() const { return calls_; }

    // A new unnamed file, open for writing (mode 0666 less the umask); -1
    // with errno set where none can be made.
    int openUnnamed() const;
    // The unnamed file fd linked in under name (never over a file there);
    // 0, or the errno of the failure (ENOENT also where /proc is missing).
    int linkUnnamed(int fd, const char* name) const;
    // The same under a free temporary name, put into name and held; 0, or
    // the errno.
    int linkUnnamedHeld(int fd, std::string& name);
    // A new file (O_EXCL, 0666 less the umask: never an existing file, nor
    // what a link leads to) under name, or with temporary under a free
    // temporary name put into name; held. -1 with errno set where none can
    // be made.
    int createHeld(std::string& name, bool temporary);
    // The held name renamed to `to` (renameat2's flags) and let go; 0, or
    // the errno with the name still held.
    int renameHeld(const std::string& name, const char* to, unsigned flags);
    // The held name removed and let go.
    void removeHeld(const std::string& name);
    // call under a temporary name that is free, the next one while it finds
    // the name taken; 0, or the errno of its failure.
    int withFreshName(std::string& fresh, const std::function<int(const char*)>& call);

private:
    int folder_;
    std::function<std::string()> nextName_;
    FileCalls calls_;
};
