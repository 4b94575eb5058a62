// Writes the demo image: a directory over two pages with every family of
// file types, a BASIC program loaded at 2049, a machine-code program, a file
// that crosses tracks, a scratched entry and a track marked with a drive
// error.
#include <cstdio>
#include <string>

#include "image_builder.h"

namespace {

// A small tokenized BASIC program: 10 PRINT "HELLO FROM TAVIK" / 20 GOTO 10,
// saved as a C64 saves every one, from 2049 (BASIC's start).
std::string basicProgram() {
    const std::string lines[][2] = {{std::string("\x0a\x00", 2), "\x99 \"HELLO FROM TAVIK\""},
                                    {std::string("\x14\x00", 2), "\x89 10"}};
    std::string p = {0x01, 0x08};  // load address 2049
    int address = 0x0801;
    for (const auto& l : lines) {
        address += 2 + 2 + static_cast<int>(l[1].size()) + 1;
        p += static_cast<char>(address & 0xFF);
        p += static_cast<char>(address >> 8);
        p += l[0] + l[1] + '\0';
    }
    return p + std::string(2, '\0');
}

std::string machineCode() {
    // lda #$00, sta $d020, sta $d021, rts: loaded at $c000.
    return std::string("\x00\xc0\xa9\x00\x8d\x20\xd0\x8d\x21\xd0\x60", 11);
}

std::string text(const std::string& seed, size_t length) {
    std::string t;
    while (t.size() < length) t += seed + "\r";
    t.resize(length);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo IMAGE\n");
        return 2;
    }
    ImageBuilder image("TAVIK DEMO", "TD");
    image.addFile({"HELLO", 130, basicProgram(), {}, {}});
    image.addFile({"BORDER BLACK", 130, machineCode(), {}, {}});
    image.addFile({"LONG STORY", 129, text("ONCE UPON A TIME A DISK CROSSED TRACKS.", 254 * 30), {}, {}});
    image.addEntry(0, "SCRATCHED", {3, 0}, 4);
    image.addFile({"OPEN FILE", 2, text("NEVER CLOSED", 300), {}, {}});
    image.addFile({"SPLAT SEQ", 1, text("SPLAT", 100), {}, {}});
    image.addFile({"SPLAT USR", 3, text("USR", 100), {}, {}});
    image.addFile({"SPLAT REL", 4, text("REL", 100), {}, {}});
    image.addFile({"REPLACED", 162, machineCode(), {}, {}});
    image.addFile({"NOTES", 161, text("SAVED WITH @", 200), {}, {}});
    image.addFile({"OLD USR", 163, text("U", 50), {}, {}});
    image.addFile({"OLD REL", 164, text("R", 50), {}, {}});
    image.addFile({"OLD DEL", 160, "", {}, {}});
    image.addFile({"LOCKED PRG", 194, basicProgram(), {}, {}});
    image.addFile({"LOCKED SEQ", 193, text("LOCKED", 400), {}, {}});
    image.addFile({"LOCKED USR", 195, text("L", 60), {}, {}});
    image.addFile({"LOCKED REL", 196, text("L", 60), {}, {}});
    image.addFile({"LOCKED DEL", 192, "", {}, {}});
    image.addFile({"----------------", 128, "", {}, {}});
    image.addFile({"USER FILE", 131, text("USER DATA", 600), {}, {}});
    image.addFile({"RELATIVE", 132, text("RECORD", 508), {}, {}});
    image.addFile({"GRAPHICS", 130, std::string("\x00\x20", 2) + text("\x55\xaa", 2000), {}, {}});
    image.addFile({"BIG ONE", 130, std::string("\x01\x08", 2) + text("DATA", 254 * 40), {}, {}});
    for (int s = 0; s < 21; ++s) image.setErrorCode(3, s, 5);  // 23, DATA CHECKSUM on track 3
    image.write(argv[1]);
    return 0;
}
