// SHA-256 through Nettle: the digests of the standard's examples, given
// whole and in pieces of any size.
#include "host/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each message is hashed in one call and again in pieces, and both must give the same digest. The
// 56-byte message leaves no room in its 64-byte block for the padding and length, so a second
// block is needed.
TEST(Sha256, TheStandardsExamples) {
    struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
        for (size_t piece : {size_t{1}, size_t{63}, size_t{254}}) {
            Sha256 sha;
            // The last piece may be shorter: a million bytes in pieces of 63 leave one. The empty
            // message gets no update at all.
            for (size_t at = 0; at < c.bytes.size(); at += piece) sha.update(std::string_view(c.bytes).substr(at, piece));
            EXPECT_EQ(sha.hex(), c.digest) << c.bytes.size() << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
