// The walk over an archive's entries through libarchive, with the formats
// and filters its name says and no others, nested archives read from the
// outer one's data as it is decompressed.
#include "disk/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "disk/archive_source.h"
#include "host/text.h"

namespace {

// Reads archives in single forward passes: walkInput opens the input as the kind its name says,
// and Walk goes through the headers, descends into nested archives and calls a MemberVisitor for
// the regular files it meets. Lister, Finder and InOrder are the visitors behind listArchive,
// readMember and readMembers. An entry's data can be had only while that entry is current, so
// bytes are read inside visit. Later passes recognise a listed member by its places, the entry
// numbers from the outermost archive inwards, since paths may repeat.
std::string_view baseName(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// libarchive returns null for a name it cannot give in the current locale, so the UTF-8 form is
// tried next; an entry with neither gets an empty name.
std::string entryName(archive_entry* e) {
    if (const char* name = archive_entry_pathname(e)) return name;
    if (const char* name = archive_entry_pathname_utf8(e)) return name;
    return {};
}

}  // namespace

int64_t longestImageNamed(std::string_view name) { return isG64Name(name) ? kLargestG64Length : kLargestImageLength; }

namespace {

bool isStreamedImage(std::string_view name) { return isImageName(name) && lessStreamEnding(name).size() < name.size(); }

// The image test comes first because GAME.D64.gz also ends in an archive's ending and would
// otherwise be opened as a Gzip archive. With the deepest level at 3, an archive met at level 2 is
// opened as level 3, while one met at level 3 becomes Other.
MemberKind kindOfEntry(std::string_view name, std::optional<int64_t> length, int level) {
    if (isImageName(name)) {
        // A compressed image's stated length is its compressed one.
        const bool tooLong = !isStreamedImage(name) && length && *length > longestImageNamed(name);
        return tooLong ? MemberKind::Other : MemberKind::Image;
    }
    if (archiveKindOfName(name)) return level < kDeepestArchiveLevel ? MemberKind::Archive : MemberKind::Other;
    return MemberKind::Other;
}

MemberBytes failed(std::string reason) { return {MemberRead::Failed, {}, std::move(reason)}; }

// The current entry's data, decompressed to one byte past the longest
// image of its name at most.
MemberBytes readBounded(archive* a, std::string_view name, std::vector<uint8_t> room) {
    const int64_t longest = longestImageNamed(name);
    // The extra byte tells a full-length image from a longer one without decompressing the rest:
    // for A.D64 the room is 197377 bytes, and filling it means TooLong.
    room.resize(static_cast<size_t>(longest) + 1);
    size_t have = 0;
    while (have < room.size()) {
        const la_ssize_t n = archive_read_data(a, room.data() + have, room.size() - have);
        // Warnings are negative too, so data that libarchive returns with a warning counts as
        // Failed here, unlike a header with one.
        if (n < 0) {
            room.clear();
            return {MemberRead::Failed, std::move(room), reasonOf(a)};
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    const bool tooLong = have > static_cast<size_t>(longest);
    // Shrinking a vector keeps its capacity, so even a TooLong result carries the storage back for
    // the next read.
    room.resize(tooLong ? 0 : have);
    return {tooLong ? MemberRead::TooLong : MemberRead::Bytes, std::move(room), {}};
}

// The one file of a compressed stream that is itself a member of outer.
MemberBytes readStreamedMember(archive* outer, ArchiveKind kind, std::string_view name, std::vector<uint8_t> room) {
    OpenedArchive inner(kind);
    std::string failure = inner.openMember(outer);
    archive_entry* e = nullptr;
    // ARCHIVE_WARN still leaves a usable entry; lower codes do not. The header has to be read
    // before the stream's data can be.
    if (failure.empty() && archive_read_next_header(inner.get(), &e) < ARCHIVE_WARN) failure = reasonOf(inner.get());
    if (!failure.empty()) return failed(std::move(failure));
    return readBounded(inner.get(), name, std::move(room));
}

// Borrows the archive and the member, so it is valid only during the visit call it is made for.
class EntryData : public MemberData {
public:
    EntryData(archive* a, const ArchiveMember& member) : a_(a), member_(member) {}
    MemberBytes read(std::vector<uint8_t> room) const override {
        const std::string& name = member_.names.back();
        // The kind is certain to be there: a streamed image's name ends in a stream ending, and
        // the table of kinds holds all four.
        if (isStreamedImage(name)) return readStreamedMember(a_, *archiveKindOfName(name), name, std::move(room));
        // Listed as Other, such a member can still be asked for; its stated length settles the
        // answer before anything is decompressed.
        if (member_.statedLength && *member_.statedLength > longestImageNamed(name)) return {MemberRead::TooLong, {}, {}};
        return readBounded(a_, name, std::move(room));
    }

private:
    archive* a_;
    const ArchiveMember& member_;
};

class Walk {
public:
    explicit Walk(MemberVisitor& visitor) : visitor_(visitor) {}

    // The entries of the archive opened as a at the level, their names and
    // places behind those of holder (the member that is this archive, none
    // at level 1). Returns the failure of its list.
    std::string entries(archive* a, ArchiveKind kind, std::string_view name, const ArchiveMember& holder, int level) {
        if (!filteredAsNamed(a, kind)) return kUnrecognizedFormat;
        // The place advances on skipped entries too: with a directory at 0 and A.D64 after it,
        // A.D64 has place 1. Later passes must count the same way to find it again.
        for (uint32_t place = 0; !stopped_; ++place) {
            archive_entry* e = nullptr;
            const int status = archive_read_next_header(a, &e);
            if (status == ARCHIVE_EOF) return {};
            // Members visited before the failure stay with the visitor; the reason is returned
            // beside them.
            if (status < ARCHIVE_WARN) return reasonOf(a);
            // A hard link may carry the regular file type, so the type alone would let it through.
            if (archive_entry_filetype(e) != AE_IFREG || archive_entry_hardlink(e) != nullptr) continue;
            ArchiveMember next;
            next.names = holder.names;
            next.places = holder.places;
            // A compressed stream's member is named from the archive's own name, less directories
            // and the stream's ending: disks/A.D64.gz holds A.D64.
            next.names.push_back(holdsOneFile(kind) ? std::string(lessStreamEnding(baseName(name))) : entryName(e));
            next.places.push_back(place);
            if (archive_entry_size_is_set(e)) next.statedLength = archive_entry_size(e);
            next.kind = kindOfEntry(next.names.back(), next.statedLength, level);
            // The nested walk runs before visit, so the visitor gets an archive after its members
            // and with its failure filled in.
            if (next.kind == MemberKind::Archive && visitor_.enters(next)) next.failure = nested(a, next, level + 1);
            // stopped_ is shared by the recursive calls, so a stop inside a nested archive ends
            // the outer loops as well, and the archives around it are not visited.
            if (!stopped_ && !visitor_.visit(next, EntryData(a, next))) stopped_ = true;
        }
        return {};
    }

    // The archive that is the current entry of outer, read from outer's
    // data as it is decompressed (a 7z from memory, where it can seek).
    std::string nested(archive* outer, const ArchiveMember& member, int level) {
        const std::string& name = member.names.back();
        const ArchiveKind kind = *archiveKindOfName(name);
        OpenedArchive inner(kind);
        std::vector<uint8_t> held;
        std::string failure;
        if (kind == ArchiveKind::SevenZip) {
            failure = holdWhole(outer, member.statedLength, held);
            if (failure.empty()) failure = inner.openMemory(held);
        } else {
            failure = inner.openMember(outer);
        }
        if (!failure.empty()) return failure;
        // The inner archive draws on outer's current entry, so its walk must finish before outer
        // moves to its next header.
        return entries(inner.get(), kind, name, member, level);
    }

private:
    MemberVisitor& visitor_;
    bool stopped_ = false;
};

// A level's entries, from its first: the named archive's.
std::string walkInput(const ArchiveInput& input, MemberVisitor& visitor) {
    const std::optional<ArchiveKind> kind = archiveKindOfName(input.name);
    if (!kind) return kUnrecognizedFormat;
    OpenedArchive top(*kind);
    std::string failure = input.fd >= 0 ? top.openFile(input.fd) : top.openMemory(input.bytes);
    if (!failure.empty()) return failure;
    // An empty holder gives level 1 no prefix, so a member's names and places have one element per
    // level.
    ArchiveMember none;
    return Walk(visitor).entries(top.get(), *kind, input.name, none, 1);
}

// Collects members in stored order, and either offers images to met_ or reads them ahead while
// room_ lasts.
class Lister : public MemberVisitor {
public:
    Lister(int64_t readAhead, const ImageMet& met) : room_(readAhead), met_(met) {}
    bool enters(const ArchiveMember&) override { return true; }
    bool visit(const ArchiveMember& member, const MemberData& data) override {
        members.push_back(member);
        // An image offered to met may have been read by it: one it does not
        // take is read again in a later pass, never held from here.
        if (member.kind == MemberKind::Image && met_) {
            if (met_(member, data)) taken.insert(member.places);
        } else if (member.kind == MemberKind::Image && room_ >= longestImageNamed(member.names.back()) + 1) {
            MemberBytes& bytes = readAhead[member.places] = data.read({});
            // Capacity is charged, being the memory really held; a failed read without storage
            // still costs 1.
            room_ -= std::max<int64_t>(static_cast<int64_t>(bytes.bytes.capacity()), 1);
        }
        return true;
    }
    std::vector<ArchiveMember> members;
    std::map<std::vector<uint32_t>, MemberBytes> readAhead;
    std::set<std::vector<uint32_t>> taken;

private:
    int64_t room_;
    const ImageMet& met_;
};

// Whether the member lies on the way to target (or is it).
bool leadsTo(const ArchiveMember& member, const ArchiveMember& target) {
    const size_t n = member.places.size();
    // The length test keeps std::equal within target's places. Names are compared as well, so a
    // different file now at the same place is not taken for the target.
    return n <= target.places.size() && std::equal(member.places.begin(), member.places.end(), target.places.begin()) &&
           std::equal(member.names.begin(), member.names.end(), target.names.begin());
}

// Opens only the archives on the way to the target and ends the walk once it has an answer.
class Finder : public MemberVisitor {
public:
    Finder(const ArchiveMember& target, std::vector<uint8_t> room) : target_(target), room_(std::move(room)) {}
    bool enters(const ArchiveMember& archive) override { return leadsTo(archive, target_); }
    bool visit(const ArchiveMember& member, const MemberData& data) override {
        if (!leadsTo(member, target_)) return true;
        if (member.places.size() == target_.places.size()) result = data.read(std::move(room_));
        else if (!member.failure.empty()) result = failed(member.failure);
        else return true;
        found = true;
        return false;
    }
    MemberBytes result;
    bool found = false;

private:
    const ArchiveMember& target_;
    std::vector<uint8_t> room_;
};

// One pass of readMembers: each member in turn handed over, those met
// ahead of their turn held while there is room (the next ones only).
class InOrder : public MemberVisitor {
public:
    InOrder(const std::vector<const ArchiveMember*>& members, int64_t heldBytes,
            const std::function<void(size_t, MemberBytes&)>& each, size_t next)
        : members_(members), heldBytes_(heldBytes), each_(each), next_(next) {
        for (size_t i = next; i < members.size(); ++i) {
            const std::vector<uint32_t>& places = members[i]->places;
            // emplace keeps the first index of a member given twice; its second turn comes in a
            // later pass.
            indexOf_.emplace(places, i);
            // Proper prefixes are the archives to open: places {2,0,5} add {2} and {2,0}.
            for (size_t n = 1; n < places.size(); ++n)
                throughs_.insert(std::vector<uint32_t>(places.begin(), places.begin() + static_cast<ptrdiff_t>(n)));
        }
    }
    bool enters(const ArchiveMember& archive) override { return throughs_.count(archive.places) > 0; }
    bool visit(const ArchiveMember& member, const MemberData& data) override {
        // A nested archive whose list fails: the next members inside it
        // fail with it.
        while (!member.failure.empty() && next_ < members_.size() && leadsTo(member, *members_[next_])) {
            MemberBytes bytes = failed(member.failure);
            handOver(bytes);
        }
        const auto found = indexOf_.find(member.places);
        if (found == indexOf_.end() || found->second < next_ || held_.count(found->second) > 0) return true;
        const size_t i = found->second;
        if (i == next_) {
            MemberBytes bytes = data.read(std::move(room_));
            handOver(bytes);
            // Images held earlier may now be due: if members 0, 1, 2 are stored as 2, 0, 1, member
            // 2 is held, then handed over right after 1.
            while (!held_.empty() && held_.begin()->first == next_) {
                MemberBytes ahead = std::move(held_.begin()->second);
                held_.erase(held_.begin());
                // Subtracted before handOver, since each_ may move the bytes out and the capacity
                // with them.
                usedBytes_ -= static_cast<int64_t>(ahead.bytes.capacity());
                handOver(ahead);
            }
        } else if (i < next_ + room() && usedBytes_ + longestImageNamed(member.names.back()) + 1 <= heldBytes_) {
            MemberBytes& ahead = held_[i] = data.read({});
            usedBytes_ += static_cast<int64_t>(ahead.bytes.capacity());
        }
        // Ends the walk once the last member is handed over, leaving the rest of the archive
        // unread.
        return next_ < members_.size();
    }
    size_t next() const { return next_; }

private:
    // How many images the held bytes make room for: those held are the
    // next ones in turn, so that each pass hands over at least as many.
    size_t room() const { return static_cast<size_t>(heldBytes_ / (kLargestImageLength + 1)); }

    // What each_ leaves in bytes becomes room_ for the next read in turn; if it moved them out,
    // that read allocates anew.
    void handOver(MemberBytes& bytes) {
        each_(next_++, bytes);
        room_ = std::move(bytes.bytes);
    }

    const std::vector<const ArchiveMember*>& members_;
    int64_t heldBytes_;
    const std::function<void(size_t, MemberBytes&)>& each_;
    size_t next_;
    std::map<std::vector<uint32_t>, size_t> indexOf_;
    std::set<std::vector<uint32_t>> throughs_;
    std::map<size_t, MemberBytes> held_;
    int64_t usedBytes_ = 0;
    std::vector<uint8_t> room_;
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upperByte(x) == upperByte(y); });
}

}  // namespace

std::string ArchiveMember::path() const {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += '/';
        joined += names[i];
    }
    return joined;
}

