// SHA-256 digests of bytes (Nettle's), as lower-case hex: of an image file
// and of each file's contents, fed a piece at a time.
#pragma once

#include <nettle/sha2.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class Sha256 {
public:
    Sha256() { sha256_init(&context_); }
    void update(std::string_view bytes) {
        sha256_update(&context_, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    }
    // The digest of everything given so far, as 64 lower-case hex digits;
    // the digest starts again empty.
    std::string hex();

private:
    sha256_ctx context_;
};

std::string sha256Hex(std::string_view bytes);
inline std::string sha256Hex(std::span<const uint8_t> bytes) {
    return sha256Hex({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}
