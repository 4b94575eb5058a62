// Small images and run-error numbers for the tests.
#include "test_image.h"

#include "host/run_error.h"

std::string imageBytes(int32_t length, const std::string& name) {
    std::string bytes(static_cast<size_t>(length), '\0');
    // i / 256 shifts the pattern by one in each block of 256 bytes: byte 0 is 0, byte 256 is 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    // An image too short for the whole field keeps the pattern throughout.
    if (length >= 91536 + 16) {
        for (size_t i = 0; i < 16; ++i)
            bytes[91536 + i] = i < name.size() ? name[i] : static_cast<char>(160);
    }
    return bytes;
}

int runErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const RunError& e) {
        return e.number();
    }
    return 0;
}
