#include "scripted_host.h"

void ScriptedHost::type(std::string_view text) {
    for (char c : text) keys_.push_back(KeyText(1, c));
}

void ScriptedHost::present(Console& console) {
    transcript_ += console.takeStream();
}

HostKey ScriptedHost::pollKey() {
    ++waits_;
    if (keys_.empty() && stopWhenDone_) throw ScriptDone{};
    if (keys_.empty()) return {HostKey::EndOfInput, {}};
    KeyText k = keys_.front();
    keys_.pop_front();
    return {HostKey::Key, k};
}
