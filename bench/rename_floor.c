/* The least a rename of a disk can cost as a process: open the image, write
   the 16 bytes of the disk name at 0x16590 (track 18, sector 0, byte 144),
   sync them to the disk and close. The name is padded with byte 160.
     rename_floor IMAGE NAME */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char name[16];
    size_t n;
    int fd;
    if (argc != 3) return 2;
    n = strlen(argv[2]);
    if (n > sizeof name) n = sizeof name;
    memset(name, 0xA0, sizeof name);
    memcpy(name, argv[2], n);
    fd = open(argv[1], O_RDWR | O_CLOEXEC);
    if (fd < 0) return 1;
    if (pwrite(fd, name, sizeof name, 0x16590) != (ssize_t)sizeof name || fsync(fd) != 0) {
        close(fd);
        return 1;
    }
    return close(fd) != 0;
}
