// Files for the tests and the benchmarks: a temporary folder removed with
// everything in it, and whole files written and read.
#pragma once

#include <string>

// A folder under the system's temporary folder ($TMPDIR, else /tmp), named
// prefix-XXXXXX, removed with its files by the destructor.
class TempDir {
public:
    explicit TempDir(const char* prefix = "d64test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole file; writing throws std::runtime_error when it fails, a file
// that cannot be read reads as empty.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
