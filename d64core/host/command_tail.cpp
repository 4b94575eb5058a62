// The command tail, as typed and upper-cased.
#include "host/command_tail.h"

Text typedTail(std::string_view commandLine) {
    const size_t start = commandLine.find_first_not_of(' ');
    return Text(start == std::string_view::npos ? commandLine : commandLine.substr(start));
}

Text commandTail(std::string_view commandLine) { return upperCase(typedTail(commandLine)); }
