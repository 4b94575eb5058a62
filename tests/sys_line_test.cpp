// The SYS line of a machine-code program started from BASIC: which files
// have one, and where their code starts.
#include "c64/sys_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A program file at load: one line of the given bytes (line 10), the end
// mark, then tail.
std::string program(uint16_t load, const std::string& line, const std::string& tail = std::string(8, '\xea'),
                    bool endMark = true) {
    std::string file{static_cast<char>(load & 0xFF), static_cast<char>(load >> 8)};
    file += std::string("\x0b\x08\x0a", 3) + '\0' + line + '\0';
    if (endMark) file += std::string(2, '\0');
    return file + tail;
}

TEST(SysLine, TheOneLineSysNOfAProgramAt2049) {
    // "SYS2061": line 0801..080A, end mark 080B..080C, code from 080D.
    struct {
        const char* what;
        std::string file;
        std::optional<uint16_t> target;
    } cases[] = {
        {"SYS and its digits", program(2049, "\x9e" "2061"), 2061},
        {"blanks before the digits", program(2049, "\x9e  2063"), 2063},
        {"the target is the file's last byte", program(2049, "\x9e" "2068"), 2068},
        {"a target at the file's end", program(2049, "\x9e" "2069"), std::nullopt},
        {"a target below the load address", program(2049, "\x9e" "2048"), std::nullopt},
        {"a target past 65535", program(2049, "\x9e" "99999999999999999999"), std::nullopt},
        {"another load address", program(2048, "\x9e" "2060"), std::nullopt},
        {"something after the digits", program(2049, "\x9e" "2062:"), std::nullopt},
        {"no digits", program(2049, "\x9e  "), std::nullopt},
        {"a blank before SYS", program(2049, " \x9e" "2062"), std::nullopt},
        {"another keyword", program(2049, "\x89" "2061"), std::nullopt},
        {"no end mark", program(2049, "\x9e" "2059", "\x01\x08\x14", false), std::nullopt},
        {"no load address", "\x01", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<SysStart> start = sysStartOf(c.file);
        EXPECT_EQ(start ? std::optional<uint16_t>(start->target) : std::nullopt, c.target) << c.what;
        if (start) {
            EXPECT_EQ(start->line.number, 10) << c.what;
        }
    }
    // A second line is no longer the one line.
    std::string twoLines = program(2049, "\x9e" "2070");
    twoLines.insert(12, std::string("\x01\x01\x14\x00\x80\x00", 6));
    EXPECT_FALSE(sysStartOf(twoLines));
}

}  // namespace
