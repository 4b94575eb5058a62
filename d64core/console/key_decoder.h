// Bytes from a terminal or a redirected input, turned into the keys of the
// PC keyboard model (one byte, or 0 and a scan code).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

class KeyDecoder {
public:
    // lineInput: the bytes come from a file or pipe, where a line feed (or a
    // CR LF pair) ends a line; from a terminal a line feed is Ctrl-Enter.
    explicit KeyDecoder(bool lineInput = false) : lineInput_(lineInput) {}

    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole key, if the bytes hold one. final says that no more bytes
    // will join those waiting (the wait for the rest of a sequence is over):
    // a lone Esc is then the Esc key.
    std::optional<KeyText> next(bool final);
    // Bytes are waiting that may be the start of a longer sequence.
    bool partial() const { return !buffer_.empty(); }
    void clear() { buffer_.clear(); }

private:
    enum class Step { Key, Skip, NeedMore };
    Step decode(bool final, KeyText& key, size_t& used);

    bool lineInput_;
    bool afterCr_ = false;
    std::string buffer_;
};
