// SHA-256 digests through Nettle.
#include "host/sha256.h"

#include "host/text.h"

// Closes the running Nettle hash into raw digest bytes and spells them through hexText; sha256Hex
// feeds a fresh Sha256 once.
std::string Sha256::hex() {
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context_, sizeof digest, digest);
    return hexText({reinterpret_cast<const char*>(digest), sizeof digest});
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.update(bytes);
    return sha.hex();
}
