/* The least an extraction of a disk's files can cost as a process: read
   the image in one read, walk its directory from track 18, sector 1, and
   write each listed file's chain into the folder under a temporary name,
   renamed to the file's name when whole. Names are taken as they stand
   (the benchmark's disk has plain ones).
     extract_floor IMAGE FOLDER */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static unsigned char image[175531];

static long offsetOf(int t, int s) {
    int first = 1, per = 21, index = 0;
    if (t >= 18) first = 18, per = 19, index = 357;
    if (t >= 25) first = 25, per = 18, index = 490;
    if (t >= 31) first = 31, per = 17, index = 598;
    return 256L * ((t - first) * per + index + s);
}

int main(int argc, char** argv) {
    static unsigned char data[174848];
    int fd, folder, t, s, slot;
    ssize_t got;
    if (argc != 3) return 2;
    fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    got = read(fd, image, sizeof image);
    close(fd);
    if (got < 174848) return 1;
    folder = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 1;
    for (t = 18, s = 1; t != 0;) {
        const unsigned char* dir = image + offsetOf(t, s);
        for (slot = 0; slot < 8; ++slot) {
            const unsigned char* e = dir + 32 * slot;
            char name[32], temporary[32];
            size_t n = 0, length = 0;
            int ft = e[3], fs = e[4], out;
            if (e[2] == 0) continue;
            while (n < 16 && e[5 + n] != 0xA0) name[n] = (char)e[5 + n], ++n;
            memcpy(name + n, ".prg", 5);
            while (ft != 0) {
                const unsigned char* sector = image + offsetOf(ft, fs);
                size_t used = sector[0] != 0 ? 254 : sector[1] >= 2 ? sector[1] - 1u : 0;
                memcpy(data + length, sector + 2, used);
                length += used;
                ft = sector[0], fs = sector[1];
            }
            snprintf(temporary, sizeof temporary, ".floor-%d.part", slot);
            out = openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (out < 0 || write(out, data, length) != (ssize_t)length) return 1;
            close(out);
            if (renameat(folder, temporary, folder, name) != 0) return 1;
        }
        t = dir[0], s = dir[1];
    }
    close(folder);
    return 0;
}
