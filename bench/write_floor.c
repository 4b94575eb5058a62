/* The least a whole-image write can cost as a process: read the new
   image's bytes in one read, write them once to a temporary file in the
   image's folder, sync it, rename it over the image and sync the folder.
     write_floor BYTES IMAGE */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static unsigned char image[197376];

int main(int argc, char** argv) {
    char folder[4096], temporary[4200];
    const char* slash;
    ssize_t got;
    int fd, dir;
    if (argc != 3) return 2;
    fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    got = read(fd, image, sizeof image);
    close(fd);
    if (got <= 0) return 1;
    slash = strrchr(argv[2], '/');
    if (slash) {
        snprintf(folder, sizeof folder, "%.*s", (int)(slash - argv[2]), argv[2]);
        snprintf(temporary, sizeof temporary, "%s/.%s.floor", folder, slash + 1);
    } else {
        snprintf(folder, sizeof folder, ".");
        snprintf(temporary, sizeof temporary, ".%s.floor", argv[2]);
    }
    fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    if (write(fd, image, (size_t)got) != got || fsync(fd) != 0 || close(fd) != 0) return 1;
    if (rename(temporary, argv[2]) != 0) return 1;
    dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0) return 1;
    return close(dir) != 0;
}
