/* The least a catalogue of a folder of images can cost as a process: handed
   the images in the order the catalogue takes them, each with the number of
   bytes the catalogue wrote for it, it opens each image, reads it whole with
   one read, closes it and makes one write of that many bytes to standard
   output. With --hash, it also takes Nettle's SHA-256 of each image and of
   each file on it once: the directory's listed entries (types 1-4, 128-132,
   160-164, 192-196), each chain walked to its last sector (a link off the
   disk or a loop ends it), bytes 2 to 255 of each sector, the last as far as
   its byte 1 says.
     scan_floor [--hash] LIST
   LIST: a line "BYTES PATH" for each image, in order. */
#include <fcntl.h>
#include <nettle/sha2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kSectors = 683, kImageMax = 175531, kTracks = 35 };

static unsigned char image[kImageMax];
static int hashing;
static unsigned long images;
static unsigned char digest[SHA256_DIGEST_SIZE];

static int sectorsIn(int track) { return track <= 17 ? 21 : track <= 24 ? 19 : track <= 30 ? 18 : 17; }

/* -1 for a place off the disk. */
static int indexOf(int track, int sector) {
    int i = 0, t;
    if (track < 1 || track > kTracks || sector >= sectorsIn(track)) return -1;
    for (t = 1; t < track; ++t) i += sectorsIn(t);
    return i + sector;
}

static void hashChain(int track, int sector) {
    struct sha256_ctx sha;
    unsigned char seen[kSectors];
    int i;
    memset(seen, 0, sizeof seen);
    sha256_init(&sha);
    while ((i = indexOf(track, sector)) >= 0 && !seen[i]) {
        const unsigned char* s = image + 256 * i;
        seen[i] = 1;
        if (s[0] == 0) {
            if (s[1] >= 2) sha256_update(&sha, (size_t)s[1] - 1, s + 2);
            break;
        }
        sha256_update(&sha, 254, s + 2);
        track = s[0];
        sector = s[1];
    }
    sha256_digest(&sha, sizeof digest, digest);
}

static void hashFiles(void) {
    unsigned char seen[kSectors];
    const unsigned char* header = image + 256 * indexOf(18, 0);
    int track = header[0], sector = header[1], i, slot;
    memset(seen, 0, sizeof seen);
    while ((i = indexOf(track, sector)) >= 0 && !seen[i]) {
        const unsigned char* s = image + 256 * i;
        seen[i] = 1;
        for (slot = 0; slot < 8; ++slot) {
            const unsigned char* e = s + 32 * slot;
            const int type = e[2], low = type & 7, high = type & 0xE0;
            if (low <= 4 && (high == 0 ? low >= 1 : high == 0x80 || high == 0xA0 || high == 0xC0))
                if (e[3] != 0) hashChain(e[3], e[4]);
        }
        if (s[0] == 0) break;
        track = s[0];
        sector = s[1];
    }
}

static void readImage(const char* path) {
    struct sha256_ctx sha;
    ssize_t n;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    n = read(fd, image, sizeof image);
    close(fd);
    if (n <= 0) return;
    ++images;
    if (!hashing || n < 256 * kSectors) return;
    sha256_init(&sha);
    sha256_update(&sha, (size_t)n, image);
    sha256_digest(&sha, sizeof digest, digest);
    hashFiles();
}

/* The whole list in memory, each line ended by '\0' where its '\n' was. */
static char* readList(const char* path, size_t* length) {
    FILE* f = fopen(path, "rb");
    char* text;
    long n;
    size_t i;
    if (!f || fseek(f, 0, SEEK_END) != 0 || (n = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) return NULL;
    text = malloc((size_t)n + 1);
    if (!text || fread(text, 1, (size_t)n, f) != (size_t)n) return NULL;
    fclose(f);
    text[n] = '\0';
    for (i = 0; i < (size_t)n; ++i)
        if (text[i] == '\n') text[i] = '\0';
    *length = (size_t)n;
    return text;
}

int main(int argc, char** argv) {
    const char* listPath = argc == 3 && strcmp(argv[1], "--hash") == 0 ? argv[2] : argc == 2 ? argv[1] : NULL;
    char *list, *line, *path, *out;
    size_t length, most = 1, bytes;
    if (!listPath) return 2;
    hashing = argc == 3;
    if (!(list = readList(listPath, &length))) return 1;
    /* One output buffer, of the longest report, for the whole run. */
    for (line = list; line < list + length; line += strlen(line) + 1) {
        bytes = strtoul(line, NULL, 10);
        if (bytes > most) most = bytes;
    }
    out = malloc(most);
    if (!out) return 1;
    memset(out, 'x', most);
    for (line = list; line < list + length; line += strlen(line) + 1) {
        bytes = strtoul(line, &path, 10);
        if (*path != ' ') continue;
        readImage(path + 1);
        if (bytes > 0 && write(STDOUT_FILENO, out, bytes) != (ssize_t)bytes) return 1;
    }
    return images == 0;
}
