// The host on redirected output.
#include "console/stream_host.h"

std::string streamText(std::string_view stream, std::string_view sets, const Glyphs& glyphs) {
    std::string out;
    for (size_t i = 0; i < stream.size(); ++i) {
        const uint8_t set = i < sets.size() ? static_cast<uint8_t>(sets[i]) : 0;
        if (stream[i] == '\n') out += '\n';
        else out.append(glyphs.table(set).text(static_cast<uint8_t>(stream[i])));
    }
    return out;
}

void StreamHost::present(const Frame& frame) {
    std::string text = streamText(frame.stream.text(), frame.stream.sets(), glyphs_);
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
