// A program's command line: the options taken out of it the way Unix tools
// take them (getopt_long), and the words left, which are the command line
// that the programs' own rules read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ProgramOption {
    const char* name;              // the long name, without "--"
    char shortName;                // 0 when it has none
    const char* valueName;         // the value's name in --help; nullptr for a flag
    bool number;                   // the value is a decimal whole number, -32768..32767
    const char* help;              // what it does, in --help: a line of at most 54 characters
    const char* example = nullptr; // a command line that uses it, shown below
    const char* choices = nullptr; // the values it takes, as "a|b|c"; nullptr: any
    // The value of the option written without one ("--color"), which makes
    // the value optional: it is then given as "--name=VALUE" only.
    const char* implicitValue = nullptr;
};

class Invocation {
public:
    Invocation() = default;
    // A command line without options: the text after the program's name.
    Invocation(std::string_view commandLine);
    Invocation(const std::string& commandLine) : Invocation(std::string_view(commandLine)) {}
    Invocation(const char* commandLine) : Invocation(std::string_view(commandLine)) {}

    bool has(std::string_view option) const;
    // The option's value (the last one given when it is repeated); empty
    // when it is absent or a flag.
    const std::string& value(std::string_view option) const;
    // The words that are no options, in order.
    const std::vector<std::string>& operands() const { return operands_; }
    // Those words joined by single blanks.
    const std::string& commandLine() const { return commandLine_; }

private:
    friend std::string parseOptions(const std::vector<std::string>&, std::span<const ProgramOption>, Invocation&);
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> operands_;
    std::string commandLine_;
};

// The options every program knows besides its own.
inline constexpr ProgramOption kHelpOption{"help", 'h', nullptr, false, "print this help and exit"};
inline constexpr ProgramOption kVersionOption{"version", 0, nullptr, false, "print the version and exit"};

// Parses the words after the program's name. "--" ends the options, so a
// name that begins with "-" can follow it. Returns what is malformed, in a
// few words ("unknown option '--x'"), or "" with the invocation filled.
std::string parseOptions(const std::vector<std::string>& args, std::span<const ProgramOption> options,
                         Invocation& invocation);

// "an image name is empty" when one of the first `images` operands (each
// of them by default) is the empty word, else "": an image operand of
// blanks only names a file as any other does; only an empty one names none.
std::string emptyImageName(const Invocation& invocation, size_t images = SIZE_MAX);

// "--json goes with --list or --map": the line of an option given without
// any of the words (modes, subcommands) that take it.
std::string goesWithLine(std::string_view option, const std::vector<std::string>& owners);

// Whether text is a decimal whole number (an optional sign and digits)
// from -32768 to 32767.
bool isDecimalNumber(std::string_view text);