// Checks whole components at every level: "a/../b" is refused at its second component, while "..a"
// passes. An empty name passes too.
bool ArchiveMember::namable() const {
    for (const std::string& name : names) {
        if (!name.empty() && name.front() == '/') return false;
        for (size_t start = 0; start <= name.size();) {
            const size_t end = std::min(name.find('/', start), name.size());
            if (std::string_view(name).substr(start, end - start) == "..") return false;
            start = end + 1;
        }
    }
    return true;
}

int ArchiveListing::imageCount() const {
    return static_cast<int>(std::count_if(members.begin(), members.end(),
                                          [](const ArchiveMember& m) { return m.kind == MemberKind::Image; }));
}

std::string walkArchive(const ArchiveInput& input, MemberVisitor& visitor) { return walkInput(input, visitor); }

ArchiveListing listArchive(const ArchiveInput& input, int64_t readAhead, const ImageMet& met) {
    Lister lister(readAhead, met);
    ArchiveListing listing;
    listing.failure = walkInput(input, lister);
    listing.readAhead = std::move(lister.readAhead);
    listing.taken = std::move(lister.taken);
    std::vector<std::string> paths;
    paths.reserve(lister.members.size());
    // Paths are joined once, before the sort and before the members are moved out; the sort then
    // orders indexes only.
    for (const ArchiveMember& m : lister.members) paths.push_back(m.path());
    std::vector<size_t> order(paths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return paths[x] < paths[y]; });
    listing.members.reserve(order.size());
    for (size_t i : order) listing.members.push_back(std::move(lister.members[i]));
    return listing;
}

