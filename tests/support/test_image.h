// Test helpers: small D64 images in a temporary folder, run error numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int32_t kPlainLength = 174848;
constexpr int32_t kWithErrorsLength = 175531;

// A temporary folder removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Image bytes: `length` bytes of a recognisable pattern, with the disk name
// field (16 bytes from 1-based position 91537) holding name padded with 160.
std::string imageBytes(int32_t length, const std::string& name = "GAMES");
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// The number of the RunError that action raises, 0 when it raises none.
int runErrorOf(const std::function<void()>& action);
