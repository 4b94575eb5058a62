// Options taken out of a command line with getopt_long.
#include "app/options.h"

#include <algorithm>
#include <getopt.h>

namespace {

// Invocation::value returns a reference, so an absent option needs an empty string that outlives
// the call.
const std::string kNone;

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Compares whole pieces between bars, so part of a choice never matches. For "a|b|c" and "b", the
// piece "a" fails, two characters are dropped, and "b" then matches at the front of "b|c". The
// last piece has no bar and runs to the end.
bool isChoice(std::string_view choices, std::string_view value) {
    while (!choices.empty()) {
        const size_t bar = choices.find('|');
        if (choices.substr(0, bar) == value) return true;
        if (bar == std::string_view::npos) break;
        choices.remove_prefix(bar + 1);
    }
    return false;
}

}  // namespace

Invocation::Invocation(std::string_view commandLine) : commandLine_(commandLine) {
    // A non-empty text becomes one operand, blanks included; it is not split into words.
    if (!commandLine.empty()) operands_.emplace_back(commandLine);
}

bool Invocation::has(std::string_view option) const {
    for (const auto& [name, value] : options_)
        if (name == option) return true;
    return false;
}

const std::string& Invocation::value(std::string_view option) const {
    // A repeated option takes its last value.
    for (auto it = options_.rbegin(); it != options_.rend(); ++it)
        if (it->first == option) return it->second;
    return kNone;
}

std::string emptyImageName(const Invocation& invocation, size_t images) {
    const std::vector<std::string>& operands = invocation.operands();
    // The clamp comes before the cast, so the default SIZE_MAX means all operands and the iterator
    // never passes the end.
    const auto end = operands.begin() + static_cast<long>(std::min(images, operands.size()));
    return std::find(operands.begin(), end, std::string()) != end ? "an image name is empty" : "";
}

bool isDecimalNumber(std::string_view text) {
    size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // Refuses both the empty text and a sign standing alone.
    if (i == text.size()) return false;
    long value = 0;
    for (size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return false;
        // Capping at 100000 keeps a long run of digits from overflowing, and a capped value stays
        // above both limits below.
        value = std::min(value * 10 + (text[j] - '0'), 100000L);
    }
    return text[0] == '-' ? value <= 32768 : value <= 32767;
}

std::string parseOptions(const std::vector<std::string>& args, std::span<const ProgramOption> options,
                         Invocation& invocation) {
    std::vector<ProgramOption> all(options.begin(), options.end());
    all.push_back(kHelpOption);
    all.push_back(kVersionOption);

    // '-': words that are no options come back in order, wherever they
    // stand (and POSIXLY_CORRECT is not read); ':' tells a missing value
    // from an unknown option.
    std::string shortOptions = "-:";
    std::vector<struct option> longOptions;
    for (size_t i = 0; i < all.size(); ++i) {
        const int has = all[i].implicitValue ? optional_argument
                        : all[i].valueName     ? required_argument
                                               : no_argument;
        // Codes from 256 up cannot collide with a short option's letter, and subtracting 256 gives
        // back the index in all: the third option returns 258.
        longOptions.push_back({all[i].name, has, nullptr, static_cast<int>(256 + i)});
        if (all[i].shortName) {
            shortOptions += all[i].shortName;
            if (all[i].valueName) shortOptions += all[i].implicitValue ? "::" : ":";
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long wants mutable char pointers. argv points into these copies, so words must not
    // change while argv or optarg is in use.
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    std::string program = "program";
    argv.push_back(program.data());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Filled apart from the caller's object, so a malformed command line leaves invocation as it
    // was.
    Invocation parsed;
    opterr = 0;
    optind = 0;  // a fresh scan, whatever an earlier one left
    for (;;) {
        const int c = getopt_long(static_cast<int>(argv.size()) - 1, argv.data(), shortOptions.c_str(),
                                  longOptions.data(), nullptr);
        if (c == -1) break;
        // With the leading '-' in shortOptions, getopt_long hands over a plain word as the
        // argument of code 1.
        if (c == 1) {
            parsed.operands_.emplace_back(optarg);
            continue;
        }
        if (c == '?' || c == ':') {
            // The option as it was written: a short one by its letter, a
            // long one by the word (or, missing its value, by its name).
            const size_t index = static_cast<size_t>(optopt - 256);
            // For an unknown long option optopt is 0, so the word is taken from argv just before
            // optind. The index wraps for codes under 256, hence the test of optopt first.
            const std::string word = optopt >= 256 && index < all.size() ? "--" + std::string(all[index].name)
                                     : optopt > 0 && optopt < 256 ? std::string("-") + static_cast<char>(optopt)
                                                                  : std::string(argv[static_cast<size_t>(optind) - 1]);
            if (c == ':') return "option " + quoted(word) + " needs a value";
            // A known long option comes back as '?' only when it was given
            // a value it does not take ("--list=foo").
            if (optopt >= 256 && index < all.size()) return "option " + quoted(word) + " takes no value";
            return "unknown option " + quoted(word);
        }
        const ProgramOption* option = nullptr;
        if (c >= 256) option = &all[static_cast<size_t>(c - 256)];
        for (const ProgramOption& o : all)
            if (!option && o.shortName == c) option = &o;
        if (!option) return "unknown option " + quoted(argv[static_cast<size_t>(optind) - 1]);
        // optarg is null here only for an optional value left out; "--name=" gives an empty value,
        // not the implicit one.
        const std::string value = !option->valueName ? ""
                                  : optarg           ? optarg
                                                     : option->implicitValue;
        if (option->number && !isDecimalNumber(value))
            return "--" + std::string(option->name) + " takes a whole number from -32768 to 32767, not " + quoted(value);
        if (option->choices && !isChoice(option->choices, value)) {
            std::string list;
            for (const char* c = option->choices; *c; ++c) list += *c == '|' ? std::string(", ") : std::string(1, *c);
            return "--" + std::string(option->name) + " takes one of " + list + ", not " + quoted(value);
        }
        // Stored under the long name even when given by its letter, which is the name has() and
        // value() look for. Repeats are kept in order, and value() searches from the back.
        parsed.options_.emplace_back(option->name, value);
    }
    // The words after "--".
    for (size_t i = static_cast<size_t>(optind); i < words.size() + 1; ++i) parsed.operands_.emplace_back(argv[i]);
    for (const std::string& operand : parsed.operands_) {
        // An empty first operand leaves no trace in the joined line, so a check for empty words
        // has to read operands().
        if (!parsed.commandLine_.empty()) parsed.commandLine_ += ' ';
        parsed.commandLine_ += operand;
    }
    invocation = std::move(parsed);
    return {};
}

// Two owners give "A or B", three give "A, B or C".
std::string goesWithLine(std::string_view option, const std::vector<std::string>& owners) {
    std::string text = "--" + std::string(option) + " goes with ";
    for (size_t i = 0; i < owners.size(); ++i)
        text += (i == 0 ? "" : i + 1 == owners.size() ? " or " : ", ") + owners[i];
    return text;
}
