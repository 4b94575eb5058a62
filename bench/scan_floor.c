/* The least a scan of a folder of images can cost as a process: every file
   below FOLDER whose name ends in ".d64" (any case), folder by folder in
   sorted order, opened, read whole with one read and closed. With --hash,
   also Nettle's SHA-256 of each image and of each file on it once: the
   directory's listed entries (types 1-4, 128-132, 160-164, 192-196), each
   chain walked to its last sector (a link off the disk or a loop ends it),
   bytes 2 to 255 of each sector, the last as far as its byte 1 says.
   Nothing is written.
     scan_floor [--hash] FOLDER */
#include <dirent.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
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

static int byName(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

static void scan(const char* folder) {
    DIR* dir = opendir(folder);
    struct dirent* e;
    char** names = NULL;
    size_t count = 0, room = 0, i;
    if (!dir) return;
    while ((e = readdir(dir)) != NULL) {
        if (e->d_name[0] == '.') continue;
        if (count == room) {
            room = room ? 2 * room : 64;
            names = realloc(names, room * sizeof *names);
        }
        names[count] = malloc(strlen(e->d_name) + 2);
        strcpy(names[count], e->d_name);
        if (e->d_type == DT_DIR) strcat(names[count], "/");
        ++count;
    }
    closedir(dir);
    qsort(names, count, sizeof *names, byName);
    for (i = 0; i < count; ++i) {
        char path[4096];
        const size_t n = strlen(names[i]);
        snprintf(path, sizeof path, "%s/%s", folder, names[i]);
        if (names[i][n - 1] == '/') {
            path[strlen(path) - 1] = '\0';
            scan(path);
        } else if (n >= 4 && strcasecmp(names[i] + n - 4, ".d64") == 0) {
            readImage(path);
        }
        free(names[i]);
    }
    free(names);
}

int main(int argc, char** argv) {
    const char* folder = argc == 3 && strcmp(argv[1], "--hash") == 0 ? argv[2] : argc == 2 ? argv[1] : NULL;
    if (!folder) return 2;
    hashing = argc == 3;
    scan(folder);
    return images == 0;
}
