// Writes the fuzz seed corpus: images made by the image builder with key
// scripts that reach every screen.
#include <cstdio>
#include <string>

#include "g64_writer.h"
#include "image_builder.h"

namespace {

// Builds two seed corpora from images made in memory, chosen by the command line, since the two
// fuzz targets read different input layouts. The default run patches disk images and writes key
// count, key bytes and the whole image. With --programs a selector byte comes first, and only the
// bytes the target lays over its own blank image, or puts after a dump's signature, follow the
// keys. Both share the disk from standardDisk() and the cut dump derived from it. A seed whose
// file cannot be opened is skipped.
void seed(const std::string& dir, const std::string& name, const std::string& keys, const std::string& image) {
    std::string bytes(1, static_cast<char>(keys.size()));
    bytes += keys + image;
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The explicit length 2 keeps the leading zero byte, at which a plain C string would end.
const std::string kDown = std::string("\0P", 2);
const std::string kUp = std::string("\0H", 2);

ImageBuilder standardDisk() {
    ImageBuilder img("SEED DISK", "SD");
    // Type bytes with bit 7 set are closed files; 1 to 4 lack it, 160 to 164 add bit 5 and 192 to
    // 196 add bit 6, the lock. With the two bare entries below that makes 21, more than two
    // directory sectors of eight can hold.
    const uint8_t types[] = {130, 129, 131, 132, 128, 1, 2, 3, 4, 160, 161, 162, 163, 164, 192, 193, 194, 195, 196};
    int i = 0;
    for (uint8_t t : types) {
        // The first two bytes are the load address $0801, low byte first. Sizes cycle through 100,
        // 400, 700 and 1000 bytes, so chains run from one sector to four.
        std::string data = std::string("\x01\x08", 2) + std::string(static_cast<size_t>(100 + 300 * (i % 4)), 'A');
        img.addFile({"FILE " + std::to_string(i++), t, data, {}, {}});
    }
    img.addEntry(0, "SCRATCHED", {1, 0}, 3);
    img.addEntry(7, "ODD TYPE", {1, 0}, 1);
    return img;
}

}  // namespace

// Seeds of the programs' target: a selector, the terminal bytes, the
// header and first directory sector.
void programSeed(const std::string& dir, const std::string& name, uint8_t select, const std::string& keys) {
    ImageBuilder img = standardDisk();
    // Header sector first, then the directory sector: the target lays these 512 bytes over its
    // blank image in one run from the header's position.
    std::string sectors(img.sector(18, 0).begin(), img.sector(18, 0).end());
    sectors.append(img.sector(18, 1).begin(), img.sector(18, 1).end());
    std::string bytes{static_cast<char>(select), static_cast<char>(keys.size())};
    bytes += keys + sectors;
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A small G64 dump of the standard disk: its table of two entries, track 1
// alone, cut short.
std::string smallDump() {
    // 520 is the 8-byte signature plus the 512 bytes the programs' target reads after the keys.
    return G64Writer(standardDisk().bytes()).entries(2).bytes().substr(0, 520);
}

// Seeds of the programs' target on a dump: the bytes after its signature.
void programDumpSeed(const std::string& dir, const std::string& name, uint8_t select, const std::string& keys) {
    std::string bytes{static_cast<char>(select), static_cast<char>(keys.size())};
    // The signature is dropped because the target puts its own in front; left in, it would appear
    // twice.
    bytes += keys + smallDump().substr(8);
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int programSeeds(const std::string& dir) {
    // Values to be joined with |: the program in bits 0-1, the pipe in bit 2, the person in bit 3,
    // the image's kind in bits 4-5. kDump is 48, as 48 >> 4 gives kind 3.
    enum : uint8_t {
        kTavik = 0, kZanto = 1, kFlawmark = 2, kZantoAsks = 3, kPipe = 4, kPerson = 8, kWithBlock = 16, kDump = 48
    };
    const std::string left = "\x1b[D", home = "\x1b[H", end = "\x1b[F", wordLeft = "\x1b[1;5D", del = "\x1b[3~",
                      ins = "\x1b[2~", ctrlEnd = "\x1b[1;5F";
    // The same walk as in main(), with the cursor keys as terminal escape sequences instead of
    // zero-and-scan-code pairs.
    programSeed(dir, "tavik-walk", kTavik, "\x1b[B\rNNP+-S\x1b[A\rg+-NG20\r3\rQ");
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, so
    // the 2 would become part of it.
    programSeed(dir, "tavik-goto-edit", kTavik, "gG1" + left + "7\r\x7f" "2\r\x1b");
    programSeed(dir, "zanto-rename", kZanto, "Games 1\r");
    programSeed(dir, "zanto-editor", kZanto,
                "Hxllo" + home + "\x1b[C" "e" + ins + "J" + end + "\x7f" "p" + wordLeft + del + ctrlEnd + "\x14x\x14\r");
    programSeed(dir, "zanto-long", kZanto | kPipe, std::string(300, 'w') + "\n");
    programSeed(dir, "zanto-break", kZanto | kPerson, "Ab\x03 ");
    // The target types the path and a return ahead of these keys, so they hold only the new name.
    programSeed(dir, "zanto-asks", kZantoAsks | kPipe, "New\n");
    programSeed(dir, "flawmark-mark", kFlawmark, "18\r23\r");
    programSeed(dir, "flawmark-block", kFlawmark | kWithBlock | kPipe, "2\n21\n");
    programSeed(dir, "flawmark-report", kFlawmark | kPerson, "40000\r1\r ");
    programDumpSeed(dir, "tavik-dump", kTavik | kDump, "\rNg+G1\r3\rQ");
    programDumpSeed(dir, "zanto-dump", kZanto | kDump, "Games 1\r");
    programDumpSeed(dir, "flawmark-dump", kFlawmark | kDump, "18\r23\r");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--programs") return programSeeds(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds [--programs] DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The viewer's target takes the count byte modulo 49, so a script must stay within 48 bytes to
    // be read whole; this one has 23.
    const std::string walk = kDown + "\r" + "NNP+-" + "S" + kUp + "\r" + "g+-N" + "G20\r3\r" + "Q";

    seed(dir, "standard", walk, standardDisk().bytes());

    ImageBuilder errors = standardDisk();
    for (int t = 1; t <= 35; ++t) errors.setErrorCode(t, 0, static_cast<uint8_t>(t % 13));
    // Puts each byte value on a sector of its own: 255 lands on track 13, sector 3. Tracks 1 to 13
    // have 21 sectors, so all fit. This overwrites sector 0 of those tracks, leaving the codes of
    // the loop above on tracks 14 to 35.
    for (int code = 0; code < 256; ++code) errors.setErrorCode(1 + code / 21, code % 21, static_cast<uint8_t>(code));
    seed(dir, "error-codes", walk, errors.bytes());

    ImageBuilder nodir("NO DIRECTORY", "ND");
    nodir.setHeaderLink({0, 0});
    seed(dir, "no-directory", "17\r20\r+N-Q", nodir.bytes());

    ImageBuilder dirLoop = standardDisk();
    // The first directory sector links to itself, the shortest possible loop.
    dirLoop.sector(18, 1)[0] = 18;
    dirLoop.sector(18, 1)[1] = 1;
    seed(dir, "directory-loop", kDown + "\rQ", dirLoop.bytes());

    ImageBuilder chainLoop("CHAIN LOOP", "CL");
    TrackSector first = chainLoop.addFile({"LOOP", 130, std::string(254 * 3, 'L'), {}, {}});
    // 254 data bytes fit in a sector beside its two link bytes, so the file fills three. The third
    // is taken to lie two after the first, which holds only while the builder places them in
    // succession.
    SectorBuffer& last = chainLoop.sector(first.track, first.sector + 2);
    last[0] = first.track;
    last[1] = first.sector;
    seed(dir, "chain-loop", "\rNNNNPQ", chainLoop.bytes());

    // Track 0 in a link marks the end of a chain, 36 is one past the last track and 255 is the
    // largest byte. Each goes into a file's link, an entry's start and the directory's link.
    for (int track : {0, 36, 255}) {
        ImageBuilder links("WILD LINKS", "WL");
        TrackSector f = links.addFile({"WILD", 130, std::string(254 * 2, 'W'), {}, {}});
        links.sector(f.track, f.sector)[0] = static_cast<uint8_t>(track);
        links.sector(f.track, f.sector)[1] = 200;
        links.addEntry(130, "OFF DISK", {static_cast<uint8_t>(track), 5}, 1);
        links.sector(18, 1)[0] = static_cast<uint8_t>(track);
        links.sector(18, 1)[1] = 3;
        seed(dir, "links-to-track-" + std::to_string(track), "\rN+N-" + kDown + kDown + "\rQ", links.bytes());
    }

    ImageBuilder beyond("BEYOND", "BY");
    TrackSector b = beyond.addFile({"BEYOND", 130, std::string(254 * 2, 'B'), {}, {}});
    beyond.sector(b.track, b.sector)[1] = 250;  // a sector number beyond the track
    beyond.setErrorCode(1, 0, 5);
    seed(dir, "sector-beyond-track", "\rN+-Q", beyond.bytes());

    // What the program modes read: a BASIC listing with keywords, quotes
    // and control codes, a machine-code program started by SYS, a text file.
    ImageBuilder programs("PROGRAMS", "PG");
    // Two BASIC lines with true links: the first takes 17 bytes from $0801, so it points to $0812,
    // and the second takes 11 and points to $081D, where two zeros end the program. The second
    // line's number is 65535. The length 32 must match the bytes, as zeros lie among them.
    programs.addFile({"LISTING", 130,
                      std::string("\x01\x08\x12\x08\x0a\x00\x99\x22\x93\x05HI\xd3\x22:\x8f\xc1\xff\x00"
                                  "\x1d\x08\xff\xff\x83\x31,\x22\x0d\x22\x00\x00\x00", 32),
                      {}, {}});
    // The BASIC line and its end marker fill $0801 to $080C, so SYS 2061 ($080D) meets the first
    // code byte. The branch offset $F9 is -7, from $0814 back to that same byte.
    programs.addFile({"STARTER", 130,
                      std::string("\x01\x08\x0b\x08\x0a\x00\x9e" "2061\x00\x00\x00\xa9\x05\x8d\x20\xd0\xd0\xf9\x60\x02",
                                  23),
                      {}, {}});
    programs.addFile({"NOTES", 129, "HELLO\r\x05WORLD\x1c\r\x93", {}, {}});
    // Quitting at once is enough: the target runs the program modes on the image whatever the keys
    // did.
    seed(dir, "programs", "Q", programs.bytes());

    seed(dir, "short-image", "Q", standardDisk().bytes().substr(0, 100000));
    // Writes a single zero byte, the key count; a file of no bytes would make the target return
    // before the viewer ran.
    seed(dir, "empty-image", "", "");
    // G64 dumps: a few tracks of the standard disk, and one cut short.
    G64Writer dump(standardDisk().bytes());
    // The table counts half-tracks from 0, so track 18 is entry 34. Tracks 1 and 18 stay, the
    // latter holding the directory.
    for (int track = 1; track <= 35; ++track)
        if (track != 1 && track != 18) dump.absent(2 * (track - 1));
    seed(dir, "g64-dump", walk, dump.bytes());
    seed(dir, "g64-short", "Q", smallDump());
    return 0;
}
