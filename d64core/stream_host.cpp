// The host on redirected output.
#include "stream_host.h"

std::string streamText(std::string_view stream, const GlyphTable& glyphs) {
    std::string out;
    size_t start = 0;
    while (start < stream.size()) {
        size_t end = stream.find('\n', start);
        if (end == std::string_view::npos) end = stream.size();
        glyphs.append(out, stream.substr(start, end - start));
        if (end < stream.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

void StreamHost::present(const Frame& frame) {
    std::string text = streamText(frame.stream, glyphs_);
    if (text.empty()) return;
    out_.send(text);
    lineOpen_ = text.back() != '\n';
}

void StreamHost::finish(const Frame&) {
    if (lineOpen_) {
        out_.send("\n");
        lineOpen_ = false;
    }
}

// The keys may come from a terminal (the output being redirected): its
// suspends and resizes change nothing that is shown here.
HostKey StreamHost::pollKey() {
    HostKey k = keys_.poll();
    keys_.takeEvents();
    return k;
}

HostKey StreamHost::waitKey() {
    for (;;) {
        HostKey k = keys_.wait();
        if (k.kind != HostKey::None) return k;
        keys_.takeEvents();
    }
}
