// tavik --basic, --text and --disassemble on small builder images: which
// files each takes, their sections, the problem lines on standard error in
// their place, and what makes a run fail or show a problem.
#include "modes/program_modes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "image_builder.h"

namespace {

// The length is given because the data holds zero bytes, at which a plain literal would be cut.
// The first two bytes are the load address $0801. Each line then has the address of the next line,
// its number, its tokens and a zero: the first takes 13 bytes and so links to $080E, the second
// takes 9 and links to $0817, where two zeros end the program.
const std::string kHello =  // 10 PRINT"HELLO" / 20 GOTO 10
    std::string("\x01\x08\x0e\x08\x0a\x00\x99\x22HELLO\x22\x00\x17\x08\x14\x00\x89 10\x00\x00\x00", 26);
// The literal is split after \x9e, or the digits of 2061 would be read as part of the escape. The
// BASIC part fills $0801 to $080C, so the machine code begins at $080D, which is 2061.
const std::string kStarter =  // 10 SYS2061, then LDA #$05 / STA $D020 / RTS
    std::string("\x01\x08\x0b\x08\x0a\x00\x9e" "2061\x00\x00\x00\xa9\x05\x8d\x20\xd0\x60", 20);

// Several kinds of file: two programs, text files, directory art.
ImageBuilder disk() {
    ImageBuilder img("PROGRAMS");
    // The number is the file type byte of the directory: 130 is a program, 129 a sequential file,
    // 131 a user file, and 128 marks the art entry below. Sections come out in the order in which
    // the files are added.
    img.addFile({"HELLO", 130, kHello, {}, {}});
    img.addFile({"NOTES", 129, "FIRST\rSECOND\x05\r", {}, {}});
    img.addFile({"----------------", 128, "ART", {}, {}});
    img.addFile({"START", 130, kStarter, {}, {}});
    img.addFile({"KEYS", 131, "\x85\x86", {}, {}});
    return img;
}

// What a run writes: standard output as it is, each line of standard
// error behind "! ".
std::string transcript(const ProgramsShown& shown) {
    std::string out;
    for (const OutputPiece& part : shown.parts) {
        std::istringstream lines(part.text);
        for (std::string line; std::getline(lines, line);) out += (part.error ? "! " : "") + line + "\n";
    }
    return out;
}

// Without patterns the view chooses files by type; without a start the disassembly chooses its
// own. The last argument of showPrograms is the text each problem line begins with.
ProgramsShown run(const ImageBuilder& img, ProgramView view, std::vector<std::string> patterns = {},
                  std::optional<uint16_t> start = {}, Charset charset = Charset::Petscii,
                  TextEncoding encoding = TextEncoding::Utf8) {
    // Held in a local because showPrograms receives just a pointer and a length into it.
    const std::string bytes = img.bytes();
    ProgramRequest request{view, charset, std::move(patterns), start};
    return showPrograms({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, request,
                        Glyphs::of(encoding), "tavik: d: ");
}

// With several files each section has a heading, and a blank line parts it from the next. HELLO
// has no SYS line, so its disassembly runs from the load address and decodes the BASIC bytes as
// instructions. START shows its SYS line and continues at the address named there, $080D.
TEST(ProgramModes, EachViewTakesItsKindsOfFileByDefault) {
    struct {
        const char* what;
        ProgramView view;
        const char* text;
    } cases[] = {
        {"BASIC: the programs", ProgramView::Basic,
         "\"HELLO\":\n10 PRINT\"HELLO\"\n20 GOTO 10\n\n\"START\":\n10 SYS2061\n"},
        {"text: the sequential and user files", ProgramView::Text,
         "\"NOTES\":\nFIRST\nSECOND{wht}\n\n\"KEYS\":\n{f1}{f3}\n"},
        {"6502 code: the programs, the SYS line first", ProgramView::Disassembly,
         "\"HELLO\":\n0801  0E 08 0A  ASL $0A08\n0804  00        BRK\n0805  99 22 48  STA $4822,Y\n"
         "0808  45 4C     EOR $4C\n080A  4C 4F 22  JMP $224F\n080D  00        BRK\n080E  17 08     SLO $08,X\n"
         "0810  14 00     NOP $00,X\n0812  89 20     NOP #$20\n0814  31 30     AND ($30),Y\n0816  00        BRK\n"
         "0817  00        BRK\n0818  00        BRK\n\n"
         "\"START\":\n10 SYS2061\n080D  A9 05     LDA #$05\n080F  8D 20 D0  STA $D020\n0812  60        RTS\n"},
    };
    for (const auto& c : cases) {
        const ProgramsShown shown = run(disk(), c.view);
        EXPECT_EQ(transcript(shown), c.text) << c.what;
        EXPECT_FALSE(shown.problems || shown.failed) << c.what;
    }
}

TEST(ProgramModes, NamesChooseFilesOfAnyTypeAndAnUnmatchedNameFails) {
    // A program as text: its bytes, control codes and all.
    ProgramsShown shown = run(disk(), ProgramView::Text, {"HELLO"});
    EXPECT_EQ(transcript(shown), "{$01}{dish}{swlc}{dish}{$0a}{$00}{lgrn}\"HELLO\"{$00}{$17}{dish}{del}{$00}{f2} "
                                 "10{$00}{$00}{$00}\n");
    shown = run(disk(), ProgramView::Basic, {"NOWHERE", "START", "S*", "X\\*"});
    EXPECT_EQ(transcript(shown), "10 SYS2061\n! tavik: d: no file NOWHERE\n! tavik: d: no file X\\*\n");
    EXPECT_TRUE(shown.failed);
    EXPECT_FALSE(shown.problems);
    // Directory art only when a name asks for it.
    shown = run(disk(), ProgramView::Text, {"-*"});
    EXPECT_EQ(transcript(shown), "ART\n");
    EXPECT_FALSE(shown.failed);
}

TEST(ProgramModes, WhatIsWrongWithAFileFollowsItsLines) {
    ImageBuilder img("DAMAGED");
    img.addFile({"TINY", 130, "\x01", {}, {}});
    img.addFile({"CUT", 130, std::string("\x01\x08\x0b\x08\x0a\x00\x99\x22\x41", 9), {}, {}});
    img.addFile({"LOOP", 130, std::string(300, 'A'), {}, {}});  // 1/2 and 1/3
    img.sector(1, 3)[0] = 1;
    img.sector(1, 3)[1] = 2;
    img.addEntry(130, "EMPTY", {0, 0}, 0);
    img.setErrorCode(1, 2, 5);
    const ProgramsShown shown = run(img, ProgramView::Basic);
    EXPECT_EQ(transcript(shown),
              "\"TINY\":\n"
              "! tavik: d: \"TINY\": no load address\n\n"
              "\"CUT\":\n10 PRINT\"A\n"
              "! tavik: d: \"CUT\": the program ends without its end mark\n\n"
              "\"LOOP\":\n16705 " + std::string(294, 'A') + "\n"
              "! tavik: d: \"LOOP\": crosses stored error 23 at 1/2\n"
              "! tavik: d: \"LOOP\": chain loops at 1/3\n\n"
              "\"EMPTY\":\n"
              "! tavik: d: \"EMPTY\": no load address\n");
    EXPECT_TRUE(shown.problems);
    EXPECT_FALSE(shown.failed);
}

TEST(ProgramModes, DisassemblyFromAStartInsideEachFile) {
    ProgramsShown shown = run(disk(), ProgramView::Disassembly, {"START"}, 0x080F);
    EXPECT_EQ(transcript(shown), "080F  8D 20 D0  STA $D020\n0812  60        RTS\n");
    // The SYS line is not shown when a start is given.
    shown = run(disk(), ProgramView::Disassembly, {"START"}, 0x0801);
    EXPECT_EQ(transcript(shown).substr(0, 25), "0801  0B 08     ANC #$08\n");
    for (uint16_t outside : {0x0800, 0x0813, 0xFFFF}) {
        shown = run(disk(), ProgramView::Disassembly, {"START"}, outside);
        char line[80];
        std::snprintf(line, sizeof line, "! tavik: d: \"START\": start $%04X is outside the file\n", outside);
        EXPECT_EQ(transcript(shown), line);
        EXPECT_TRUE(shown.failed);
    }
    // Addresses wrap at 65536: a file loaded at $FFFE holds $0000 on.
    ImageBuilder wrapping;
    wrapping.addFile({"HIGH", 130, std::string("\xfe\xff\xea\xea\x60", 5), {}, {}});
    shown = run(wrapping, ProgramView::Disassembly, {}, 0x0000);
    EXPECT_EQ(transcript(shown), "0000  60        RTS\n");
    EXPECT_FALSE(shown.failed);
    shown = run(wrapping, ProgramView::Disassembly, {}, 0x0001);
    EXPECT_EQ(transcript(shown), "! tavik: d: \"HIGH\": start $0001 is outside the file\n");
    // A short file has no address at all.
    ImageBuilder img;
    img.addFile({"TINY", 130, "", {}, {}});
    shown = run(img, ProgramView::Disassembly, {}, 0x0801);
    EXPECT_EQ(transcript(shown), "! tavik: d: \"TINY\": no load address\n");
    EXPECT_TRUE(shown.problems);
}

TEST(ProgramModes, NamesAndBytesInTheCharacterSetAndTheLocalesEncoding) {
    ImageBuilder img;
    img.addFile({"A\xd3", 129, "\xd3\xff", {}, {}});
    // ESC [2J would clear a terminal that received it raw, so control bytes must come out as
    // notation. The literal is split so that 31 is not taken into the escape \x9b.
    img.addFile({"B", 129, "\x1b[2J\x9b" "31M", {}, {}});
    EXPECT_EQ(transcript(run(img, ProgramView::Text, {}, {}, Charset::Petscii)),
              "\"A♥\":\n♥π\n\n\"B\":\n{$1b}[2J{gry3}31M\n");
    // Names are matched as the chosen set shows them: in the lower-case set the byte of "A"
    // appears as "a", so "a*" finds the first file.
    EXPECT_EQ(transcript(run(img, ProgramView::Text, {"a*"}, {}, Charset::PetsciiLower)), "S\U0001FB96\n");
    EXPECT_EQ(transcript(run(img, ProgramView::Text, {}, {}, Charset::Petscii, TextEncoding::Ascii)),
              "\"A.\":\n..\n\n\"B\":\n{$1b}[2J{gry3}31M\n");
}

}  // namespace