MemberBytes readMember(const ArchiveInput& input, const ArchiveMember& member, std::vector<uint8_t> room) {
    Finder finder(member, std::move(room));
    const std::string failure = walkInput(input, finder);
    if (finder.found) return std::move(finder.result);
    if (!failure.empty()) return failed(failure);
    return {MemberRead::Missing, {}, {}};
}

void readMembers(const ArchiveInput& input, const std::vector<const ArchiveMember*>& members, int64_t heldBytes,
                 const std::function<void(size_t index, MemberBytes& bytes)>& each) {
    size_t next = 0;
    // Each round either advances through a pass or hands over one member as unreachable, so the
    // loop ends. With 3 MiB, 40 D64 images stored in reverse order take three passes, of 15, 15
    // and 10.
    while (next < members.size()) {
        InOrder pass(members, heldBytes, each, next);
        const std::string failure = walkInput(input, pass);
        if (pass.next() > next) {
            next = pass.next();
            continue;
        }
        // Not reached: the archive changed, or fails before it.
        MemberBytes none = failure.empty() ? MemberBytes{} : failed(failure);
        each(next++, none);
    }
}

// An exact path wins even after several matches in another case; among equal paths the first
// stored is returned. The pointer leads into listing and lasts no longer than its members.
const ArchiveMember* findMember(const ArchiveListing& listing, std::string_view path) {
    const ArchiveMember* match = nullptr;
    int matches = 0;
    for (const ArchiveMember& m : listing.members) {
        if (!m.namable()) continue;
        const std::string p = m.path();
        if (p == path) return &m;
        if (sameIgnoringCase(p, path) && matches++ == 0) match = &m;
    }
    return matches == 1 ? match : nullptr;
}
