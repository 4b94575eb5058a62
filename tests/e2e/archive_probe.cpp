// The archive reader in a program linked as the programs are (statically):
// lists an archive, or reads the member a path names, and says the peak
// memory of the run.
//   archive_probe ARCHIVE           one line a member: kind, path, failure
//   archive_probe ARCHIVE MEMBER    the read's end and length
// Both end with "peak KiB N" (the resident high-water mark).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "disk/archive_reader.h"

namespace {

const char* kindName(MemberKind kind) {
    switch (kind) {
    case MemberKind::Image: return "image";
    case MemberKind::Archive: return "archive";
    case MemberKind::Other: return "other";
    }
    return "?";
}

const char* endName(MemberRead end) {
    switch (end) {
    case MemberRead::Bytes: return "bytes";
    case MemberRead::TooLong: return "too-long";
    case MemberRead::Missing: return "missing";
    case MemberRead::Failed: return "failed";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: archive_probe ARCHIVE [MEMBER]\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const ArchiveInput input = ArchiveInput::file(argv[1], fd);
    const ArchiveListing listing = listArchive(input);
    if (argc == 2) {
        for (const ArchiveMember& m : listing.members)
            std::printf("%s %s%s%s\n", kindName(m.kind), m.path().c_str(), m.failure.empty() ? "" : ": ",
                        m.failure.c_str());
        if (!listing.failure.empty()) std::printf("failure: %s\n", listing.failure.c_str());
    } else if (const ArchiveMember* member = findMember(listing, argv[2])) {
        const MemberBytes read = readMember(input, *member);
        std::printf("%s %zu%s%s\n", endName(read.end), read.bytes.size(), read.reason.empty() ? "" : ": ",
                    read.reason.c_str());
    } else {
        std::printf("not found\n");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak KiB %ld\n", usage.ru_maxrss);
    ::close(fd);
    return 0;
}
