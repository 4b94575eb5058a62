// Images inside archives, read in place through libarchive: the members of
// an archive (nested archives opened in turn), one member's bytes, and a
// member found by the path a user typed. Nothing is written anywhere; no
// member name is ever used as a path on the host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/archive_names.h"

// The longest image file: a 40-track disk with its error block, in bytes.
// A member stated or found to be longer is no image, and no more than one
// byte past it is ever decompressed.
inline constexpr int64_t kLargestImageLength = 197376;
// The longest G64 dump a member named as one may be, in bytes: room for 84
// half-track entries of tracks far longer than any drive writes (a dump
// of the usual 84 entries of 7928 bytes is 666,804 bytes).
inline constexpr int64_t kLargestG64Length = int64_t{1} << 20;
// The longest image a member of that name may be.
int64_t longestImageNamed(std::string_view name);
// The archive named is level 1; an archive inside it level 2. An archive
// at a level deeper than this is passed over.
inline constexpr int kDeepestArchiveLevel = 3;
// A nested 7z is read where it can be sought, so it is held in memory
// whole: at most this many bytes.
inline constexpr int64_t kLargestNestedSevenZip = int64_t{16} << 20;
// The largest window (dictionary) an xz or zstd stream may declare for its
// decoder, in bytes; a stream that declares more cannot be read.
inline constexpr int64_t kLargestDecoderWindow = int64_t{64} << 20;

// Where an archive's bytes come from, borrowed for the calls that read it:
// an open file (read with pread, its offset never moved) or bytes in
// memory. name: the archive's name as given or found; its ending says the
// kind, and a compressed stream around one file names that file by it.
struct ArchiveInput {
    std::string name;
    int fd = -1;
    std::span<const uint8_t> bytes;

    static ArchiveInput file(std::string name, int fd) { return {std::move(name), fd, {}}; }
    static ArchiveInput memory(std::string name, std::span<const uint8_t> bytes) { return {std::move(name), -1, bytes}; }
};

enum class MemberKind : uint8_t {
    Image,    // named as an image, and not stated longer than the longest
    Archive,  // an archive opened in turn: its members follow it
    Other,    // any other file, an image stated too long, an archive too deep
};

// A regular file inside an archive (directories, links, hard links and
// devices are never members).
struct ArchiveMember {
    // The name stored at each level, outermost first, exactly as stored
    // ("..", a leading '/' and control bytes kept), and the member's
    // 0-based place among the entries of each level's archive.
    std::vector<std::string> names;
    std::vector<uint32_t> places;
    MemberKind kind = MemberKind::Other;
    // The length the archive states for it, where it states one.
    std::optional<int64_t> statedLength;
    // An archive whose own member list cannot be read: libarchive's reason
    // (its members read before it went wrong are kept).
    std::string failure;

    // The names joined with '/': "inner.zip/disks/A.D64".
    std::string path() const;
    // Whether a user may name it: no level's name starts with '/' or has a
    // ".." component.
    bool namable() const;
};

enum class MemberRead : uint8_t {
    Bytes,     // the member's bytes, all of them
    TooLong,   // longer than the longest image: no image
    Missing,   // no such member (any more)
    Failed,    // cannot be read: encrypted, damaged, truncated
};

struct MemberBytes {
    MemberRead end = MemberRead::Missing;
    std::vector<uint8_t> bytes;
    std::string reason;  // Failed: libarchive's message
};

// Every member of an archive and of the archives inside it, in the byte
// order of their paths (members of the same path in the order stored).
struct ArchiveListing {
    std::vector<ArchiveMember> members;
    // The named archive's own list cannot be read: libarchive's reason.
    std::string failure;
    // The bytes of images read on the way (see listArchive), by their
    // places.
    std::map<std::vector<uint32_t>, MemberBytes> readAhead;
    // The places of the images that the one met on the way took (see
    // listArchive).
    std::set<std::vector<uint32_t>> taken;

    int imageCount() const;
};

class MemberData;
// An image met while an archive is listed, in the order it is stored, with
// what reads its bytes; true where it was taken then (and needs no read
// later).
using ImageMet = std::function<bool(const ArchiveMember& member, const MemberData& data)>;

// readAhead: how many bytes of the images met on the way to read and keep,
// so that a small archive is read in one pass (each image that fits is
// kept, as readMember reads it).
// met: where given, each image is offered to it instead of being read
// ahead; one it does not take is for a later read.
ArchiveListing listArchive(const ArchiveInput& input, int64_t readAhead = 0, const ImageMet& met = {});


// The bytes of one member of a listing of the same input, decompressed to
// at most kLargestImageLength + 1 bytes. room: a vector to read into, whose
// storage is used again (the bytes of an earlier read, say), so that a
// scan of many members allocates none.
MemberBytes readMember(const ArchiveInput& input, const ArchiveMember& member, std::vector<uint8_t> room = {});

// The bytes of each of the members of a listing of the same input, handed
// to each in the order given (their indexes into members), read in as few
// passes over the archive as memory allows: a pass holds at most
// heldBytes of images read ahead of their turn, and the next pass goes on
// from the first not handed over. A member that a pass cannot reach is
// handed over Failed (the archive's reason) or Missing.
void readMembers(const ArchiveInput& input, const std::vector<const ArchiveMember*>& members, int64_t heldBytes,
                 const std::function<void(size_t index, MemberBytes& bytes)>& each);

// The member a user named by its path (levels joined with '/'): the path
// as given, else its one match with a..z in either case; none where
// nothing matches, several do, or the match may not be named.
const ArchiveMember* findMember(const ArchiveListing& listing, std::string_view path);

// The bytes of the member being visited, on request.
class MemberData {
public:
    virtual ~MemberData() = default;
    // room: as readMember's.
    virtual MemberBytes read(std::vector<uint8_t> room) const = 0;
};

// One pass over an archive in the order stored, for reading many members
// without going through the archive once for each.
class MemberVisitor {
public:
    virtual ~MemberVisitor() = default;
    // Whether to open a nested archive (a member of kind Archive) in turn.
    virtual bool enters(const ArchiveMember& archive) = 0;
    // Each member: one not opened, or an archive after its own members
    // (with its failure, if any). data.read() may be called once, while
    // visit runs. Returns whether the walk goes on.
    virtual bool visit(const ArchiveMember& member, const MemberData& data) = 0;
};

// Returns the named archive's own failure, as ArchiveListing::failure.
std::string walkArchive(const ArchiveInput& input, MemberVisitor& visitor);
