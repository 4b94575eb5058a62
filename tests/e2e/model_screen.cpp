// Prints the screen model of a program after a script of keys, as the
// terminal should show it: 25 rows of UTF-8 glyphs without trailing blanks,
// then the cursor. The keys are named as tmux send-keys names them. With
// --answer, the answer being typed instead: its prompt and text as one
// line (without trailing blanks), then the place of the cursor in it.
//   model_screen [--answer] tavik|zanto|flawmark COMMAND-LINE [KEY...]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/glyphs.h"
#include "erroradd.h"
#include "app/tool_main.h"
#include "renamer.h"
#include "console/scripted_host.h"
#include "viewer.h"

namespace {

KeyText keyNamed(const std::string& name) {
    struct Named {
        const char* name;
        KeyText key;
    } named[] = {
        {"Up", scanKey(scan::kUp)},       {"Down", scanKey(scan::kDown)},   {"Left", scanKey(scan::kLeft)},
        {"Right", scanKey(scan::kRight)}, {"Home", scanKey(scan::kHome)},   {"End", scanKey(scan::kEnd)},
        {"F1", scanKey(scan::kF1)},       {"Enter", KeyText(1, '\r')},      {"Escape", KeyText(1, '\x1b')},
        {"BSpace", KeyText(1, '\b')},    {"Tab", KeyText(1, '\t')},        {"C-c", KeyText(1, '\x03')},
        {"Space", KeyText(1, ' ')},       {"DC", scanKey(scan::kDel)},      {"IC", scanKey(scan::kIns)},
        {"C-Left", scanKey(scan::kCtrlLeft)}, {"C-Right", scanKey(scan::kCtrlRight)},
    };
    for (const auto& n : named)
        if (name == n.name) return n.key;
    return name;
}

// The prompt and the answer: the rows from the one the answer starts on to
// the one it ends on, joined, and the cursor's place in that text.
int printAnswer(const Frame& frame, const Glyphs& glyphs) {
    if (!frame.answer) return 1;
    const int first = frame.answer->row;
    const int last = first + std::max(frame.answer->cellsToEnd() - 1, 0) / kColumns;
    std::string text;
    for (int r = first; r <= last; ++r) glyphs.append(text, frame.row(r), frame.setRow(r));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const int offset = (frame.cursorRow - first) * kColumns + std::min(frame.cursorColumn, kColumns) - 1;
    std::printf("%s\noffset %d\n", text.c_str(), offset);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool answer = argc > 1 && std::strcmp(argv[1], "--answer") == 0;
    if (answer) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: model_screen [--answer] tavik|zanto|flawmark COMMAND-LINE [KEY...]\n");
        return 2;
    }
    const ProgramInfo& program = std::strcmp(argv[1], "tavik") == 0   ? viewerProgram()
                                 : std::strcmp(argv[1], "zanto") == 0 ? renamerProgram()
                                                                      : errorAdderProgram();
    ScriptedHost host;
    host.stopWhenDone(true);
    for (int i = 3; i < argc; ++i) {
        KeyText key = keyNamed(argv[i]);
        if (key.size() == 2 && key[0] == '\0') host.press(key);
        else host.type(key);
    }
    // The command line's words, its options taken out as the program takes them.
    std::vector<std::string> words;
    std::istringstream line(argv[2]);
    for (std::string word; line >> word;) words.push_back(word);
    Invocation invocation;
    if (!parseOptions(words, program.options, invocation).empty()) return 2;
    Console console(host);
    try {
        program.entry(console, invocation);
    } catch (const ScriptDone&) {
    }
    const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8);
    const Frame& frame = console.frame();
    if (answer) return printAnswer(frame, glyphs);
    for (int r = 1; r <= kRows; ++r) {
        std::string row;
        glyphs.append(row, frame.row(r), frame.setRow(r));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        std::printf("%s\n", row.c_str());
    }
    std::printf("cursor %d %d\n", console.cursorRow(), std::min(console.cursorColumn(), kColumns));
    return 0;
}
