// Names as text, their patterns, and the files they choose.
#include "modes/file_selection.h"

#include "host/glyphs.h"
#include "host/utf8.h"

namespace {

// The characters of a text; a byte that is no UTF-8 counts as a character
// of its own.
std::u32string charactersOf(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8At(text, i);
        // Byte 0xFF becomes 0xDCFF, a surrogate, which valid UTF-8 never encodes, so a stray byte
        // equals only the same stray byte.
        out += c.valid ? c.codePoint : static_cast<char32_t>(0xDC00 + static_cast<uint8_t>(text[i]));
        i += c.length;
    }
    return out;
}

// On a mismatch only the last '*' is tried again, with one more character taken. "*ab" on "aab":
// the star takes nothing, 'a' fits and 'b' does not; then the star takes the first 'a' and the
// rest fits.
bool matches(std::u32string_view pattern, std::u32string_view name) {
    size_t p = 0, n = 0;
    // Where the last '*' stood, and the name position it is tried from.
    size_t starAt = std::u32string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            char32_t want = pattern[p];
            size_t step = 1;
            // A '\' that ends the pattern has nothing behind it to escape and stands for itself.
            if (want == U'\\' && p + 1 < pattern.size()) {
                want = pattern[p + 1];
                step = 2;
            } else if (want == U'?') {
                p += 1;
                ++n;
                continue;
            }
            if (want == name[n]) {
                p += step;
                ++n;
                continue;
            }
        }
        if (starAt == std::u32string_view::npos) return false;
        p = starAt + 1;
        n = ++starName;
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    // With the name used up, only stars may be left over: "a*" matches "a", while "ab" does not.
    return p == pattern.size();
}

}  // namespace

std::string fileNameText(const DirectoryEntry& entry, Charset charset) {
    std::string out;
    GlyphTable::of(TextEncoding::Utf8, charset).append(out, nameBytes(entry.name));
    return out;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    return matches(charactersOf(pattern), charactersOf(name));
}

Selection selectFiles(const std::vector<ListedEntry>& entries, std::span<const std::string> patterns, Charset charset,
                      const std::function<bool(const DirectoryEntry&)>& byDefault) {
    Selection selection;
    if (patterns.empty()) {
        // The pointers lead into entries, which the caller has to keep unchanged for as long as
        // the selection is used.
        for (const ListedEntry& listed : entries)
            if (byDefault(listed.entry)) selection.files.push_back(&listed);
        return selection;
    }
    std::vector<bool> used(patterns.size(), false);
    for (const ListedEntry& listed : entries) {
        const std::string name = fileNameText(listed.entry, charset);
        bool chosen = false;
        // No stop at the first match: with the patterns "A*" and "AB", a file AB has to mark both
        // as used, or the second could be reported as unmatched.
        for (size_t i = 0; i < patterns.size(); ++i) {
            if (matchesPattern(patterns[i], name)) {
                used[i] = true;
                chosen = true;
            }
        }
        if (chosen) selection.files.push_back(&listed);
    }
    for (size_t i = 0; i < patterns.size(); ++i)
        if (!used[i]) selection.unmatched.push_back(patterns[i]);
    return selection;
}
