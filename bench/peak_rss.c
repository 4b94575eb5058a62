/* Runs a program as the child of this small process and writes the child's
   peak resident set (ru_maxrss of wait4, in KiB) to a file. The kernel counts
   into a process's peak the memory of the process it was forked from up to
   its exec, so a large parent (a benchmark driver) would show in the figure;
   forked from here it is only this program's few pages.
     peak_rss OUT PROGRAM [ARGUMENT...]
   Exits with the program's status, 128 + the signal when one ended it. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    struct rusage usage;
    int status;
    pid_t pid;
    FILE* out;
    if (argc < 3) return 2;
    pid = fork();
    if (pid < 0) return 126;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    if (wait4(pid, &status, 0, &usage) != pid) return 126;
    out = fopen(argv[1], "w");
    if (!out) return 126;
    fprintf(out, "%ld\n", usage.ru_maxrss);
    if (fclose(out) != 0) return 126;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
