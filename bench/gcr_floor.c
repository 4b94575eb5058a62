/* The least a JSON catalogue of a folder of G64 dumps can cost as a
   process: every file below FOLDER whose name ends in ".g64" (any case),
   folder by folder in sorted order, opened, read whole with one read and
   closed, and for each the next line of LINES (the lines the catalogue
   wrote, read once at the start) written on standard output with one
   write.
     gcr_floor LINES FOLDER */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

/* The largest dump: 84 entries, each a track of 65535 bytes. */
enum { kDumpMax = 12 + 84 * 8 + 84 * (2 + 65535) };

static unsigned char dump[kDumpMax];
static char* lines;
static size_t linesLength, nextLine;
static unsigned long images;

static void readDump(const char* path) {
    ssize_t n;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    n = read(fd, dump, sizeof dump);
    close(fd);
    if (n <= 0) return;
    ++images;
    if (nextLine < linesLength) {
        const char* end = memchr(lines + nextLine, '\n', linesLength - nextLine);
        const size_t length = end ? (size_t)(end - (lines + nextLine)) + 1 : linesLength - nextLine;
        if (write(STDOUT_FILENO, lines + nextLine, length) < 0) exit(1);
        nextLine += length;
    }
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
        } else if (n >= 4 && strcasecmp(names[i] + n - 4, ".g64") == 0) {
            readDump(path);
        }
        free(names[i]);
    }
    free(names);
}

int main(int argc, char** argv) {
    struct stat st;
    int fd;
    if (argc != 3) return 2;
    fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) return 1;
    linesLength = (size_t)st.st_size;
    lines = malloc(linesLength + 1);
    if (!lines || read(fd, lines, linesLength) != (ssize_t)linesLength) return 1;
    close(fd);
    scan(argv[2]);
    return images == 0;
}
