// A scripted host that runs an action just before the key with a given
// index is read: the file system changing while a program waits.
#pragma once

#include <functional>
#include <utility>

#include "console/scripted_host.h"

class HookedHost : public ScriptedHost {
public:
    std::function<void()> action;
    size_t beforeKey = 0;
    size_t scriptLength = 0;

protected:
    HostKey nextKey() override {
        if (action && keysLeft() == scriptLength - beforeKey) std::exchange(action, nullptr)();
        return ScriptedHost::nextKey();
    }
};
