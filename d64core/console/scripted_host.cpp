// The scripted host: keys from a script, the stream text kept.
#include "console/scripted_host.h"

void ScriptedHost::type(std::string_view text) {
    for (char c : text) keys_.push_back(byteKey(static_cast<uint8_t>(c)));
}

void ScriptedHost::present(const Frame& frame) { transcript_ += frame.stream.text(); }

HostKey ScriptedHost::nextKey() {
    ++waits_;
    if (keys_.empty() && stopWhenDone_) throw ScriptDone{};
    if (keys_.empty()) return {HostKey::EndOfInput, {}};
    KeyText k = keys_.front();
    keys_.pop_front();
    return {HostKey::Key, k};
}
