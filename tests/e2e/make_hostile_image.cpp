// Writes an image whose every shown field holds bytes a terminal would obey:
// each byte 0..255 in the file names and sector data, and CSI, OSC and DCS
// sequences in the disk name, ID, DOS type and names; or, with --crowded or
// --whole-directory, one of the images whose directory makes a reader's work
// grow (crafted_images.h).
//   make_hostile_image [--crowded | --whole-directory] IMAGE
#include <cstdio>
#include <string>

#include "crafted_images.h"
#include "image_builder.h"

namespace {

ImageBuilder terminalCommands() {
    ImageBuilder img("\x1b[31m\x1b]0;X\x07\x9b" "2J\x1b" "c", "\x1b\x9b");
    img.setDosType("\x07\x0c");
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    for (int k = 0; k < 16; ++k)
        img.addFile({everyByte.substr(static_cast<size_t>(16 * k), 16), 130,
                     everyByte + everyByte, {}, {}});
    img.addFile({"\x1bP1$qm\x1b\\XX", 129, "\x1b]52;c;AAAA\x07\x1b[?1049h\x1b[?25l\x1b[1;5r", {}, {}});
    img.addFile({"\x1b]8;;x\x1b\\LINK", 129, everyByte, {}, {}});
    for (int code = 0; code < 256; ++code) img.setErrorCode(1 + code / 21, code % 21, static_cast<uint8_t>(code));
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if ((argc != 2 && argc != 3) || (argc == 3 && kind != "--crowded" && kind != "--whole-directory")) {
        std::fprintf(stderr, "usage: make_hostile_image [--crowded | --whole-directory] IMAGE\n");
        return 2;
    }
    const ImageBuilder img = kind == "--crowded"           ? crowdedChainImage()
                             : kind == "--whole-directory" ? wholeDiskDirectoryImage()
                                                           : terminalCommands();
    img.write(argv[argc - 1]);
    return 0;
}
