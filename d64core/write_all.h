// Writing a whole byte string to a descriptor: the one write loop of every
// host and of the program's own messages.
#pragma once

#include <string_view>

// Writes every byte, going on after interrupted and partial writes and
// waiting while a non-blocking descriptor is full. False when the
// descriptor is gone (a closed terminal or pipe): nothing more can be shown.
bool writeAll(int fd, std::string_view bytes);
