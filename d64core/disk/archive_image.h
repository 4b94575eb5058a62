// Images inside archives as the loader opens them: an operand whose leading
// components name an archive file, the images it stands for, and a member's
// bytes held as an image (it cannot be reopened per read).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/archive_reader.h"
#include "disk/image.h"

// An operand that leads into an archive.
struct ArchiveOperand {
    std::string file;    // the archive's path on the host, found as file names are found
    std::string shown;   // the leading components as given: the archive's name
    std::string member;  // the rest as given; "" where the archive is named alone
};

// The archive an operand leads into: the shortest run of its leading
// components that names a regular file with an archive's ending (.zip,
// .tar.gz, GAME.D64.gz, ...), as given, else found in another case; none
// for an operand that names no archive.
std::optional<ArchiveOperand> archiveOperandOf(const std::string& given);

// What zanto and flawmark, which change image files only, say behind a
// name that leads into an archive or names one.
inline constexpr char kInsideArchive[] = " is inside an archive: extract it to change it.";

// Why an archive named gives no image, for "NAME: message" on standard
// error, the members behind it each on a line of its own.
struct ArchiveProblem {
    std::string message;
    std::vector<std::string> members;
};

// "the archive cannot be read: REASON", REASON being libarchive's.
ArchiveProblem unreadableArchive(std::string_view reason);

// What an operand inside an archive stands for: the one member it names
// (an image or not), or the images of the archive or nested archive it
// names, in the byte order of their paths.
struct ArchiveScope {
    const ArchiveMember* named = nullptr;
    std::vector<const ArchiveMember*> images;
    std::string inside;   // the nested archive's path, "" for the archive's own
    std::string failure;  // why the list was cut short, "" where it was not
};

// Why a scope that does not hold exactly one image gives none to a mode
// that reads one (the viewer, --extract, the program modes): its list
// cannot be read, "no D64 image inside", or "holds N images; name one as
// GIVEN/MEMBER" and the first five members' paths.
ArchiveProblem notOneImage(const ArchiveScope& scope, std::string_view given);

// An archive file open (read with pread, never written) and its members
// listed once.
class ListedArchive {
public:
    // The entry `entry` of the folder open at `folder`, known as `shown`
    // (the images' paths: `path`). A file that cannot be opened is a
    // RunError as for an image file. readAhead: the images are to be read
    // (rather than one member named), those that fit in kHeldAhead bytes
    // while the members are listed.
    ListedArchive(int folder, const std::string& entry, std::string shown, std::string path, bool readAhead = false);
    // The same, each image met while the members are listed offered to
    // met first, in the order the archive stores them, with its opener:
    // one that met takes (true) is not read ahead (listing().taken).
    using ImageOpener = std::function<Image()>;
    using ImageMet = std::function<bool(const ArchiveMember& member, const ImageOpener& open)>;
    ListedArchive(int folder, const std::string& entry, std::string shown, std::string path, const ImageMet& met);
    ~ListedArchive();
    ListedArchive(const ListedArchive&) = delete;
    ListedArchive& operator=(const ListedArchive&) = delete;

    const std::string& shown() const { return shown_; }
    const ArchiveListing& listing() const { return listing_; }

    // The member path typed after the archive's name: the member of that
    // path, else with ".D64" or ".d64" added where it ends in no image's or
    // archive's ending, each exactly and then a..z in either case; "" for
    // the archive itself. A path that names nothing is RunError
    // FileNotFound; an archive whose list cannot be read that far, an
    // ArchiveProblem.
    ArchiveScope scopeOf(std::string_view member) const;

    // The member as the image `name`: its bytes held, its layout from
    // their length (none for a member that is no image or is too long). A
    // member that cannot be read is an ArchiveProblem; room: as
    // readMember's.
    Image image(const ArchiveMember& member, std::string name, std::vector<uint8_t> room = {});

    // Each of the images, in turn, as `each` names them (an image the
    // loader's image() would give), in as few passes over the archive as
    // kHeldAhead bytes of images read ahead of their turn allow. A member
    // that cannot be read is an ArchiveProblem thrown by the image's
    // opener, which each calls.
    void eachImage(const std::vector<const ArchiveMember*>& images,
                   const std::function<void(const ArchiveMember& member, const ImageOpener& open)>& each);

    // The name of a member among several: ARCHIVE/MEMBER.
    std::string nameOf(const ArchiveMember& member) const { return shown_ + "/" + member.path(); }

private:
    // Room for the images a pass holds ahead of their turn: with the
    // member being read and the listing, within 4 MiB.
    static constexpr int64_t kHeldAhead = int64_t{3} << 20;
    Image imageOf(const ArchiveMember& member, std::string name, MemberBytes& read) const;
    ArchiveInput input() const { return ArchiveInput::file(shown_, fd_); }
    int fd_ = -1;
    std::string path_;
    std::string shown_;
    ArchiveListing listing_;  // its readAhead handed over as it is used
};
