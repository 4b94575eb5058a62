// Typed characters to a character set's bytes, and host names to disk
// names.
#include "disk_names.h"

#include "host/utf8.h"

namespace {

// Turns typed UTF-8 into the single bytes a disk name holds by searching the character set in
// reverse. diskBytesOf takes the text one code point at a time, has typedByte find the byte that
// shows it, and gives the whole name or a reason, not a part. diskNameOfPath works apart from
// that: it cuts a host path down to a name and a type, and leaves the name's bytes unconverted.
constexpr std::string_view kRefused = ",:\"*?=";

// The byte a C64 types for cp in the set: the one of 32..95 and 161..223
// that shows it; -1 where none does.
int typedByte(char32_t cp, Charset charset) {
    if (charset == Charset::Petscii && cp >= U'a' && cp <= U'z') cp = cp - U'a' + U'A';
    // Goes upwards, so the lowest byte wins where two show the same character.
    for (int b = 32; b <= 223; ++b) {
        if (b > 95 && b < 161) continue;
        if (codePointOf(charset, static_cast<uint8_t>(b)) == cp) return b;
    }
    return -1;
}

std::string utf8Of(std::string_view text, size_t at, size_t length) { return std::string(text.substr(at, length)); }

// The suffix must be given in small letters, as only text is folded: "GAME.PRG" ends with ".prg",
// but nothing ends with ".PRG".
bool endsWithFold(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> diskBytesOf(std::string_view text, Charset charset, size_t limit, NameProblem& problem) {
    std::string bytes;
    size_t characters = 0;
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8At(text, i);
        if (!c.valid) {
            problem.why = "holds bytes that are no UTF-8";
            return std::nullopt;
        }
        // The range test must come before the cast, which would cut a larger code point short:
        // U+012C would become 0x2C, the comma, and be refused.
        if (c.codePoint < 0x80 && kRefused.find(static_cast<char>(c.codePoint)) != std::string_view::npos) {
            problem.why = "'" + utf8Of(text, i, c.length) + "' is not allowed in a name";
            return std::nullopt;
        }
        const int byte = typedByte(c.codePoint, charset);
        if (byte < 0) {
            problem.why = "'" + utf8Of(text, i, c.length) + "' has no place in " + std::string(charsetName(charset));
            return std::nullopt;
        }
        bytes += static_cast<char>(byte);
        ++characters;
        i += c.length;
    }
    // Counts characters, one disk byte each, and not UTF-8 bytes. A bad character anywhere is
    // reported before the length.
    if (characters > limit) {
        problem.why = "longer than " + std::to_string(limit) + " characters";
        return std::nullopt;
    }
    return bytes;
}

std::optional<uint8_t> fileTypeNamed(std::string_view word) {
    if (word == "prg") return 130;
    if (word == "seq") return 129;
    if (word == "usr") return 131;
    return std::nullopt;
}

HostFileName diskNameOfPath(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    HostFileName out;
    for (std::string_view suffix : {".prg", ".seq", ".usr"}) {
        // Stops at the first match, so one suffix at most is cut: "a.seq.prg" gives "a.seq" with
        // type 130, and ".prg" alone gives an empty name.
        if (endsWithFold(name, suffix)) {
            out.type = fileTypeNamed(suffix.substr(1));
            name.remove_suffix(suffix.size());
            break;
        }
    }
    out.name = std::string(name);
    return out;
}
