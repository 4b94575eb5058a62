/* The least a catalogue of the images inside archives can cost: each
 * archive below a folder (one level of folders, names in byte order)
 * opened with libarchive, linked as the programs link it, with the format
 * and filter its name says, each member read whole, and for each member the
 * next line of LINES (the JSON line tavik writes for it) written on
 * standard output.
 *   archive_floor LINES FOLDER */
#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

enum { kRoom = 197377 };
static unsigned char room[kRoom];
static char* lines;
static size_t linesLength, linesAt;

static int endsIn(const char* name, const char* ending) {
    size_t n = strlen(name), e = strlen(ending);
    return n >= e && strcmp(name + n - e, ending) == 0;
}

static void nextLine(void) {
    const char* end = memchr(lines + linesAt, '\n', linesLength - linesAt);
    size_t n = end ? (size_t)(end - (lines + linesAt)) + 1 : linesLength - linesAt;
    fwrite(lines + linesAt, 1, n, stdout);
    linesAt += n;
}

static void archiveAt(const char* path) {
    struct archive* a = archive_read_new();
    if (endsIn(path, ".zip")) archive_read_support_format_zip(a);
    else if (endsIn(path, ".7z")) archive_read_support_format_7zip(a);
    else {
        archive_read_support_format_tar(a);
        archive_read_support_filter_gzip(a);
    }
    if (archive_read_open_filename(a, path, 64 * 1024) != ARCHIVE_OK) {
        fprintf(stderr, "archive_floor: %s: %s\n", path, archive_error_string(a));
        exit(1);
    }
    struct archive_entry* e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        if (archive_entry_filetype(e) != AE_IFREG) continue;
        size_t have = 0;
        la_ssize_t n;
        while (have < kRoom && (n = archive_read_data(a, room + have, kRoom - have)) > 0) have += (size_t)n;
        nextLine();
    }
    archive_read_free(a);
}

static void folder(const char* path, int depth) {
    struct dirent** names;
    int n = scandir(path, &names, NULL, alphasort);
    if (n < 0) {
        perror(path);
        exit(1);
    }
    for (int i = 0; i < n; ++i) {
        char child[4096];
        if (names[i]->d_name[0] != '.') {
            snprintf(child, sizeof child, "%s/%s", path, names[i]->d_name);
            struct stat st;
            if (stat(child, &st) == 0 && S_ISDIR(st.st_mode)) {
                if (depth == 0) folder(child, 1);
            } else {
                archiveAt(child);
            }
        }
        free(names[i]);
    }
    free(names);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: archive_floor LINES FOLDER\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) return 1;
    fseek(f, 0, SEEK_END);
    linesLength = (size_t)ftell(f);
    fseek(f, 0, SEEK_SET);
    lines = malloc(linesLength + 1);
    if (!lines || fread(lines, 1, linesLength, f) != linesLength) return 1;
    fclose(f);
    folder(argv[2], 0);
    return 0;
}
