// 6502 code as listing lines: every addressing mode, branches both ways,
// undocumented opcodes, an instruction cut off by the end, addresses that
// wrap.
#include "c64/disassembler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(Disassembler, OneLinePerInstruction) {
    struct {
        const char* what;
        std::vector<uint8_t> code;
        uint16_t address;
        std::vector<std::string> lines;
    } cases[] = {
        {"implied and accumulator", {0xEA, 0x0A, 0x6A}, 0xC000,
         {"C000  EA        NOP", "C001  0A        ASL", "C002  6A        ROR"}},
        {"immediate, zero page and its indexed forms", {0xA9, 0x05, 0xA5, 0x80, 0xB5, 0x81, 0xB6, 0x82}, 0x1000,
         {"1000  A9 05     LDA #$05", "1002  A5 80     LDA $80", "1004  B5 81     LDA $81,X",
          "1006  B6 82     LDX $82,Y"}},
        {"absolute and its indexed forms", {0x8D, 0x20, 0xD0, 0xBD, 0x00, 0x04, 0xB9, 0xFF, 0xFF}, 0x0810,
         {"0810  8D 20 D0  STA $D020", "0813  BD 00 04  LDA $0400,X", "0816  B9 FF FF  LDA $FFFF,Y"}},
        {"indirect, indexed indirect, indirect indexed", {0x6C, 0xFC, 0xFF, 0xA1, 0x10, 0x91, 0xFB}, 0x2000,
         {"2000  6C FC FF  JMP ($FFFC)", "2003  A1 10     LDA ($10,X)", "2005  91 FB     STA ($FB),Y"}},
        {"a branch forwards and one backwards", {0xD0, 0x02, 0xEA, 0xEA, 0x10, 0xFA, 0xF0, 0x80}, 0x0900,
         {"0900  D0 02     BNE $0904", "0902  EA        NOP", "0903  EA        NOP", "0904  10 FA     BPL $0900",
          "0906  F0 80     BEQ $0888"}},
        {"a branch past the top of memory", {0xB0, 0x10}, 0xFFF0, {"FFF0  B0 10     BCS $0002"}},
        {"addresses wrap at 65536", {0xEA, 0xEA, 0x4C, 0x00, 0x00}, 0xFFFE,
         {"FFFE  EA        NOP", "FFFF  EA        NOP", "0000  4C 00 00  JMP $0000"}},
        {"undocumented opcodes", {0x0C, 0x34, 0x12, 0x80, 0x01, 0x04, 0x02, 0x1C, 0x00, 0x10, 0x97, 0x03, 0xB7, 0x04, 0x9E, 0x00, 0x20, 0x9F, 0x01, 0x20},
         0x3000,
         {"3000  0C 34 12  NOP $1234", "3003  80 01     NOP #$01", "3005  04 02     NOP $02",
          "3007  1C 00 10  NOP $1000,X", "300A  97 03     SAX $03,Y", "300C  B7 04     LAX $04,Y",
          "300E  9E 00 20  SHX $2000,Y", "3011  9F 01 20  SHA $2001,Y"}},
        {"more undocumented opcodes", {0xBF, 0x00, 0x30, 0xEB, 0x07, 0x02, 0xA3, 0x05, 0xCB, 0x08, 0x1A, 0x8B, 0x09, 0xBB, 0x00, 0x40}, 0x4000,
         {"4000  BF 00 30  LAX $3000,Y", "4003  EB 07     SBC #$07", "4005  02        JAM", "4006  A3 05     LAX ($05,X)",
          "4008  CB 08     SBX #$08", "400A  1A        NOP", "400B  8B 09     ANE #$09",
          "400D  BB 00 40  LAS $4000,Y"}},
        {"an instruction cut off by the end", {0xEA, 0x20, 0x00}, 0x0801, {"0801  EA        NOP", "0802  20 00     ???"}},
        {"a cut-off byte alone", {0xA9}, 0x0801, {"0801  A9        ???"}},
        {"nothing", {}, 0x0801, {}},
    };
    for (const auto& c : cases) {
        // The disassembler takes its code as a string, so the bytes are copied over by range;
        // zeros inside survive, which a C string would not allow. The empty case yields no lines
        // at all.
        const std::string code(c.code.begin(), c.code.end());
        EXPECT_EQ(disassemble(code, c.address), c.lines) << c.what;
    }
}

// Counting by mnemonic catches a wrong or missing entry in the table without repeating all 256 of
// them here.
TEST(Disassembler, TheOpcodeTableAsTheCommonTablesHaveIt) {
    // The 151 documented opcodes, the 12 that jam the processor, and 28
    // NOPs of every length (one documented).
    const std::set<std::string_view> documented = {
        "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC", "BVS", "CLC",
        "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP",
        "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "ROL", "ROR", "RTI",
        "RTS", "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
    };
    int known = 0, jams = 0, nops = 0;
    for (int b = 0; b < 256; ++b) {
        const Opcode& op = opcodeOf(static_cast<uint8_t>(b));
        // $EB does what the documented immediate SBC does and carries its name, so the mnemonic
        // alone would count it as documented.
        const bool undocumentedSbc = b == 0xEB;
        // NOP is kept out because 27 undocumented opcodes share the name with $EA. That leaves 150
        // to count here, and the check below adds the one documented NOP.
        if (documented.count(op.mnemonic) && op.mnemonic != "NOP" && !undocumentedSbc) ++known;
        jams += op.mnemonic == "JAM" ? 1 : 0;
        nops += op.mnemonic == "NOP" ? 1 : 0;
    }
    EXPECT_EQ(known + 1, 151);  // and NOP $EA
    EXPECT_EQ(jams, 12);
    EXPECT_EQ(nops, 28);
    // Addresses have four digits, with leading zeros and capital letters.
    EXPECT_EQ(addressText(0x0abc), "$0ABC");
}

}  // namespace
