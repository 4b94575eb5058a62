// The host on redirected output.
#include "stream_host.h"

#include "cp437.h"
#include "write_all.h"

std::string streamText(std::string_view stream) {
    std::string out;
    size_t start = 0;
    while (start < stream.size()) {
        size_t end = stream.find('\n', start);
        if (end == std::string_view::npos) end = stream.size();
        appendGlyphs(out, stream.substr(start, end - start));
        if (end < stream.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

void StreamHost::present(const Frame& frame) {
    std::string text = streamText(frame.stream);
    if (text.empty()) return;
    writeAll(outFd_, text);
    lineOpen_ = text.back() != '\n';
}

void StreamHost::finish(const Frame&) {
    if (lineOpen_) {
        writeAll(outFd_, "\n");
        lineOpen_ = false;
    }
}
